/*
 * Decides which settings files this run uses, then reads and writes the keys of section "Tovik" in
 * them. makeProgramSettings fixes the paths once, and the other functions take them from
 * ProgramSettings. Settings are read through settingsLayers, which puts the user's file over the
 * site's, while writes go to settingsFile alone. chooseLinkAtStartup has to run before
 * saveLinkAtExit, which writes back the card address it loaded. Likewise readOutputsOffSettings
 * has to come before saveOutputsOffSettings, or the built-in "off" would replace a stored "on".
 */
#include "tovk/device/program_settings.h"

#include "profile/profile.h"
#include "tovk/device/device_link.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <system_error>

namespace tovk {

namespace {

constexpr std::string_view kSection = "Tovik";
constexpr std::int16_t kDefaultCardAddress = 768; // 0x300
// Lies outside 0..4, so a missing "Com" key leads chooseLinkAtStartup to the simulation.
constexpr int kDefaultCom = -10;

// Only a folder that exists and refuses writing moves the settings; a
// folder that is missing (as in tests) keeps the file beside the program.
bool folderRefusesWriting(const std::filesystem::path& folder)
{
    if (::access(folder.c_str(), W_OK) == 0) {
        return false;
    }
    // errno still belongs to the access call above; another library call in between could
    // overwrite it.
    return errno == EACCES || errno == EROFS || errno == EPERM;
}

std::filesystem::path userFileIn(const std::filesystem::path& configHome)
{
    // An empty home must stay empty: appending to it would give the relative path
    // kubel/TOVKUB.INI, and the settings would land in whatever folder is current.
    return configHome.empty() ? std::filesystem::path() : configHome / "kubel" / "TOVKUB.INI";
}

} // namespace

kubel::profile::ProfileLayers settingsLayers(const ProgramSettings& settings)
{
    return kubel::profile::ProfileLayers({settings.settingsFile, settings.siteSettingsFile});
}

std::filesystem::path configHomeFromEnvironment()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/') {
        return xdg;
    }
    const char* home = std::getenv("HOME");
    // An empty HOME counts as unset, since it would otherwise yield the relative path ".config".
    if (home == nullptr || home[0] == '\0') {
        return {};
    }
    return std::filesystem::path(home) / ".config";
}

bool isInstalledLayout(const std::filesystem::path& programFolder)
{
    std::error_code error;
    // The error_code overload makes a missing or unreadable share folder count as "not installed"
    // instead of throwing.
    return programFolder.filename() == "bin" &&
           std::filesystem::is_directory(programFolder.parent_path() / "share" / "kubel", error);
}

std::filesystem::path siteSettingsFileFor(const std::filesystem::path& programFolder)
{
    const std::filesystem::path prefix = programFolder.parent_path();
    // /usr/bin leads to /etc/kubel/TOVKUB.INI, /usr/local/bin to /usr/local/etc/kubel/TOVKUB.INI.
    const std::filesystem::path etc = prefix == "/usr" ? std::filesystem::path("/etc") : prefix / "etc";
    return etc / "kubel" / "TOVKUB.INI";
}

ProgramSettings makeProgramSettings(const SettingsPlaces& places)
{
    std::error_code error;
    // Resolves symbolic links, so a program started through a link finds the folder it really lies
    // in. If that fails, the plain absolute path serves.
    std::filesystem::path file =
        std::filesystem::weakly_canonical(std::filesystem::absolute(places.programFile, error), error);
    if (error || file.empty()) {
        file = std::filesystem::absolute(places.programFile, error);
    }
    ProgramSettings settings;
    settings.programFolder = file.parent_path();
    settings.helpFile = settings.programFolder / "TOVKUB.HLP";
    const std::filesystem::path beside = settings.programFolder / "TOVKUB.INI";
    // Tested before the write check, so an installed program leaves its own folder alone even when
    // the user, such as root, could write there.
    if (isInstalledLayout(settings.programFolder)) {
        settings.settingsFile = userFileIn(places.configHome);
        settings.siteSettingsFile = siteSettingsFileFor(settings.programFolder);
    } else if (folderRefusesWriting(settings.programFolder)) {
        settings.settingsFile = userFileIn(places.configHome);
        settings.siteSettingsFile = beside;
    } else {
        settings.settingsFile = beside;
    }
    // Only the two branches that ask for the user's file can leave this path empty, and they do so
    // just when configHome is empty.
    settings.noUserFile = settings.settingsFile.empty();
    if (!settings.settingsFile.empty()) {
        // The folder of the user's file; a failure shows as a file that cannot be written.
        std::filesystem::create_directories(settings.settingsFile.parent_path(), error);
    }
    return settings;
}

ProgramSettings makeProgramSettings(const std::filesystem::path& programFile)
{
    return makeProgramSettings(SettingsPlaces{programFile, configHomeFromEnvironment()});
}

std::filesystem::path executablePath(const char* argv0)
{
    std::error_code ec;
    // Works even when argv0 is a bare command name that the shell found through PATH.
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path(argv0) : path;
}

std::int16_t readCardAddress(const ProgramSettings& settings)
{
    // Folds the stored number into 16 bits: 65535 becomes -1, and saveLinkAtExit then writes it as
    // -1.
    return static_cast<std::int16_t>(settingsLayers(settings).readInt(kSection, "Adr", kDefaultCardAddress));
}

void chooseLinkAtStartup(ProgramSettings& settings, DeviceLink& link)
{
    // Read in every mode, not just for the card, because saveLinkAtExit writes the address back
    // whichever mode is in force.
    settings.cardAddress = readCardAddress(settings);
    const int com = settingsLayers(settings).readInt(kSection, "Com", kDefaultCom);
    if (com == 0) {
        link.enterCardMode();
    } else if (com >= 1 && com <= 4) {
        // A failed open leaves the link in the simulation, with its message.
        link.openDeviceLink("COM" + std::to_string(com));
    } else {
        link.enterSimulation();
    }
}

void saveLinkAtExit(const ProgramSettings& settings, const DeviceLink& link)
{
    // A failed write is not reported: it must not keep the program from ending.
    (void)kubel::profile::writeString(settings.settingsFile, kSection, "Adr", std::to_string(settings.cardAddress));
    // A simulation that only stands in for a port that failed to open (box
    // unplugged, no permission) keeps that port for the next lesson; only a
    // simulation the user chose is stored as one.
    int com = link.state().portCode + 1;
    // If COM2 was wanted but did not open, 2 is stored and the next start tries COM2 again. A name
    // without a port number gives 0 here and leaves the value from portCode in place.
    if (link.simulationIsFallback()) {
        if (const int wanted = kubel::serial::comPortNumber(link.fallbackPortName()); wanted != 0) {
            com = wanted;
        }
    }
    (void)kubel::profile::writeString(settings.settingsFile, kSection, "Com", std::to_string(com));
}

int readInitKey(const ProgramSettings& settings)
{
    return settingsLayers(settings).readInt(kSection, "init", 1);
}

void readOutputsOffSettings(ProgramSettings& settings)
{
    const auto layers = settingsLayers(settings);
    // Any number other than 0 counts as on.
    settings.outputsOffOnStop = layers.readInt(kSection, kOutputsOffOnStopKey, 0) != 0;
    settings.outputsOffAtEnd = layers.readInt(kSection, kOutputsOffAtEndKey, 0) != 0;
}

void saveOutputsOffSettings(const ProgramSettings& settings)
{
    const auto& file = settings.settingsFile;
    const auto layers = settingsLayers(settings);
    const auto save = [&file, &layers](std::string_view key, bool on) {
        // Compares with the layered value, not just the user's file. If the site's file says 1 and
        // the user switches the setting off, "0" is written to the user's file and overrides it.
        // If the user leaves it on, nothing is written, and a later change in the site's file
        // still takes effect.
        if ((layers.readInt(kSection, key, 0) != 0) != on) {
            // As every settings write: a file that may not be written stays as it is.
            (void)kubel::profile::writeString(file, kSection, key, on ? "1" : "0");
        }
    };
    save(kOutputsOffOnStopKey, settings.outputsOffOnStop);
    save(kOutputsOffAtEndKey, settings.outputsOffAtEnd);
}

void noteRescueCopy(const ProgramSettings& settings, const std::filesystem::path& copy)
{
    (void)kubel::profile::writeString(settings.settingsFile, kSection, kRescueCopyKey, copy.string());
}

std::optional<std::filesystem::path> takeRescueCopyNote(const ProgramSettings& settings)
{
    // Reads the user's file alone, not the layers: a note in the site's file could not be cleared
    // here and would come back at each start.
    const std::string copy = kubel::profile::readString(settings.settingsFile, kSection, kRescueCopyKey, "", 4096);
    if (copy.empty()) return std::nullopt;
    (void)kubel::profile::writeString(settings.settingsFile, kSection, kRescueCopyKey, "");
    std::error_code ec;
    // Checked after the note has been cleared, so a note whose file has vanished is dropped after
    // one look.
    if (!std::filesystem::is_regular_file(copy, ec)) return std::nullopt;
    return std::filesystem::path(copy);
}

std::int16_t parseCardAddress(std::string_view text, std::int16_t current)
{
    // Cut before the spaces are trimmed, so leading spaces use up some of the eight characters.
    text = text.substr(0, 8);
    // The "$" must be the very first character. " $300" counts as decimal, fails to parse and
    // keeps the current address, while "$ 300" is accepted as 768.
    const bool hex = !text.empty() && text.front() == '$';
    if (hex) {
        text.remove_prefix(1);
    }
    // std::from_chars does not skip leading spaces, so they have to go first.
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    if (text.empty()) {
        return current;
    }
    long value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, hex ? 16 : 10);
    // Requires the whole text to be used up: "12x" parses as 12 but stops before the "x", and the
    // current address stays.
    if (error != std::errc() || stop != end) {
        return current;
    }
    // A 16-bit field: decimal in its signed range, hexadecimal up to $FFFF.
    if (hex ? (value < 0 || value > 0xFFFF) : (value < -32768 || value > 32767)) {
        return current;
    }
    // Hexadecimal values above $7FFF turn negative: $9C40 becomes -25536. The same number typed as
    // decimal 40000 has already been refused by the range check.
    const auto address = static_cast<std::int16_t>(value);
    return address == 0 ? kDefaultCardAddress : address;
}

} // namespace tovk
