#include "profile/profile.h"

#include "codepage/codepage.h"
#include "file/file.h"

#include <optional>
#include <system_error>

namespace kubel::profile {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view s)
{
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

using kubel::codepage::asciiLower;

bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i])) return false;
    return true;
}

// One line of the text: [begin, contentEnd) is its content, [contentEnd, end)
// its line end ("\r\n", "\n" or nothing on the last line).
struct Line {
    std::size_t begin;
    std::size_t contentEnd;
    std::size_t end;
};

std::optional<Line> lineAt(const std::string& text, std::size_t begin)
{
    if (begin >= text.size()) return std::nullopt;
    std::size_t newline = text.find('\n', begin);
    if (newline == std::string::npos) {
        // A last line cut after its CR still ends there.
        const bool cr = text.back() == '\r';
        return Line{begin, text.size() - (cr ? 1 : 0), text.size()};
    }
    std::size_t contentEnd = newline;
    if (contentEnd > begin && text[contentEnd - 1] == '\r') --contentEnd;
    return Line{begin, contentEnd, newline + 1};
}

// An editor that marks its files as UTF-8 puts a byte order mark in front of
// the first line; it belongs to no name there, and stays in the file.
std::size_t contentBegin(const std::string& text, const Line& line)
{
    constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
    if (line.begin == 0 && std::string_view(text).starts_with(kUtf8Bom)) return kUtf8Bom.size();
    return line.begin;
}

std::string_view contentOf(const std::string& text, const Line& line)
{
    const std::size_t begin = contentBegin(text, line);
    return std::string_view(text.data() + begin, line.contentEnd - begin);
}

// The section name when the line is a header "[name]"; a header without
// closing bracket names the rest of the line, as Windows reads it.
std::optional<std::string_view> sectionName(std::string_view content)
{
    std::string_view s = trim(content);
    if (s.empty() || s.front() != '[') return std::nullopt;
    s.remove_prefix(1);
    std::size_t close = s.find(']');
    if (close != std::string_view::npos) s = s.substr(0, close);
    return trim(s);
}

struct KeyLine {
    Line line;
    std::size_t valueBegin; // first byte of the value (blanks after '=' skipped)
    std::string_view value; // trimmed
};

struct KeyValue {
    std::string_view key;   // trimmed
    std::size_t valueBegin; // as in KeyLine
    std::string_view value; // trimmed
};

// The key and value of a line that holds a '='.
std::optional<KeyValue> splitKeyLine(const std::string& text, const Line& line)
{
    std::string_view content = contentOf(text, line);
    std::size_t equals = content.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    std::size_t valueBegin = equals + 1;
    while (valueBegin < content.size() && isBlank(content[valueBegin])) ++valueBegin;
    return KeyValue{trim(content.substr(0, equals)), contentBegin(text, line) + valueBegin,
                    trim(content.substr(valueBegin))};
}

std::optional<KeyLine> keyLine(const std::string& text, const Line& line, std::string_view key)
{
    auto found = splitKeyLine(text, line);
    if (!found || !sameName(found->key, key)) return std::nullopt;
    return KeyLine{line, found->valueBegin, found->value};
}

// Where a section's lines lie: its header, its last key line (the header
// when it has none), and where the next section begins.
struct SectionSpan {
    Line header;
    Line lastKey;
    std::size_t end;
};

bool isKeyLine(std::string_view content)
{
    return content.find('=') != std::string_view::npos && !sectionName(content);
}

std::optional<SectionSpan> findSection(const std::string& text, std::string_view section)
{
    std::optional<SectionSpan> found;
    for (auto line = lineAt(text, 0); line; line = lineAt(text, line->end)) {
        std::string_view content = contentOf(text, *line);
        auto name = sectionName(content);
        if (found) {
            if (name) {
                found->end = line->begin;
                return found;
            }
            if (isKeyLine(content)) found->lastKey = *line;
        } else if (name && sameName(*name, section)) {
            found = SectionSpan{*line, *line, text.size()};
        }
    }
    return found;
}

std::optional<KeyLine> findKey(const std::string& text, std::string_view section, std::string_view key)
{
    auto span = findSection(text, section);
    if (!span) return std::nullopt;
    for (auto line = lineAt(text, span->header.end); line && line->begin < span->end; line = lineAt(text, line->end)) {
        if (auto found = keyLine(text, *line, key)) return found;
    }
    return std::nullopt;
}

std::string lineEndStyle(const std::string& text)
{
    std::size_t newline = text.find('\n');
    if (newline != std::string::npos && (newline == 0 || text[newline - 1] != '\r')) return "\n";
    return "\r\n";
}

// A line break inside a name or value would split the line and shift every
// line after it, so breaks become blanks.
std::string singleLine(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c == '\r' || c == '\n') c = ' ';
    return out;
}

// Gives a last line without line end its line end, so that text can follow;
// a last line cut after its CR only lacks the LF.
void completeLastLine(std::string& text, const std::string& newline)
{
    if (text.empty() || text.back() == '\n') return;
    text += text.back() == '\r' ? "\n" : newline;
}

// A settings file is read like any whole file: a FIFO or a device under
// its name is refused instead of waited for or read without end.
bool readWholeFile(const std::filesystem::path& file, std::string& bytes)
{
    return kubel::file::readWholeFile(file.string(), bytes) == kubel::file::FileReadResult::Ok;
}

// One pair of enclosing double quotes around a value is not part of it.
std::string_view unquoted(std::string_view value)
{
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') return value.substr(1, value.size() - 2);
    return value;
}

} // namespace

ProfileText::ProfileText(std::string bytes) : bytes_(std::move(bytes)) {}

// One walk over the lines: the first section of each name, and in it the
// first line of each key, as the lookups of the writer find them.
ProfileText::SectionIndex ProfileText::buildIndex() const
{
    SectionIndex index;
    KeyIndex* section = nullptr; // null while in a later section of a name already seen
    for (auto line = lineAt(bytes_, 0); line; line = lineAt(bytes_, line->end)) {
        if (auto name = sectionName(contentOf(bytes_, *line))) {
            auto [at, isNew] = index.try_emplace(asciiLower(*name));
            section = isNew ? &at->second : nullptr;
        } else if (section) {
            if (auto found = splitKeyLine(bytes_, *line))
                section->try_emplace(asciiLower(found->key),
                                     ValueSpan{std::size_t(found->value.data() - bytes_.data()), found->value.size()});
        }
    }
    return index;
}

std::optional<std::string_view> ProfileText::findValue(std::string_view section, std::string_view key) const
{
    if (!index_) index_ = buildIndex();
    auto keys = index_->find(asciiLower(section));
    if (keys == index_->end()) return std::nullopt;
    auto value = keys->second.find(asciiLower(key));
    if (value == keys->second.end()) return std::nullopt;
    return std::string_view(bytes_).substr(value->second.begin, value->second.length);
}

ProfileText ProfileText::load(const std::filesystem::path& file)
{
    std::string bytes;
    if (!readWholeFile(file, bytes)) bytes.clear();
    return ProfileText(std::move(bytes));
}

std::string ProfileText::readString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                    std::size_t maxLength) const
{
    auto found = findValue(section, key);
    std::string_view value = found ? unquoted(*found) : defaultValue;
    return std::string(value.substr(0, maxLength));
}

int ProfileText::readInt(std::string_view section, std::string_view key, int defaultValue) const
{
    auto found = findValue(section, key);
    if (!found) return defaultValue;
    // Read as the string reader would with its default length.
    const std::string_view value = unquoted(*found).substr(0, kDefaultMaxLength);
    if (value.empty()) return defaultValue; // an empty value reads as absent, as on Windows
    std::size_t i = 0;
    while (i < value.size() && isBlank(value[i])) ++i;
    bool negative = i < value.size() && value[i] == '-';
    if (negative) ++i;
    long long number = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
        if (number < 100000000000LL) // beyond int already; stop growing
            number = number * 10 + (value[i] - '0');
    }
    if (negative) number = -number;
    if (number > INT32_MAX) return INT32_MAX;
    if (number < INT32_MIN) return INT32_MIN;
    return int(number);
}

bool ProfileText::hasKey(std::string_view section, std::string_view key) const
{
    return findValue(section, key).has_value();
}

void ProfileText::writeString(std::string_view section, std::string_view key, std::string_view value)
{
    index_.reset(); // the lines are about to move
    const std::string cleanKey = singleLine(trim(key));
    const std::string cleanValue = singleLine(value);
    const std::string newline = lineEndStyle(bytes_);

    if (auto found = findKey(bytes_, section, cleanKey)) {
        bytes_.replace(found->valueBegin, found->line.contentEnd - found->valueBegin, cleanValue);
        return;
    }
    const std::string keyText = cleanKey + "=" + cleanValue + newline;
    if (auto span = findSection(bytes_, section)) {
        std::size_t at = span->lastKey.end;
        if (at == bytes_.size()) {
            completeLastLine(bytes_, newline);
            at = bytes_.size();
        }
        bytes_.insert(at, keyText);
        return;
    }
    completeLastLine(bytes_, newline);
    if (!bytes_.empty() && !std::string_view(bytes_).ends_with(newline + newline))
        bytes_ += newline; // a blank line between sections
    bytes_.append("[").append(singleLine(trim(section))).append("]").append(newline).append(keyText);
}

std::string readString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                       std::string_view defaultValue, std::size_t maxLength)
{
    return ProfileText::load(file).readString(section, key, defaultValue, maxLength);
}

int readInt(const std::filesystem::path& file, std::string_view section, std::string_view key, int defaultValue)
{
    return ProfileText::load(file).readInt(section, key, defaultValue);
}

bool writeString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                 std::string_view value)
{
    std::string old;
    bool existed = readWholeFile(file, old);
    if (!existed) {
        std::error_code ec;
        if (std::filesystem::exists(file, ec)) return false; // there but unreadable: writing would lose its content
        old.clear();
    }
    ProfileText text(old);
    text.writeString(section, key, value);
    if (existed && text.bytes() == old) return true;
    return kubel::file::writeFileReplacing(file, text.bytes());
}

ProfileLayers::ProfileLayers(std::filesystem::path file)
    : ProfileLayers(std::vector<std::filesystem::path>{std::move(file)})
{}

ProfileLayers::ProfileLayers(std::vector<std::filesystem::path> files)
{
    for (auto& file : files)
        if (!file.empty()) files_.push_back(std::move(file));
}

std::string ProfileLayers::readString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                      std::size_t maxLength) const
{
    for (const auto& file : files_) {
        const ProfileText text = ProfileText::load(file);
        if (text.hasKey(section, key)) return text.readString(section, key, defaultValue, maxLength);
    }
    return std::string(defaultValue.substr(0, maxLength));
}

int ProfileLayers::readInt(std::string_view section, std::string_view key, int defaultValue) const
{
    for (const auto& file : files_) {
        // An empty value reads as absent, as in one file: the next one speaks.
        const ProfileText text = ProfileText::load(file);
        if (!text.readString(section, key, "").empty()) return text.readInt(section, key, defaultValue);
    }
    return defaultValue;
}

} // namespace kubel::profile
