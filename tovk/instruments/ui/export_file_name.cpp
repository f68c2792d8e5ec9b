/*
 * Cuts the typed name at its last slash, tests the last part for an extension and appends the
 * suffix only when there is none; the folder is passed through untouched.
 */
#include "tovk/instruments/ui/export_file_name.h"

namespace tovk {

namespace {

constexpr std::size_t kLongestName = 255; // bytes of one part of a path

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isLetterOrDigit(char c)
{
    return isLetter(c) || (c >= '0' && c <= '9');
}

bool hasExtension(std::string_view name)
{
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return false; // ".profile" is a name
    const std::string_view extension = name.substr(dot + 1);
    // "Versuch.2" fails on its first character, "Messung.april" on its five letters, so both get
    // the suffix.
    if (extension.empty() || extension.size() > 4 || !isLetter(extension.front())) return false;
    for (char c : extension)
        if (!isLetterOrDigit(c)) return false;
    return true;
}

} // namespace

std::string exportFileName(std::string_view chosen, std::string_view suffix)
{
    const std::size_t slash = chosen.rfind('/');
    const std::string_view folder = slash == std::string_view::npos ? std::string_view() : chosen.substr(0, slash + 1);
    std::string_view name = chosen.substr(folder.size());
    if (name.empty() || name == "." || name == ".." || name.size() > kLongestName) return {};
    if (hasExtension(name)) return std::string(chosen);
    if (name.back() == '.') name.remove_suffix(1);
    // Measured again with the suffix: 251 bytes and ".csv" make 255 and pass, 252 are refused.
    if (name.empty() || name.size() + suffix.size() > kLongestName) return {};
    std::string result(folder);
    result += name;
    result += suffix;
    return result;
}

} // namespace tovk
