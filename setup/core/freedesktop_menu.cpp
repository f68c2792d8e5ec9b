/*
 * Plays the program manager on a freedesktop system: it turns a command string into desktop
 * entries, a directory entry and a menu file that is merged into the applications menu. initiate
 * must succeed before execute does anything, and it only checks the folders; execute creates them.
 * The whole string is read into groups before the first write, so a malformed one leaves no files.
 * Ids are derived from the names of group and program, so installing the same group again replaces
 * its files.
 */
#include "setup/core/freedesktop_menu.h"

#include <cstdlib>
#include <fstream>
#include <set>
#include <system_error>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "codepage/codepage.h"
#include "setup/core/command_string.h"
#include "setup/core/folders.h"

namespace fs = std::filesystem;

namespace setup {

namespace {

// A relative path counts as unset, as the XDG base directory specification demands, and the caller
// then takes the default below the home folder.
fs::path absoluteEnvironmentPath(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0' || !fs::path(value).is_absolute()) return {};
    return value;
}

// A desktop-file-id part: lower-case letters, digits and "-".
std::string slug(std::string_view text)
{
    // A run of other characters becomes one "-", and none is kept at either end: "Mein  Kubel!"
    // gives "mein-kubel". The bytes of a UTF-8 umlaut count as other characters, so "Käse" gives
    // "k-se". A text without usable characters gives "eintrag", so an id part is never empty.
    std::string out;
    for (unsigned char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            out += static_cast<char>(c);
        else if (c >= 'A' && c <= 'Z')
            out += static_cast<char>(c + 32);
        else if (!out.empty() && out.back() != '-')
            out += '-';
    }
    while (!out.empty() && out.back() == '-') out.pop_back();
    return out.empty() ? "eintrag" : out;
}

std::string xmlText(std::string_view text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Writes beside the file and renames, so that a desktop watching the folder does not read a
// half-written entry. The temporary file is in the same folder because a rename does not work
// across file systems.
bool writeWhole(const fs::path& file, const std::string& text)
{
    fs::path temporary = file;
    temporary += ".setup-tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        // Closing flushes the buffer, so a full disk shows up in the test after it.
        out.close();
        if (!out) {
            std::error_code error;
            fs::remove(temporary, error);
            return false;
        }
    }
    std::error_code error;
    fs::rename(temporary, file, error);
    if (error) fs::remove(temporary, error);
    return !error;
}

bool isWritable(const fs::path& folder)
{
#ifndef _WIN32
    return access(folder.c_str(), W_OK) == 0;
#else
    (void)folder;
    return true;
#endif
}

// True when `folder` is a writable folder or could be created: its nearest
// existing ancestor is a writable folder. Nothing is created yet, so a
// cancelled installation leaves the user's folders as they were.
bool canWriteFolder(const fs::path& folder)
{
    std::error_code error;
    fs::path existing = folder;
    while (!fs::exists(existing, error)) {
        // Ends the climb at the root, which is its own parent, at the last part of a relative
        // path, or when a folder cannot be examined.
        if (error || existing == existing.parent_path() || existing.parent_path().empty()) return false;
        existing = existing.parent_path();
    }
    return fs::is_directory(existing, error) && isWritable(existing);
}

bool makeFolder(const fs::path& folder)
{
    std::error_code error;
    fs::create_directories(folder, error);
    // The result of create_directories is not used, as it is also false for a folder that was
    // there already. What counts is that the folder exists now.
    return fs::is_directory(folder, error);
}

fs::path iconBeside(const fs::path& program)
{
    // The first hit wins, so a PNG goes before an SVG and an XPM. The stem keeps its case:
    // "/d/TOVK.EXE" looks for "/d/TOVK.png".
    for (const char* extension : {".png", ".svg", ".xpm"}) {
        fs::path icon = program.parent_path() / (program.stem().string() + extension);
        std::error_code error;
        if (fs::is_regular_file(icon, error)) return icon;
    }
    return {};
}

// A file that is there but cannot be run (a text, a picture) opens in the
// program the desktop has for it, as a program-manager item of a document
// did; anything else is started itself.
bool isDocument(const fs::path& file)
{
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    // A missing file or a folder is not taken for a document, so its entry gets a plain start
    // command.
    if (error || !fs::is_regular_file(status)) return false;
    const fs::perms runnable = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    return (status.permissions() & runnable) == fs::perms::none;
}

// What starts `program`. GLib looks for the first word of Exec as it
// stands, "%%" and all, and refuses an entry whose program it cannot find;
// a program whose path holds "%" is therefore started by a shell that GLib
// does find, which gets the path as its argument.
std::string execCommand(const fs::path& program, bool document)
{
    // The result is quoted for Exec only; the caller must still pass it through
    // desktopEntryString. In the shell case the path arrives as $0, and the "%%" in it is turned
    // back into "%" when the arguments are expanded.
    const std::string path = program.string();
    if (document) return "xdg-open " + desktopExecArgument(path);
    if (path.find('%') != std::string::npos)
        return "/bin/sh -c " + desktopExecArgument("exec \"$0\"") + " " + desktopExecArgument(path);
    return desktopExecArgument(path);
}

} // namespace

XdgFolders xdgFoldersFromEnvironment()
{
    XdgFolders folders{absoluteEnvironmentPath("XDG_DATA_HOME"), absoluteEnvironmentPath("XDG_CONFIG_HOME")};
    if (folders.dataHome.empty()) folders.dataHome = fs::path(homeFolder()) / ".local" / "share";
    if (folders.configHome.empty()) folders.configHome = fs::path(homeFolder()) / ".config";
    return folders;
}

// Escapes a value for one line of a desktop entry. Without it a line break in a file name would
// end the line and start another key.
std::string desktopEntryString(std::string_view value)
{
    std::string out;
    for (char c : value) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    // Blanks after the "=" are skipped by readers, so a leading one survives only as "\s".
    if (!out.empty() && out.front() == ' ') out.replace(0, 1, "\\s");
    return out;
}

// The first of two layers of escaping. The path "/a$b" becomes "/a\$b" in quotes here, and
// desktopEntryString then doubles the backslash; a reader undoes the two in reverse order.
std::string desktopExecArgument(std::string_view argument)
{
    // Inside double quotes only " ` $ and \ keep a meaning; "%" starts a
    // field code everywhere and is doubled.
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

fs::path FreedesktopMenu::applicationsFolder() const
{
    return options_.folders.dataHome / "applications";
}

fs::path FreedesktopMenu::directoriesFolder() const
{
    return options_.folders.dataHome / "desktop-directories";
}

fs::path FreedesktopMenu::mergedMenusFolder() const
{
    return options_.folders.configHome / "menus" / "applications-merged";
}

bool FreedesktopMenu::initiate()
{
    // The three folders that writeGroup fills are tested together, since a group needs files in
    // each of them.
    connected_ = canWriteFolder(applicationsFolder()) && canWriteFolder(directoriesFolder()) &&
                 canWriteFolder(mergedMenusFolder());
    return connected_;
}

// One CreateGroup command with the AddItem commands that follow it. The items are absolute paths
// in the order of the commands.
struct FreedesktopMenu::Group {
    std::string name;
    std::vector<fs::path> items;
};

bool FreedesktopMenu::execute(std::string_view commandText)
{
    std::vector<Command> commands;
    // A string without commands is refused too, although parseCommandString accepts it.
    if (!connected_ || !parseCommandString(commandText, commands) || commands.empty()) return false;
    std::vector<Group> groups;
    for (const auto& command : commands) {
        // An AddItem belongs to the latest CreateGroup, so one that stands before any group is
        // refused, as are relative paths and unknown commands.
        if (command.name == "CreateGroup" && !command.argument.empty())
            groups.push_back({command.argument, {}});
        else if (command.name == "AddItem" && !groups.empty() && fs::path(command.argument).is_absolute())
            groups.back().items.emplace_back(command.argument);
        else
            return false;
    }
    if (!makeFolder(applicationsFolder()) || !makeFolder(directoriesFolder()) || !makeFolder(mergedMenusFolder()))
        return false;
    for (const auto& group : groups)
        if (!writeGroup(group)) return false;
    return true;
}

FreedesktopMenu::Options::Description FreedesktopMenu::descriptionOf(const fs::path& item, bool document,
                                                                     const std::string& group) const
{
    // The key is the file name without its extension in lower case, so "LIESMICH.TXT" finds
    // "liesmich". The keys of descriptions must therefore be in lower case.
    auto known = options_.descriptions.find(kubel::codepage::asciiLower(item.stem().string()));
    if (known != options_.descriptions.end()) return known->second;
    if (document) return {"Dokument", "Öffnet " + item.filename().string()};
    return {"Programm", "Programm aus der Gruppe " + group};
}

bool FreedesktopMenu::writeGroup(const Group& group) const
{
    // The group "Varnat" gives "kubel-varnat", which is the name of its .directory and .menu files
    // and the start of each entry's id.
    const std::string groupId = "kubel-" + slug(group.name);
    std::set<std::string> terminal;
    for (const auto& name : options_.terminalPrograms) terminal.insert(kubel::codepage::asciiLower(name));

    std::string include;
    std::string groupIcon;
    std::set<std::string> usedIds;
    for (const auto& program : group.items) {
        std::string id = groupId + "-" + slug(program.stem().string());
        // Two items can share a stem: "korvel" and "korvel.txt" give "kubel-varnat-korvel" and
        // "kubel-varnat-korvel-2". Without the number the second entry would overwrite the first.
        for (int n = 2; !usedIds.insert(id).second; ++n)
            id = groupId + "-" + slug(program.stem().string()) + "-" + std::to_string(n);
        fs::path icon = iconBeside(program);
        // The group takes the icon of its first item that has one.
        if (groupIcon.empty() && !icon.empty()) groupIcon = icon.string();
        std::string entry = "[Desktop Entry]\nType=Application\n";
        entry += "Name=" + desktopEntryString(program.stem().string()) + "\n";
        const bool document = isDocument(program);
        const Options::Description description = descriptionOf(program, document, group.name);
        entry += "GenericName=" + desktopEntryString(description.genericName) + "\n";
        entry += "Comment=" + desktopEntryString(description.comment) + "\n";
        // The menu hides the entry once the program is gone.
        if (!document && program.string().find('%') != std::string::npos)
            entry += "TryExec=" + desktopEntryString(program.string()) + "\n";
        entry += "Exec=" + desktopEntryString(execCommand(program, document)) + "\n";
        entry += "Path=" + desktopEntryString(program.parent_path().string()) + "\n";
        if (!icon.empty()) entry += "Icon=" + desktopEntryString(icon.string()) + "\n";
        // A document never asks for a terminal, even when its stem is that of a terminal program,
        // because xdg-open starts it.
        entry +=
            std::string("Terminal=") +
            (!document && terminal.count(kubel::codepage::asciiLower(program.stem().string())) ? "true" : "false") +
            "\n";
        entry += "Categories=Education;\n";
        if (!writeWhole(applicationsFolder() / (id + ".desktop"), entry)) return false;
        // Collects the ids in step with the entries written, so the menu lists just this group's
        // items.
        include += "      <Filename>" + xmlText(id) + ".desktop</Filename>\n";
    }

    std::string directory = "[Desktop Entry]\nType=Directory\nName=" + desktopEntryString(group.name) +
                            "\nComment=Programme für den Kubel\n";
    if (!groupIcon.empty()) directory += "Icon=" + desktopEntryString(groupIcon) + "\n";
    // The outer menu has to be called Applications to be merged with the desktop's menu of that
    // name; the inner one is the group. groupId needs no xmlText, as slug leaves only letters,
    // digits and "-".
    std::string menu = "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
                       " \"http://www.freedesktop.org/standards/menu-spec/menu-1.0.dtd\">\n"
                       "<Menu>\n"
                       "  <Name>Applications</Name>\n"
                       "  <Menu>\n"
                       "    <Name>" +
                       xmlText(group.name) +
                       "</Name>\n"
                       "    <Directory>" +
                       groupId +
                       ".directory</Directory>\n"
                       "    <Include>\n" +
                       include +
                       "    </Include>\n"
                       "  </Menu>\n"
                       "</Menu>\n";
    // The menu file goes last because it refers to the entries and the .directory file, which are
    // then in place when the desktop reads it.
    return writeWhole(directoriesFolder() / (groupId + ".directory"), directory) &&
           writeWhole(mergedMenusFolder() / (groupId + ".menu"), menu);
}

} // namespace setup
