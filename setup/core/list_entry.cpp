/*
 * Splits a list value into folders and a last part, and rejects values that would lead out of the
 * folder they are joined to. The checks and the split work on the raw single-byte text, and the
 * parts are converted to UTF-8 afterwards.
 */
#include "setup/core/list_entry.h"

#include "codepage/codepage.h"

namespace setup {

namespace {

bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}

bool hasDrive(std::string_view value)
{
    return value.size() >= 2 && value[1] == ':' &&
           ((value[0] >= 'A' && value[0] <= 'Z') || (value[0] >= 'a' && value[0] <= 'z'));
}

// The bytes are compared as unsigned; as signed char, those from 0x80 up would be negative and
// count as control characters.
bool hasControlCharacter(std::string_view value)
{
    for (unsigned char c : value)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

// Never returns an empty list, so the caller may take back() unchecked. "A\B\" gives "A", "B" and
// an empty last part.
std::vector<std::string> splitParts(std::string_view value)
{
    std::vector<std::string> parts(1);
    for (char c : value) {
        if (isSeparator(c))
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

} // namespace

std::string ListEntry::folderPath() const
{
    std::string text;
    for (const auto& folder : folders) text += folder + '/';
    return text;
}

std::string ListEntry::path() const
{
    return folderPath() + name;
}

// "DATA\.\*.TB_" gives the folder "DATA" and the name "*.TB_". Any ".." is refused, even in
// "A\..\B", which would stay inside.
ParsedEntry parseListEntry(std::string_view value)
{
    ParsedEntry parsed;
    if (hasControlCharacter(value)) {
        parsed.check = EntryCheck::Invalid;
        return parsed;
    }
    if (value.empty() || isSeparator(value.front()) || hasDrive(value)) {
        parsed.check = value.empty() ? EntryCheck::Invalid : EntryCheck::Outside;
        return parsed;
    }
    std::vector<std::string> parts = splitParts(value);
    parsed.entry.name = kubel::codepage::windows1252ToUtf8(parts.back());
    parts.pop_back();
    for (const auto& part : parts) {
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            parsed.check = EntryCheck::Outside;
            return parsed;
        }
        parsed.entry.folders.push_back(kubel::codepage::windows1252ToUtf8(part));
    }
    // The last part was taken off before the loop, so it needs its own test.
    if (parsed.entry.name == "..") {
        parsed.check = EntryCheck::Outside;
        return parsed;
    }
    if (parsed.entry.name == ".") parsed.entry.name.clear();
    parsed.check = EntryCheck::Ok;
    return parsed;
}

} // namespace setup
