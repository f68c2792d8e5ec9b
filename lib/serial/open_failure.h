#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kubel::serial {

// Who owns a device file and what its mode allows, as stat() tells it.
struct DeviceAccess {
    std::uint32_t ownerId = 0;
    std::uint32_t groupId = 0;
    std::uint32_t mode = 0; // permission bits, 0660 for rw-rw----
    std::string ownerName;  // "root"
    std::string groupName;  // "dialout"; empty when the group has no name
};

// The user asking: the groups this login holds, and the groups the user
// belongs to by the system's records (one joined with usermod shows there
// only after the next login).
struct UserGroups {
    std::uint32_t userId = 0;
    std::vector<std::uint32_t> sessionGroups;
    std::vector<std::uint32_t> recordedGroups;
};

// What to do about a refused open of `path`, in German. A group is
// suggested only when it may read and write the device and the user is not
// in it yet; the root group never is. Otherwise the text says that the
// device's permissions do not allow it and who can change them.
std::string permissionAdvice(const std::string& path, const DeviceAccess& device, const UserGroups& user);

} // namespace kubel::serial
