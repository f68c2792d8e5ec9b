/*
 * Checks the German texts shown when a port does not open. permissionAdvice is given the device's
 * owner, group and mode and the user's groups as plain values, so the table can play through
 * permission cases without real devices or accounts. describeOpenFailure is given only the kind of
 * failure and a path. The texts are compared word for word, apart from the one for a refused
 * permission, so a change of wording has to be made here too.
 */
#include "serial/open_failure.h"
#include "serial/serial_port.h"

#include <gtest/gtest.h>

namespace {

using kubel::serial::DeviceAccess;
using kubel::serial::UserGroups;

// The ids need not exist on the test machine: each row brings the names that go with them.
constexpr std::uint32_t kDialout = 20;
constexpr std::uint32_t kUucp = 14;
// Serves both as the user's id and as the id of the user's own group.
constexpr std::uint32_t kUser = 1000;

// A group is offered only when it can help: it may read and write the
// device, it is not root, and the user is not in it already.
TEST(PermissionAdvice, SuggestsAGroupOnlyWhenJoiningItHelps)
{
    // A device is owner id, group id, mode, owner name and group name; a user is the id, the
    // groups of the running login and the groups on record. Dialout in the last list alone means
    // joined but not logged in again. Mode 0640 gives the group only reading (rw-r-----), so
    // membership does not help, while 0660 gives it both. An owner other than root is named as
    // someone who can change the rights, and a group without a name appears by its number, 4711.
    const struct {
        const char* name;
        DeviceAccess device;
        UserGroups user;
        const char* advice;
    } cases[] = {
        {"dialout rw, user outside",
         {0, kDialout, 0660, "root", "dialout"},
         {kUser, {kUser}, {kUser}},
         "Keine Berechtigung für /dev/ttyS0. Abhilfe: den Benutzer in die Gruppe dialout aufnehmen (sudo usermod -aG "
         "dialout BENUTZER) und sich neu anmelden."},
        {"joined, not logged in again",
         {0, kDialout, 0660, "root", "dialout"},
         {kUser, {kUser}, {kUser, kDialout}},
         "Keine Berechtigung für /dev/ttyS0. Der Benutzer ist schon in der Gruppe dialout, diese Anmeldung aber noch "
         "nicht: abmelden und neu anmelden."},
        {"root:root 0600",
         {0, 0, 0600, "root", "root"},
         {kUser, {kUser}, {kUser}},
         "Keine Berechtigung für /dev/ttyS0: die Rechte des Geräts (Besitzer root, Gruppe root, rw-------) erlauben "
         "diesem Benutzer nicht, es zu lesen und zu schreiben. Ändern kann sie nur der Systemverwalter."},
        {"root group with rw is never offered",
         {0, 0, 0660, "root", "root"},
         {kUser, {kUser}, {kUser}},
         "Keine Berechtigung für /dev/ttyS0: die Rechte des Geräts (Besitzer root, Gruppe root, rw-rw----) erlauben "
         "diesem Benutzer nicht, es zu lesen und zu schreiben. Ändern kann sie nur der Systemverwalter."},
        {"already in dialout, group may only read",
         {0, kDialout, 0640, "root", "dialout"},
         {kUser, {kUser, kDialout}, {kUser, kDialout}},
         "Keine Berechtigung für /dev/ttyS0: die Rechte des Geräts (Besitzer root, Gruppe dialout, rw-r-----) "
         "erlauben diesem Benutzer nicht, es zu lesen und zu schreiben. Ändern kann sie nur der Systemverwalter."},
        {"already in the group that may use it",
         {0, kDialout, 0660, "root", "dialout"},
         {kUser, {kUser, kDialout}, {kUser, kDialout}},
         "Keine Berechtigung für /dev/ttyS0: die Rechte des Geräts (Besitzer root, Gruppe dialout, rw-rw----) "
         "erlauben diesem Benutzer nicht, es zu lesen und zu schreiben. Ändern kann sie nur der Systemverwalter."},
        {"owned by another user",
         {1001, kUucp, 0600, "lehrer", "uucp"},
         {kUser, {kUser}, {kUser}},
         "Keine Berechtigung für /dev/ttyS0: die Rechte des Geräts (Besitzer lehrer, Gruppe uucp, rw-------) "
         "erlauben diesem Benutzer nicht, es zu lesen und zu schreiben. Ändern kann sie der Besitzer lehrer oder der "
         "Systemverwalter."},
        {"group without a name",
         {0, 4711, 0660, "root", ""},
         {kUser, {kUser}, {kUser}},
         "Keine Berechtigung für /dev/ttyS0: die Rechte des Geräts (Besitzer root, Gruppe 4711, rw-rw----) erlauben "
         "diesem Benutzer nicht, es zu lesen und zu schreiben. Ändern kann sie nur der Systemverwalter."},
    };
    // The row's name tells which case failed, as the path is the same for all of them.
    for (const auto& c : cases)
        EXPECT_EQ(kubel::serial::permissionAdvice("/dev/ttyS0", c.device, c.user), c.advice) << c.name;
}

TEST(DescribeOpenFailure, NamesThePathAndWhatIsWrong)
{
    using kubel::serial::OpenFailure;
    EXPECT_EQ(kubel::serial::describeOpenFailure(OpenFailure::Missing, "/dev/ttyS1"),
              "Das Gerät /dev/ttyS1 gibt es nicht.");
    EXPECT_EQ(kubel::serial::describeOpenFailure(OpenFailure::Busy, "/dev/ttyS1"),
              "/dev/ttyS1 ist belegt: ein anderes Programm benutzt die Schnittstelle gerade.");
    EXPECT_EQ(kubel::serial::describeOpenFailure(OpenFailure::Other, "/tmp/x"),
              "/tmp/x lässt sich nicht als serielle Schnittstelle öffnen.");
    // Without a path there is nothing to name, so this text replaces the one about a missing
    // device.
    EXPECT_EQ(kubel::serial::describeOpenFailure(OpenFailure::Missing, ""), "Kein Gerät angegeben.");
    // A port that did open gives no text, even though a path is passed.
    EXPECT_EQ(kubel::serial::describeOpenFailure(OpenFailure::None, "/dev/ttyS1"), "");
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the text begins with this sentence. The advice that follows it is left open.
    EXPECT_EQ(kubel::serial::describeOpenFailure(OpenFailure::PermissionDenied, "/dev/kubel-none")
                  .rfind("Keine Berechtigung für /dev/kubel-none.", 0),
              0u);
}

} // namespace
