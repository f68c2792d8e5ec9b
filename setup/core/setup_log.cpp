/*
 * Reads the numbered values of the list file; both public lists share one loop and differ in the
 * key prefix. The values are read anew on each call.
 */
#include "setup/core/setup_log.h"

namespace setup {

namespace {
constexpr const char* kSection = "SETUP";
constexpr std::size_t kValueLength = 255;
} // namespace

SetupLog SetupLog::load(const std::filesystem::path& file)
{
    return SetupLog(kubel::profile::ProfileText::load(file));
}

std::vector<std::string> SetupLog::fileSpecifications() const
{
    return sequence("");
}

std::vector<std::string> SetupLog::groupItems() const
{
    return sequence("GROUP");
}

// Counts up from 1 without looking past a gap: with GROUP1, GROUP2 and GROUP4 present, two values
// are returned.
std::vector<std::string> SetupLog::sequence(const std::string& keyPrefix) const
{
    std::vector<std::string> values;
    for (int i = 1;; ++i) {
        std::string value = text_.readString(kSection, keyPrefix + std::to_string(i), "", kValueLength);
        if (value.empty()) return values;
        values.push_back(std::move(value));
    }
}

} // namespace setup
