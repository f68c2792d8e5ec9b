/*
 * Turns the reason for a failed open into German text for the user. A refused permission leads to
 * permissionText, which gathers the device's owner, group and mode and the user's groups from the
 * system; permissionAdvice then chooses the wording from those values alone, without asking the
 * system again. Where the device's data cannot be had, a general sentence takes its place.
 */
#include "serial/open_failure.h"

#include "serial/serial_port.h"

#include <algorithm>
#include <optional>

#ifndef _WIN32
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kubel::serial {

namespace {

// Octal: read (0040) and write (0020) for the group; a serial device needs both.
constexpr std::uint32_t kGroupReadWrite = 0060;

bool holds(const std::vector<std::uint32_t>& groups, std::uint32_t id)
{
    return std::find(groups.begin(), groups.end(), id) != groups.end();
}

// rw-rw---- for 0660.
std::string symbolicMode(std::uint32_t mode)
{
    std::string text;
    // Shifts 6, 3 and 0 pick the owner's, the group's and the others' bits: 0640 gives rw-, r--
    // and ---.
    for (int shift = 6; shift >= 0; shift -= 3) {
        text += (mode >> shift) & 4 ? 'r' : '-';
        text += (mode >> shift) & 2 ? 'w' : '-';
        text += (mode >> shift) & 1 ? 'x' : '-';
    }
    return text;
}

std::string nameOr(const std::string& name, std::uint32_t id)
{
    return name.empty() ? std::to_string(id) : name;
}

#ifndef _WIN32
std::optional<DeviceAccess> deviceAccessOf(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    DeviceAccess access;
    access.ownerId = info.st_uid;
    access.groupId = info.st_gid;
    // st_mode also holds the file type; the mask turns 020660, a character device, into 0660.
    access.mode = info.st_mode & 0777;
    // The entry lies in storage that a later lookup may overwrite, so the name is copied at once.
    // An id without an entry leaves the name empty, and the text then shows the number.
    if (const passwd* owner = ::getpwuid(info.st_uid)) access.ownerName = owner->pw_name;
    if (const group* owner = ::getgrgid(info.st_gid)) access.groupName = owner->gr_name;
    return access;
}

UserGroups currentUserGroups()
{
    UserGroups user;
    user.userId = ::getuid();
    // POSIX leaves open whether getgroups includes the effective group, so it is added by itself;
    // a duplicate does no harm to a membership test.
    user.sessionGroups.push_back(::getegid());
    const int count = ::getgroups(0, nullptr);
    if (count > 0) {
        std::vector<gid_t> groups(static_cast<std::size_t>(count));
        // A failure returns -1, and the loop below then adds nothing.
        const int got = ::getgroups(count, groups.data());
        for (int i = 0; i < got; ++i) user.sessionGroups.push_back(groups[std::size_t(i)]);
    }
    if (const passwd* me = ::getpwuid(user.userId)) {
        int recorded = 64;
        std::vector<gid_t> groups(static_cast<std::size_t>(recorded));
        // When the buffer is too small, glibc returns -1 and stores the needed count: with 80
        // groups, recorded goes from 64 to 80 and the second call fills the enlarged buffer.
        if (::getgrouplist(me->pw_name, me->pw_gid, groups.data(), &recorded) < 0 && recorded > 0) {
            groups.resize(static_cast<std::size_t>(recorded));
            ::getgrouplist(me->pw_name, me->pw_gid, groups.data(), &recorded);
        }
        // The second bound keeps the loop inside the buffer if the count still exceeds it.
        for (int i = 0; i < recorded && i < int(groups.size()); ++i)
            user.recordedGroups.push_back(groups[std::size_t(i)]);
    }
    return user;
}
#endif

std::string permissionText(const std::string& path)
{
#ifndef _WIN32
    if (const std::optional<DeviceAccess> access = deviceAccessOf(path))
        return permissionAdvice(path, *access, currentUserGroups());
#endif
    return "Keine Berechtigung für " + path + ". Der Benutzer braucht Lese- und Schreibrecht auf das Gerät.";
}

} // namespace

std::string permissionAdvice(const std::string& path, const DeviceAccess& device, const UserGroups& user)
{
    const std::string refused = "Keine Berechtigung für " + path;
    const bool groupMayUse = (device.mode & kGroupReadWrite) == kGroupReadWrite;
    const bool rootGroup = device.groupId == 0 || device.groupName == "root";
    // Joining the group helps only if all of this holds. For mode 0660 and group 20 missing from
    // the session, recorded groups with 20 lead to the advice to log in again, those without it to
    // usermod; mode 0640 goes straight to the general text below.
    if (groupMayUse && !rootGroup && !device.groupName.empty() && !holds(user.sessionGroups, device.groupId)) {
        const std::string& group = device.groupName;
        if (holds(user.recordedGroups, device.groupId))
            return refused + ". Der Benutzer ist schon in der Gruppe " + group +
                   ", diese Anmeldung aber noch nicht: abmelden und neu anmelden.";
        return refused + ". Abhilfe: den Benutzer in die Gruppe " + group + " aufnehmen (sudo usermod -aG " + group +
               " BENUTZER) und sich neu anmelden.";
    }
    const std::string owner = nameOr(device.ownerName, device.ownerId);
    // Only a file's owner or root may change its mode, so a device owned by root leaves just the
    // administrator to name.
    const std::string who = device.ownerId == 0 ? std::string("nur der Systemverwalter")
                                                : "der Besitzer " + owner + " oder der Systemverwalter";
    return refused + ": die Rechte des Geräts (Besitzer " + owner + ", Gruppe " +
           nameOr(device.groupName, device.groupId) + ", " + symbolicMode(device.mode) +
           ") erlauben diesem Benutzer nicht, es zu lesen und zu schreiben. Ändern kann sie " + who + ".";
}

std::string explainOpenFailure(OpenFailure failure, const std::string& path)
{
    switch (failure) {
    case OpenFailure::PermissionDenied: return permissionText(path);
    case OpenFailure::Busy: return path + " ist belegt: ein anderes Programm benutzt die Schnittstelle gerade.";
    // An empty text means that there is nothing to explain beyond the failure itself.
    default: return {};
    }
}

std::string describeOpenFailure(OpenFailure failure, const std::string& path)
{
    // Comes before the switch, so an empty path gets this answer whatever the failure is.
    if (path.empty()) return "Kein Gerät angegeben.";
    switch (failure) {
    case OpenFailure::None: return {};
    case OpenFailure::Missing: return "Das Gerät " + path + " gibt es nicht.";
    case OpenFailure::PermissionDenied:
    case OpenFailure::Busy: return explainOpenFailure(failure, path);
    case OpenFailure::Other: break;
    }
    return path + " lässt sich nicht als serielle Schnittstelle öffnen.";
}

} // namespace kubel::serial
