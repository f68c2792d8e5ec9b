#pragma once

#include "profile/profile.h"

#include <filesystem>
#include <string>
#include <vector>

namespace setup {

// The list file of an install disk: section "SETUP" with the file
// specifications under "1", "2", … and the program-group items under
// "GROUP1", "GROUP2", …; each sequence ends at the first key that is missing
// or empty. Values are Windows-1252 bytes as the file holds them.
class SetupLog {
public:
    SetupLog() = default;
    explicit SetupLog(kubel::profile::ProfileText text) : text_(std::move(text)) {}
    static SetupLog load(const std::filesystem::path& file);

    std::vector<std::string> fileSpecifications() const;
    std::vector<std::string> groupItems() const;

private:
    std::vector<std::string> sequence(const std::string& keyPrefix) const;

    kubel::profile::ProfileText text_;
};

} // namespace setup
