/*
 * Checks how the settings files are found and layered, how the stored port chooses the link's mode
 * at start-up and is written back at exit, and what the settings dialog changes at once or only
 * when accepted. The start-up and dialog tests share one fixture, in which the settings, a fake
 * port on a manual clock, recorded messages and a DeviceLink all work on one scratch file. Their
 * usual path is to write that file, call chooseLinkAtStartup(), act on the link or the dialog,
 * call saveLinkAtExit() and read the file again.
 */
#include "profile/profile.h"
#include "serial/fake_serial_port.h"
#include "tovk/device/device_link.h"
#include "tovk/device/program_settings.h"
#include "tovk/device/settings_dialog_model.h"
#include "tovk/testing/com_environment.h"
#include "tovk/testing/fake_link_hosts.h"
#include "tovk/testing/recording_messages.h"
#include "tovk/testing/scratch_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tovk {
namespace {

using tovk::testing::readFile;
using tovk::testing::RecordingMessages;
using tovk::testing::ScriptedHost;
using tovk::testing::TempFolder;
using tovk::testing::writeFile;

// Each port has a path of its own, so the path that was opened tells which port was chosen. The
// text begins with a section header and so ends whatever section it is appended to.
constexpr const char* kPorts =
    "[Schnittstellen]\r\nCOM1=/dev/fake1\r\nCOM2=/dev/fake2\r\nCOM3=/dev/fake3\r\nCOM4=/dev/fake4\r\n";

TEST(ProgramSettingsTest, FilesLiveInTheProgramFolder)
{
    // The paths are worked out from the program's path alone; nothing has to exist there.
    const ProgramSettings s = makeProgramSettings("/opt/kubel/bin/tovk");
    EXPECT_EQ(s.programFolder, "/opt/kubel/bin");
    EXPECT_EQ(s.settingsFile, "/opt/kubel/bin/TOVKUB.INI");
    EXPECT_EQ(s.helpFile, "/opt/kubel/bin/TOVKUB.HLP");
    EXPECT_EQ(s.cardAddress, 768);
    EXPECT_TRUE(s.writeZahlInBits);
    EXPECT_TRUE(s.writeInputsInBits);
    EXPECT_FALSE(s.writeAnalogInBits);
    EXPECT_FALSE(s.rearAnalogInputs);
    EXPECT_FALSE(s.tenBitMeasurement);
    EXPECT_TRUE(s.cardOptionHidden);

    // A bare program name still gives a folder, not an empty path.
    EXPECT_TRUE(makeProgramSettings("tovk").settingsFile.is_absolute());
}

// Which file a setting comes from, by where the program lies: beside a
// program in a build tree; for an installed one (<prefix>/bin with
// <prefix>/share/kubel) the user's file over the site's, key by key, and
// never the one beside the program (left there, say, by an administrator's
// test run). Writes go to the own file only.
TEST(ProgramSettingsTest, SiteUserAndBesideTheProgramTakePrecedenceAsTheLayoutSays)
{
    // Installed differs from BuildTree by the folder <prefix>/share/kubel; InstalledWithoutHome
    // has that folder too, but is given an empty configuration path.
    enum class Layout { BuildTree, Installed, InstalledWithoutHome };
    // Where several files set the same key their values differ, so the value read names the file
    // it came from: in the first row 2 is the file beside the program, 1 the site's and 3 the
    // user's.
    const struct {
        const char* name;
        Layout layout;
        const char* beside; // TOVKUB.INI beside the program; nullptr: none
        const char* site;   // <prefix>/etc/kubel/TOVKUB.INI
        const char* user;   // <config>/kubel/TOVKUB.INI
        // -10 is the default handed to readInt() below, so it means that no file that counts has
        // the key.
        int com;            // "Com" as read
        // /dev/ttyS0 is expected wherever no file that counts maps COM1.
        const char* com1;   // COM1's device as read
    } cases[] = {
        {"build tree: beside", Layout::BuildTree, "[Tovik]\r\nCom=2\r\n", "[Tovik]\r\nCom=1\r\n",
         "[Tovik]\r\nCom=3\r\n", 2, "/dev/ttyS0"},
        {"installed: site", Layout::Installed, "[Tovik]\r\nCom=4\r\n",
         "[Tovik]\r\nCom=1\r\n[Schnittstellen]\r\nCOM1=/dev/ttyUSB0\r\n", nullptr, 1, "/dev/ttyUSB0"},
        {"installed: user over site, key by key", Layout::Installed, nullptr,
         "[Tovik]\r\nCom=1\r\n[Schnittstellen]\r\nCOM1=/dev/ttyUSB0\r\n", "[Tovik]\r\nCom=3\r\n", 3, "/dev/ttyUSB0"},
        {"installed: user's mapping", Layout::Installed, nullptr, "[Schnittstellen]\r\nCOM1=/dev/ttyUSB0\r\n",
         "[Schnittstellen]\r\nCOM1=/dev/ttyACM0\r\n", -10, "/dev/ttyACM0"},
        {"installed: nothing", Layout::Installed, "[Tovik]\r\nCom=4\r\n", nullptr, nullptr, -10, "/dev/ttyS0"},
        {"installed without HOME: site", Layout::InstalledWithoutHome, nullptr, "[Tovik]\r\nCom=2\r\n", nullptr, 2,
         "/dev/ttyS0"},
    };
    // A device named in the environment, as by KUBEL_COM1, could otherwise stand in for the one
    // from the files.
    tovk::testing::clearComEnvironment();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const bool installed = c.layout != Layout::BuildTree;
        const auto prefix = folder.path() / "usr";
        const auto bin = prefix / "bin";
        const auto config = folder.path() / "config";
        std::filesystem::create_directories(bin);
        if (installed) std::filesystem::create_directories(prefix / "share" / "kubel");
        const auto site = prefix / "etc" / "kubel" / "TOVKUB.INI";
        const auto user = config / "kubel" / "TOVKUB.INI";
        // Both folders exist in every case, so that a row without a file tests the missing file
        // alone and the save below can create the user's file.
        std::filesystem::create_directories(site.parent_path());
        std::filesystem::create_directories(user.parent_path());
        if (c.beside) writeFile(bin / "TOVKUB.INI", c.beside);
        if (c.site) writeFile(site, c.site);
        if (c.user) writeFile(user, c.user);

        const std::filesystem::path home = c.layout == Layout::InstalledWithoutHome ? "" : config;
        const ProgramSettings s = makeProgramSettings(SettingsPlaces{bin / "tovk", home});
        EXPECT_EQ(settingsLayers(s).readInt("Tovik", "Com", -10), c.com);
        EXPECT_EQ(comDevicePath(settingsLayers(s), 1), c.com1);
        EXPECT_EQ(s.noUserFile, c.layout == Layout::InstalledWithoutHome);
        if (c.layout == Layout::BuildTree) {
            EXPECT_EQ(s.settingsFile, bin / "TOVKUB.INI");
            EXPECT_TRUE(s.siteSettingsFile.empty());
        } else {
            EXPECT_EQ(s.siteSettingsFile, site);
            EXPECT_EQ(s.settingsFile, c.layout == Layout::Installed ? user : std::filesystem::path());
        }

        // The end of a lesson writes the own file and nothing else.
        const auto others = [&] {
            std::string all;
            for (const auto& f : {bin / "TOVKUB.INI", site})
                if (f != s.settingsFile) all += std::filesystem::exists(f) ? readFile(f) : std::string("<none>");
            return all;
        };
        const std::string before = others();
        kubel::ManualClock clock;
        kubel::serial::FakeSerialPort port{clock};
        RecordingMessages messages;
        ScriptedHost host;
        DeviceLink link{clock, port, messages, host, settingsLayers(s)};
        // Simulation is stored as -9, a value that none of the rows contains, so finding it proves
        // that the save wrote it.
        link.enterSimulation();
        saveLinkAtExit(s, link);
        EXPECT_EQ(others(), before);
        // Without a home the own file has no path; that the other files are unchanged is then the
        // whole check.
        if (!s.settingsFile.empty()) {
            EXPECT_EQ(kubel::profile::readString(s.settingsFile, "Tovik", "Com", ""), "-9");
        }
        // Counts the entries beside the program: the file the row put there or nothing, so the
        // save has left no new or temporary file behind.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(bin), std::filesystem::directory_iterator()),
                  c.beside ? 1 : 0);
    }
}

TEST(ProgramSettingsTest, AProgramFolderThatMayNotBeWrittenMovesTheSettings)
{
    // Root passes the permission check, so the folder would count as writable and the settings
    // would stay in it.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root may write every folder";
    }
    TempFolder folder;
    const auto program = folder.path() / "bin";
    std::filesystem::create_directories(program);
    // Read and execute still allow the folder to be listed and entered; only creating files in it
    // is refused.
    std::filesystem::permissions(program, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    ::setenv("XDG_CONFIG_HOME", (folder.path() / "config").c_str(), 1);

    const ProgramSettings s = makeProgramSettings(program / "tovk");
    // The paths were settled while the folder was read-only, so giving the permission back does
    // not alter what is checked below.
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    ::unsetenv("XDG_CONFIG_HOME");
    // There is no share/kubel here, so it is the missing write permission and not an installed
    // layout that moves the file.
    EXPECT_EQ(s.settingsFile, folder.path() / "config" / "kubel" / "TOVKUB.INI");
    // The file beside the program is still read, under the user's.
    EXPECT_EQ(s.siteSettingsFile, program / "TOVKUB.INI");
    EXPECT_EQ(s.helpFile, program / "TOVKUB.HLP");
}

TEST(ProgramSettingsTest, CardAddressTexts)
{
    // A leading $ marks hexadecimal: $3F8 is 3 × 256 + 15 × 16 + 8 = 1016. No text stands for 500,
    // so a result of 500 means that the text was refused and the current address kept. Zero gives
    // the default 768 instead. Hexadecimal fills all 16 bits, so $FFFF becomes -1, whereas decimal
    // 40000 exceeds 32767 and is refused.
    const struct {
        const char* text;
        std::int16_t current;
        std::int16_t expected;
    } cases[] = {
        {"$3F8", 500, 1016},     {"$3f8", 500, 1016}, {"1016", 500, 1016},  {"0", 500, 768},     {"$0", 500, 768},
        {"abc", 500, 500},       {"", 500, 500},      {"$", 500, 500},      {"12x", 500, 500},   {"$3G", 500, 500},
        {"-5", 500, -5},         {"$FFFF", 500, -1},  {"$10000", 500, 500}, {"40000", 500, 500}, {" 912 ", 500, 912},
        {"123456789", 500, 500}, // eight characters taken: 12345678 is out of range
        {"00000768x", 500, 768}, // the ninth character is not read
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseCardAddress(c.text, c.current), c.expected);
    }
}

// Each test gets a fresh scratch folder without a settings file; a test that needs one writes it
// before chooseLinkAtStartup(), which reads it.
class StartupTest : public ::testing::Test {
protected:
    StartupTest()
    {
        tovk::testing::clearComEnvironment();
        // An empty list keeps the ports of the machine running the test out of the results.
        link.setPortLister([] { return std::vector<kubel::serial::PortInfo>{}; });
    }

    // Replaces the whole file, including anything saved earlier. The lines passed in must end with
    // a line break, because the header of the port section follows directly; an empty string
    // leaves just the port mapping.
    void writeSettings(const std::string& tovikLines)
    {
        writeFile(settings.settingsFile, "[Tovik]\r\n" + tovikLines + kPorts);
    }
    std::string savedKey(const char* key)
    {
        return kubel::profile::readString(settings.settingsFile, "Tovik", key, "<none>");
    }

    // The order of these members matters: the settings need the folder, the port needs the clock,
    // and the link needs all that stand before it.
    TempFolder folder;
    ProgramSettings settings = makeProgramSettings(folder.path() / "tovk");
    kubel::ManualClock clock;
    kubel::serial::FakeSerialPort port{clock};
    RecordingMessages messages;
    ScriptedHost host;
    DeviceLink link{clock, port, messages, host, settings.settingsFile};
};

TEST_F(StartupTest, NoSettingsFileStartsTheSimulationAndSavesIt)
{
    chooseLinkAtStartup(settings, link);

    EXPECT_EQ(link.state().portCode, kPortSimulation);
    EXPECT_TRUE(link.state().simulation);
    EXPECT_EQ(settings.cardAddress, 768);
    EXPECT_EQ(port.openCount(), 0);
    // The init key counts as 1 when there is no file to read it from.
    EXPECT_EQ(readInitKey(settings), 1);

    saveLinkAtExit(settings, link);
    EXPECT_EQ(savedKey("Adr"), "768");
    EXPECT_EQ(savedKey("Com"), "-9");
}

TEST_F(StartupTest, StoredComValuesChooseTheMode)
{
    // Ports are stored one above their port code: Com=3 gives code 2 and is saved as 3 again. 5
    // and -1 name no mode, so they start the simulation and are replaced by -9.
    const struct {
        const char* com;
        std::int16_t portCode;
        bool simulation;
        const char* saved;
    } cases[] = {
        {"0", kPortCard, false, "0"},
        {"1", 0, false, "1"},
        {"3", 2, false, "3"},
        {"4", 3, false, "4"},
        {"-9", kPortSimulation, true, "-9"},
        {"5", kPortSimulation, true, "-9"},
        {"-1", kPortSimulation, true, "-9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.com);
        writeSettings(std::string("Com=") + c.com + "\r\nAdr=1016\r\n");
        // Closes the port that the previous row may have opened, so that each row starts without
        // one.
        link.closeDeviceLink();

        chooseLinkAtStartup(settings, link);

        EXPECT_EQ(link.state().portCode, c.portCode);
        EXPECT_EQ(link.state().simulation, c.simulation);
        // 1016 differs from the default 768, so it can only have come from the file.
        EXPECT_EQ(settings.cardAddress, 1016);
        saveLinkAtExit(settings, link);
        EXPECT_EQ(savedKey("Com"), c.saved);
        EXPECT_EQ(savedKey("Adr"), "1016");
    }
    // Values that name no mode are replaced without telling the user.
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(StartupTest, Com3OpensThatPort)
{
    writeSettings("Com=3\r\n");
    chooseLinkAtStartup(settings, link);
    // Com=3 is port code 2, but the device is looked up under the key COM3.
    EXPECT_EQ(port.openedPath(), "/dev/fake3");
    EXPECT_EQ(link.state().currentPortName, "COM3");
}

// One start without the box must not turn the next lesson into a
// simulation: the fallback keeps the stored port.
TEST_F(StartupTest, AFailedOpenAtStartUpKeepsTheStoredPort)
{
    writeSettings("Com=2\r\n");
    // Makes the fake port refuse to open, as if the device were not there.
    port.setOpenable(false);

    chooseLinkAtStartup(settings, link);

    EXPECT_EQ(link.state().portCode, kPortSimulation);
    // Must stop the test when it fails, since the next line reads the first message.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text,
              "RS232-Fehler an COM2.\n\nDas Gerät /dev/fake2 gibt es nicht.\n\nSimulation aktiviert.");
    // The link is in simulation here just as after enterSimulation() below. Only the saved value
    // shows that it remembers whether it fell back to the simulation or was told to use it.
    saveLinkAtExit(settings, link);
    EXPECT_EQ(savedKey("Com"), "2");

    link.enterSimulation(); // chosen by the user: stored as such
    saveLinkAtExit(settings, link);
    EXPECT_EQ(savedKey("Com"), "-9");
}

TEST_F(StartupTest, SavingKeepsTheRestOfTheFile)
{
    // The comment line, the other keys, the order of the keys and the second section must survive
    // byte for byte.
    const std::string before = "; Einstellungen von Tovik\r\n"
                               "[Tovik]\r\n"
                               "tsenden=30\r\n"
                               "Com=3\r\n"
                               "init=0\r\n"
                               "Adr=768\r\n"
                               "[Schnittstellen]\r\n"
                               "COM3=/dev/fake3\r\n";
    writeFile(settings.settingsFile, before);
    chooseLinkAtStartup(settings, link);
    // Both values now differ from the file, so the save has to replace each of them in place.
    settings.cardAddress = 1016;
    link.enterCardMode();

    saveLinkAtExit(settings, link);

    std::string expected = before;
    // The search is case-sensitive, so it finds the Com key and not the COM3 line. The new address
    // is one character longer than the old, so the save must also move what follows it.
    expected.replace(expected.find("Com=3"), 5, "Com=0");
    expected.replace(expected.find("Adr=768"), 7, "Adr=1016");
    EXPECT_EQ(readFile(settings.settingsFile), expected);
    EXPECT_EQ(readInitKey(settings), 0);
}

TEST_F(StartupTest, AReadOnlySettingsFileIsLeftAsItIsWithoutAMessage)
{
    // A teacher pins the port by taking the write permission away.
    writeSettings("Com=3\r\nAdr=768\r\n");
    const std::string before = readFile(settings.settingsFile);
    namespace fs = std::filesystem;
    fs::permissions(settings.settingsFile, fs::perms::owner_read | fs::perms::group_read);
    chooseLinkAtStartup(settings, link);
    // Makes the link differ from the stored port, so that the save would have something to write;
    // otherwise an unchanged file would prove nothing.
    link.enterSimulation();
    // Counted after the start-up, so that the comparison below covers the save alone.
    const auto shownBefore = messages.shown.size();

    saveLinkAtExit(settings, link);
    EXPECT_EQ(readFile(settings.settingsFile), before);
    EXPECT_EQ(messages.shown.size(), shownBefore);
    fs::permissions(settings.settingsFile, fs::perms::owner_write, fs::perm_options::add);
}

// The settings dialog's rules, over the same link and settings.
class SettingsDialogTest : public StartupTest {
protected:
    // Works on the fixture's own settings and link, which the base class has built by then; what
    // the dialog changes is therefore visible in them at once.
    SettingsDialogModel dialog{settings, link};
};

TEST_F(SettingsDialogTest, OpeningInCardModeWithTheCardHiddenSwitchesToSimulation)
{
    // Com=0 starts in card mode, and the card option is hidden by default, so the dialog would
    // open with a choice marked that it does not show.
    writeSettings("Com=0\r\n");
    chooseLinkAtStartup(settings, link);

    dialog.open();

    EXPECT_FALSE(dialog.cardOptionVisible());
    EXPECT_EQ(link.state().portCode, kPortSimulation);
    EXPECT_TRUE(link.state().simulation);
    EXPECT_EQ(dialog.markedPortRadio(), comtree::kRadioSimulation);
    EXPECT_EQ(dialog.addressText(), "768");
}

TEST_F(SettingsDialogTest, OpeningWithTheCardShownKeepsCardMode)
{
    // Has to come before open(), which is where card mode is given up when the option is hidden.
    settings.cardOptionHidden = false;
    link.enterCardMode();

    dialog.open();

    EXPECT_TRUE(dialog.cardOptionVisible());
    EXPECT_EQ(link.state().portCode, kPortCard);
    EXPECT_EQ(dialog.markedPortRadio(), comtree::kRadioCard);
}

TEST_F(SettingsDialogTest, RadiosForPortCodes)
{
    // For codes -1 to 3 the radio is the code plus 101, so code 2, which is COM3, gives 103. Other
    // codes, such as -2, fall to the simulation's radio 105.
    const struct {
        std::int16_t portCode;
        int radio;
    } cases[] = {{-1, 100}, {0, 101}, {1, 102}, {2, 103}, {3, 104}, {-10, 105}, {-2, 105}};
    for (const auto& c : cases) {
        EXPECT_EQ(SettingsDialogModel::portRadioFor(c.portCode), c.radio) << c.portCode;
    }
}

TEST_F(SettingsDialogTest, ChoosingAPortSwitchesAtOnce)
{
    // No port is stored, but the mapping must be there, since choosing a port looks up its device.
    writeSettings("");
    link.enterSimulation();
    dialog.open();

    // The result is the radio to mark afterwards, which need not be the one asked for: a failed
    // open or an id that is no port radio gives the radio of the mode the link is then in.
    EXPECT_EQ(dialog.choosePort(comtree::kRadioCom1 + 2), comtree::kRadioCom1 + 2);
    EXPECT_EQ(port.openedPath(), "/dev/fake3");
    EXPECT_FALSE(link.state().simulation);

    // Another COM port: the open one is closed first.
    EXPECT_EQ(dialog.choosePort(comtree::kRadioCom1), comtree::kRadioCom1);
    // Exactly one close: the simulation before COM3 had no port open, so only the change to COM1
    // closes one.
    EXPECT_EQ(port.closeCount(), 1);
    EXPECT_EQ(port.openedPath(), "/dev/fake1");

    EXPECT_EQ(dialog.choosePort(comtree::kRadioSimulation), comtree::kRadioSimulation);
    EXPECT_FALSE(port.isOpen());
    EXPECT_TRUE(link.state().simulation);

    EXPECT_EQ(dialog.choosePort(comtree::kRadioCard), comtree::kRadioCard);
    EXPECT_EQ(link.state().portCode, kPortCard);
    EXPECT_FALSE(link.state().simulation);

    // The OK button's id leaves the link as it was, so the card stays marked.
    EXPECT_EQ(dialog.choosePort(comtree::kOk), comtree::kRadioCard); // not a port radio
}

TEST_F(SettingsDialogTest, AFailedOpenMarksSimulation)
{
    writeSettings("");
    port.setOpenable(false);
    dialog.open();

    EXPECT_EQ(dialog.choosePort(comtree::kRadioCom4), comtree::kRadioSimulation);

    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text,
              "RS232-Fehler an COM4.\n\nDas Gerät /dev/fake4 gibt es nicht.\n\nSimulation aktiviert.");
    // The link is in simulation, yet 4 is stored although the file had no Com key: a choice in the
    // dialog counts even when its port cannot be opened.
    saveLinkAtExit(settings, link); // the port the user chose
    EXPECT_EQ(savedKey("Com"), "4");
}

TEST_F(SettingsDialogTest, AssigningAPortWritesTheMappingAndKeepsTheFile)
{
    writeSettings("Com=1\r\n");
    // The 2 is the COM number itself, neither a port code nor a radio id.
    dialog.assignPort(2, "/dev/ttyUSB0");
    EXPECT_EQ(kubel::profile::readString(settings.settingsFile, "Schnittstellen", "COM2", ""), "/dev/ttyUSB0");
    EXPECT_EQ(comDevicePath(settings.settingsFile, 2), "/dev/ttyUSB0");
    // The neighbouring entry shows that the one key was replaced and not the section.
    EXPECT_EQ(comDevicePath(settings.settingsFile, 1), "/dev/fake1");
    EXPECT_EQ(savedKey("Com"), "1");
}

TEST_F(SettingsDialogTest, OkTakesOverAddressAndFlags)
{
    // Each flag is the opposite of its default, so one that was not taken over would show.
    const SettingsDialogFlags chosen{false, false, true, true, true};

    dialog.accept("$3F8", chosen);

    EXPECT_EQ(settings.cardAddress, 1016);
    EXPECT_EQ(dialog.flags(), chosen);
    EXPECT_FALSE(settings.writeZahlInBits);
    EXPECT_FALSE(settings.writeInputsInBits);
    EXPECT_TRUE(settings.writeAnalogInBits);
    EXPECT_TRUE(settings.rearAnalogInputs);
    EXPECT_TRUE(settings.tenBitMeasurement);

    // An address that cannot be read keeps the one accepted before, 1016, and does not fall back
    // to 768.
    dialog.accept("abc", chosen);
    EXPECT_EQ(settings.cardAddress, 1016);
}

TEST_F(SettingsDialogTest, CancelKeepsTheNewPortButNotTheFlags)
{
    writeSettings("");
    link.enterSimulation();
    const SettingsDialogFlags before = dialog.flags();
    dialog.open();

    // This is COM2, port code 1. The choice takes effect in this call, so cancel() has only the
    // address and the flags left to discard.
    dialog.choosePort(comtree::kRadioCom1 + 1);
    dialog.cancel();

    EXPECT_EQ(link.state().portCode, 1);
    EXPECT_EQ(dialog.flags(), before);
    EXPECT_EQ(settings.cardAddress, 768);
}

} // namespace
} // namespace tovk
