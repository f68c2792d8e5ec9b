/*
 * Removes KUBEL_COM1 to KUBEL_COM4 from this process's environment; a variable that is not set is
 * no error.
 */
#include "tovk/testing/com_environment.h"

#include <cstdlib>
#include <string>

namespace tovk::testing {

void clearComEnvironment()
{
    for (int n = 1; n <= 4; ++n) {
        ::unsetenv(("KUBEL_COM" + std::to_string(n)).c_str());
    }
}

} // namespace tovk::testing
