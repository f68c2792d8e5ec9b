/*
 * Lists the serial ports Qt finds and words port details and open failures in German for the user.
 * formatPortList combines the ports with the COM mapping its caller supplies, while
 * explainOpenFailure looks up the device's group to suggest a remedy. Failed file lookups lead to
 * fallback results instead of error reports.
 */
#include "serial/serial_port.h"

#include <QSerialPortInfo>

#include <filesystem>

#ifndef _WIN32
#include <grp.h>
#include <sys/stat.h>
#endif

namespace kubel::serial {

namespace {

// Resolving fails for a path that does not exist; the path then comes back unchanged, so the
// comparison falls back to the plain text.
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
        // Qt reports a vendor identifier only where the device supplies one, which serves here as
        // the mark of a USB adapter.
        port.usb = info.hasVendorIdentifier();
        ports.push_back(std::move(port));
    }
    return ports;
}

// The result points into `ports`, so it is valid only while that vector lives and is not changed.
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
        // The separator depends on the text gathered so far, so a missing description leaves no
        // leading comma before the manufacturer.
        for (const std::string& part : {port.description, port.manufacturer})
            if (!part.empty()) details += (details.empty() ? "" : ", ") + part;
        if (!port.serialNumber.empty())
            details += (details.empty() ? "" : ", ") + std::string("Seriennummer ") + port.serialNumber;
        text += port.path + (details.empty() ? "" : ": " + details) + "\n";
    }
    for (int number = 1; number <= 4; ++number) {
        const std::string path = comPath(number);
        std::error_code ec;
        // A path that Qt does not list, such as a pseudo-terminal, still counts as present when it
        // exists. The error code form keeps a failed check from throwing.
        const bool there = findPortAt(ports, path) || std::filesystem::exists(path, ec);
        text += "COM" + std::to_string(number) + " = " + path + (there ? "" : " (nicht vorhanden)") + "\n";
    }
    return text;
}

std::string deviceGroupName([[maybe_unused]] const std::string& path)
{
#ifndef _WIN32
    struct stat info {};
    // stat follows symbolic links, so the group is that of the device and not of a link to it.
    if (::stat(path.c_str(), &info) != 0) return {};
    // A group id without an entry in the group database gives the empty result below.
    if (const group* owner = ::getgrgid(info.st_gid)) return owner->gr_name;
#endif
    return {};
}

std::string explainOpenFailure(OpenFailure failure, const std::string& path)
{
    switch (failure) {
    case OpenFailure::PermissionDenied: {
        const std::string group = deviceGroupName(path);
        // Without a group name there is no usermod command to offer, so the text names only the
        // missing right.
        if (group.empty())
            return "Keine Berechtigung für " + path + ". Der Benutzer braucht Lese- und Schreibrecht auf das Gerät.";
        return "Keine Berechtigung für " + path + ". Abhilfe: den Benutzer in die Gruppe " + group +
               " aufnehmen (sudo usermod -aG " + group + " BENUTZER) und sich neu anmelden.";
    }
    case OpenFailure::Busy: return path + " ist belegt: ein anderes Programm benutzt die Schnittstelle gerade.";
    default: return {};
    }
}

} // namespace kubel::serial
