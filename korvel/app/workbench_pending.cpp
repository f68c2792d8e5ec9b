#include "korvel/app/workbench.h"

#include <iostream>

namespace korvel::app {

// Stands in for the full-screen workbench until it is built.
int runWorkbench(const CommandLine&)
{
    std::cout << "Die Vollbild-Werkbank von korvel ist noch nicht fertig.\n"
                 "\xC3\x9C" "bersetzen geht schon: korvel --compile QUELLE (mehr mit --help).\n";
    return 0;
}

} // namespace korvel::app
