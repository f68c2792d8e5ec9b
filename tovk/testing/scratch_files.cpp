/*
 * Ties a scratch directory to an object's lifetime and moves whole files to and from strings.
 */
#include "tovk/testing/scratch_files.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tovk::testing {

TempFolder::TempFolder()
{
    // mkdtemp overwrites the six X's in place, so it needs a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "tovk_test_XXXXXX").string();
    if (::mkdtemp(pattern.data())) {
        path_ = pattern;
    }
}

TempFolder::~TempFolder()
{
    if (!path_.empty()) {
        // With an error code, a failed removal doesn't throw out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
}

void writeFile(const std::filesystem::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary) << bytes;
}

std::string readFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace tovk::testing
