/*
 * Lists the serial ports, prints them beside the COM numbers, and looks single ports up by path or
 * serial number. The lookups are handed out as the functions of a PortDirectory: one kind searches
 * a complete listing made anew for each call, the other, used on Linux, reads only the sysfs
 * entries it needs. Both kinds return copies, so a result outlives the listing it came from.
 */
#include "serial/serial_port.h"

#include <QSerialPortInfo>

#include <filesystem>
#include <fstream>

namespace kubel::serial {

namespace {

// Resolves symbolic links, so that a link to /dev/ttyUSB0 and the device itself compare equal; a
// path that cannot be resolved stands for itself.
std::string canonicalOrSame(const std::string& path)
{
    std::error_code ec;
    const std::filesystem::path canonical = std::filesystem::canonical(path, ec);
    return ec ? path : canonical.string();
}

} // namespace

std::vector<PortInfo> listSerialPorts()
{
    std::vector<PortInfo> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        PortInfo port;
        port.path = info.systemLocation().toStdString();
        port.description = info.description().toStdString();
        port.manufacturer = info.manufacturer().toStdString();
        port.serialNumber = info.serialNumber().toStdString();
        port.usb = info.hasVendorIdentifier();
        ports.push_back(std::move(port));
    }
    return ports;
}

// The result points into `ports` and is valid only while that vector lives unchanged; nullptr when
// no port matches.
const PortInfo* findPortAt(const std::vector<PortInfo>& ports, const std::string& path)
{
    const std::string wanted = canonicalOrSame(path);
    for (const PortInfo& port : ports) {
        if (port.path == path || canonicalOrSame(port.path) == wanted) return &port;
    }
    return nullptr;
}

std::string formatPortList(const std::vector<PortInfo>& ports, const std::function<std::string(int)>& comPath)
{
    std::string text;
    if (ports.empty()) text += "Keine seriellen Schnittstellen gefunden.\n";
    for (const PortInfo& port : ports) {
        std::string details;
        // Empty parts take no separator with them: a description "Adapter", no manufacturer and
        // serial number 42 give ": Adapter, Seriennummer 42".
        for (const std::string& part : {port.description, port.manufacturer})
            if (!part.empty()) details += (details.empty() ? "" : ", ") + part;
        if (!port.serialNumber.empty())
            details += (details.empty() ? "" : ", ") + std::string("Seriennummer ") + port.serialNumber;
        text += port.path + (details.empty() ? "" : ": " + details) + "\n";
    }
    for (int number = 1; number <= 4; ++number) {
        const std::string path = comPath(number);
        std::error_code ec;
        // A device may exist without being listed, such as a pseudo-terminal, so the file system
        // is asked too; with the error code, a failed check counts as absent and does not throw.
        const bool there = findPortAt(ports, path) || std::filesystem::exists(path, ec);
        text += "COM" + std::to_string(number) + " = " + path + (there ? "" : " (nicht vorhanden)") + "\n";
    }
    return text;
}

namespace {

#ifdef __linux__
// The line end is dropped, which the comparison of serial numbers relies on; a file that cannot be
// read gives an empty string.
std::string firstLineOf(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// The port at `path` from its entry under /sys/class/tty alone; a USB
// adapter's vendor, product and serial number sit in the USB device above
// the tty in the device tree.
std::optional<PortInfo> sysfsPortAt(const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // The entry in sysfs goes by the device's real name, so a link is followed first; port.path
    // still keeps the path as it was asked for.
    const fs::path device = fs::canonical(path, ec);
    if (ec) return std::nullopt;
    PortInfo port;
    port.path = path;
    const fs::path entry = fs::path("/sys/class/tty") / device.filename() / "device";
    // "device" is itself a link; only its resolved target has the real device tree as parents for
    // the climb below.
    fs::path node = fs::canonical(entry, ec);
    if (ec) return port; // a pseudo-terminal, or no tty at all: nothing more to know
    for (; !node.empty() && node != node.root_path(); node = node.parent_path()) {
        // From .../1-2/1-2:1.0/ttyUSB0 the climb passes the interface 1-2:1.0 and stops at 1-2,
        // the adapter. Going on would reach the hub above it, which has an idVendor of its own.
        if (!fs::exists(node / "idVendor", ec)) continue;
        port.usb = true;
        port.serialNumber = firstLineOf(node / "serial");
        port.manufacturer = firstLineOf(node / "manufacturer");
        port.description = firstLineOf(node / "product");
        break;
    }
    return port;
}

// USB adapters are ttyUSB* and ttyACM*; only those entries are looked into.
std::optional<PortInfo> sysfsPortWithSerialNumber(const std::string& serial)
{
    std::error_code ec;
    // If the directory cannot be opened, the iterator starts at its end and the search finds
    // nothing.
    for (const auto& entry : std::filesystem::directory_iterator("/sys/class/tty", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("ttyUSB", 0) != 0 && name.rfind("ttyACM", 0) != 0) continue;
        if (auto port = sysfsPortAt("/dev/" + name); port && port->usb && port->serialNumber == serial) return port;
    }
    return std::nullopt;
}
#endif

std::optional<PortInfo> listedPortAt(const std::vector<PortInfo>& ports, const std::string& path)
{
    // Copied because the callers below pass a temporary list, which is gone once the lookup
    // returns.
    if (const PortInfo* port = findPortAt(ports, path)) return *port;
    return std::nullopt;
}

// An empty number matches nothing; otherwise the first port without a serial number would be taken
// for the one wanted.
std::optional<PortInfo> listedPortWithSerialNumber(const std::vector<PortInfo>& ports, const std::string& serial)
{
    for (const PortInfo& port : ports)
        if (!serial.empty() && port.serialNumber == serial) return port;
    return std::nullopt;
}

} // namespace

// Each function holds its own copy of `list` and calls it on every lookup, so ports plugged in or
// removed meanwhile are seen.
PortDirectory listedPortDirectory(std::function<std::vector<PortInfo>()> list)
{
    PortDirectory directory;
    directory.list = list;
    directory.at = [list](const std::string& path) { return listedPortAt(list(), path); };
    directory.withSerialNumber = [list](const std::string& serial) {
        return listedPortWithSerialNumber(list(), serial);
    };
    return directory;
}

PortDirectory systemPortDirectory()
{
#ifdef __linux__
    PortDirectory directory;
    directory.list = listSerialPorts;
    // Unlike a search of the listing, this also answers for an existing path that no listing
    // holds, with nothing but the path filled in.
    directory.at = sysfsPortAt;
    directory.withSerialNumber = sysfsPortWithSerialNumber;
    return directory;
#else
    return listedPortDirectory(listSerialPorts);
#endif
}

} // namespace kubel::serial
