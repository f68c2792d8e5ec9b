/*
 * Lets the user walk through directories and pick a file. The mask is split into directory and
 * pattern, the directory is made absolute and listed, and the chooser runs again for each
 * directory entered until a file is chosen or the user leaves. Names stay in native form
 * throughout; only the title is converted here for the screen. The cells under the box are saved
 * once before the loop and restored after it.
 */
#include "codepage/codepage.h"
#include "korvel/textui/console.h"
#include "korvel/textui/dialogs.h"
#include "korvel/textui/file_names.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace korvel {

namespace {

// A '*' first matches nothing; on a later mismatch it takes one more character and matching
// resumes behind it. With "*ac.kor" and "ABAC.KOR", the try at "AB" fails at 'B', the star grows
// to "AB", and "AC.KOR" matches. Remembering the latest star is enough, since an earlier one could
// gain nothing by growing.
bool globMatch(std::string_view name, std::string_view pattern)
{
    // Iterative '*' matching with one backtrack point.
    std::size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() &&
            (pattern[p] == '?' || kubel::codepage::asciiUpper(pattern[p]) == kubel::codepage::asciiUpper(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

// Packs the local modification time in DOS form, or gives 0 when it cannot be read or lies before
// 1980 (tm_year counts from 1900). 2024-03-15 14:30:10 gives date 0x586F and time 0x73C5; seconds
// are halved to fit five bits.
std::uint32_t dosTime(const fs::directory_entry& entry)
{
    std::error_code ec;
    auto written = entry.last_write_time(ec);
    if (ec) return 0;
    auto sys = std::chrono::file_clock::to_sys(written);
    std::time_t t =
        std::chrono::system_clock::to_time_t(std::chrono::time_point_cast<std::chrono::system_clock::duration>(sys));
    std::tm local{};
    if (!localtime_r(&t, &local) || local.tm_year < 80) return 0;
    std::uint32_t date =
        static_cast<std::uint32_t>(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
    std::uint32_t time = static_cast<std::uint32_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
    return (date << 16) | time;
}

bool isRoot(const fs::path& dir)
{
    return dir == dir.root_path();
}

void sortByName(std::vector<FileEntry>& group)
{
    // Byte order: capitals come before small letters, and a directory named "-x" even before "..".
    std::stable_sort(group.begin(), group.end(),
                     [](const FileEntry& a, const FileEntry& b) { return a.name < b.name; });
}

// The chooser's title: the directory, a separator unless it is the root,
// the pattern; shortened at the front when the box could not show it.
std::string titleFor(const fs::path& dir, std::string_view pattern)
{
    std::string title = dir.string();
    if (!isRoot(dir)) title += fs::path::preferred_separator;
    title += pattern;
    // Converted before shortening, so that the room counts screen characters and the cut cannot
    // split a UTF-8 sequence.
    title = nativeNameToCp437(title);
    // The box shows " title " when its length + 4 stays below its width.
    const std::size_t room = static_cast<std::size_t>(kDialogBox.x2 - kDialogBox.x1 - 4 - 1 - 2);
    // The room is 73 - 8 - 7 = 58: with its two blanks such a title takes 60, and 60 + 4 is still
    // below 65.
    return shortenedFromFront(title, room);
}

struct MaskParts {
    std::string directory;
    std::string pattern;
};

MaskParts splitMask(std::string_view mask)
{
    std::size_t cut = mask.find_last_of("/\\:");
    MaskParts parts;
    if (cut == std::string_view::npos) {
        parts.pattern = std::string(mask);
    } else {
        parts.directory = std::string(mask.substr(0, cut + 1));
        parts.pattern = std::string(mask.substr(cut + 1));
    }
    if (parts.pattern.empty()) parts.pattern = "*.*";
    // A trailing separator goes, unless it is the root or follows a drive.
    if (parts.directory.size() > 1) {
        char last = parts.directory.back();
        char before = parts.directory[parts.directory.size() - 2];
        if ((last == '/' || last == '\\') && before != ':') parts.directory.pop_back();
    }
    return parts;
}

} // namespace

bool matchesPattern(std::string_view name, std::string_view pattern)
{
    // globMatch would demand a dot for "*.*" and so refuse a name like "README".
    if (pattern == "*.*" || pattern == "*") return true;
    return globMatch(name, pattern);
}

std::optional<std::vector<FileEntry>> listDirectory(const std::string& directory, std::string_view pattern)
{
    const fs::path dir(directory);
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) return std::nullopt;
    std::vector<FileEntry> dirs;
    std::vector<FileEntry> files;
    // Thanks to this entry, a list returned for a directory below the root is never empty, and the
    // user can go back up even when nothing matches.
    if (!isRoot(dir)) dirs.push_back(FileEntry{"..", kDirectoryAttribute, 0, 0});
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) return std::nullopt;
        const fs::directory_entry& entry = *it;
        // Hidden entries (dot names here) are listed, as the DOS box listed
        // hidden and system files.
        std::string name = entry.path().filename().string();
        if (name.empty()) continue;
        std::error_code statEc;
        // The pattern does not apply to directories. Both tests follow symbolic links, so a link
        // to a directory can be entered; sockets, devices and dangling links are left out.
        if (entry.is_directory(statEc)) {
            dirs.push_back(FileEntry{name, kDirectoryAttribute, dosTime(entry), 0});
        } else if (entry.is_regular_file(statEc) && matchesPattern(name, pattern)) {
            auto size = entry.file_size(statEc);
            // A file of 4 GiB or more is listed with 0xFFFFFFFF instead of a wrapped, small size.
            std::uint32_t size32 = statEc ? 0 : static_cast<std::uint32_t>(std::min<std::uintmax_t>(size, 0xFFFFFFFFu));
            files.push_back(FileEntry{name, 0x20, dosTime(entry), size32});
        }
    }
    sortByName(dirs);
    sortByName(files);
    dirs.insert(dirs.end(), files.begin(), files.end());
    return dirs;
}

std::string fileSelectionBox(Console& console, std::string_view mask)
{
    Screen& screen = console.screen();
    screen.setCursorShape(0xFF, 12);
    const std::vector<Cell> under = screen.copyArea(kDialogBox);

    const MaskParts parts = splitMask(mask);
    std::error_code ec;
    fs::path dir = parts.directory.empty() ? fs::current_path(ec) : fs::absolute(parts.directory, ec);
    // Resolves ".." and links, so that parent_path later yields the real parent. Skipped after an
    // error, because a successful call would clear ec.
    if (!ec) dir = fs::weakly_canonical(dir, ec);

    std::string result;
    std::optional<std::vector<FileEntry>> list = ec ? std::nullopt : listDirectory(dir.string(), parts.pattern);
    while (list && !list->empty()) {
        KeyEvent key;
        std::optional<FileEntry> chosen = listChooser(console, titleFor(dir, parts.pattern), *list, false, key);
        if (!chosen) break;
        if (!chosen->isDirectory()) {
            result = (dir / chosen->name).string();
            break;
        }
        // ".." is turned into the parent path instead of being appended, which keeps the title
        // from growing with each step up.
        fs::path next = chosen->name == ".." ? dir.parent_path() : dir / chosen->name;
        // Read before dir changes, so that after a failure dir and list still belong together.
        auto nextList = listDirectory(next.string(), parts.pattern);
        if (nextList) {
            dir = next;
            list = std::move(nextList);
        } else {
            screen.write(7); // cannot be entered: stay where we are
        }
    }

    screen.restoreArea(kDialogBox, under);
    screen.setCursorShape(12, 13);
    return result;
}

} // namespace korvel
