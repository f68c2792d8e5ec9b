#pragma once

#include "protocol/kubel_protocol.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kubel::serial {

// Why the last open of a port failed.
enum class OpenFailure {
    None,             // it opened
    Missing,          // no device at that path
    PermissionDenied, // the device exists, the user may not open it
    Busy,             // another program holds it
    Other,
};

// Line settings of the Kubel: 9600 baud, 8 data bits, no parity, 2 stop bits,
// no flow control. tovk holds DTR and RTS inactive, korvel sets both.
struct LineSettings {
    std::int32_t baudRate = kubel::protocol::kBaudRate;
    int dataBits = kubel::protocol::kDataBits;
    int stopBits = kubel::protocol::kStopBits;
    bool dtr = false;
    bool rts = false;
    std::uint32_t receiveQueueBytes = 0; // 0: the driver's own size
    std::uint32_t sendQueueBytes = 0;
};

// One serial port, used synchronously from one thread.
class SerialPort {
public:
    virtual ~SerialPort() = default;

    // Opens by device path ("/dev/ttyS0", "/dev/pts/3", "COM1") and applies the
    // settings. Setting DTR/RTS may fail on a pseudo-terminal; that is no error.
    // The device is held for this port alone: a second open of the same
    // device fails as Busy, also under another name (a symbolic link,
    // /dev/serial/by-id/…, /dev/pts/N).
    [[nodiscard]] virtual bool open(const std::string& devicePath, const LineSettings& settings) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Drop bytes received and not yet read. Costs one look at the line when
    // nothing is waiting.
    virtual void flushInput() = 0;
    virtual void flushOutput() = 0; // drop bytes queued and not yet sent

    // Hands one byte to the driver for sending at once. True when it was
    // taken within `timeoutMs` milliseconds.
    virtual bool writeByte(std::uint8_t byte, std::uint32_t timeoutMs) = 0;

    // Hands `count` bytes to the driver together (a command and its
    // argument), in one system call where the port can. True when all were
    // taken within `timeoutMs` milliseconds; bytes not taken by then are
    // not sent later. Ports without their own send them one by one.
    virtual bool writeBytes(const std::uint8_t* bytes, std::size_t count, std::uint32_t timeoutMs)
    {
        for (std::size_t i = 0; i < count; ++i)
            if (!writeByte(bytes[i], timeoutMs)) return false;
        return true;
    }

    // One received byte, waiting at most `timeoutMs` milliseconds; nullopt
    // when none came. A time-out of 0 only looks at what has arrived.
    virtual std::optional<std::uint8_t> readByte(std::uint32_t timeoutMs) = 0;

    virtual bool byteAvailable() = 0;

    // A file descriptor that becomes readable when bytes arrive, for a
    // program that waits on it together with others (poll); -1 when there
    // is none. Bytes already taken into the port's own buffer do not wake
    // it: ask byteAvailable() first.
    virtual int inputDescriptor() const { return -1; }

    // Clears the port's error state after a time-out.
    virtual void clearError() = 0;

    virtual std::string errorText() const = 0;

    // Why the last open failed. Ports that cannot tell say Other.
    virtual OpenFailure openFailure() const { return OpenFailure::Other; }

    // True once the device has gone away while open (a USB adapter pulled
    // out, the other end of a pseudo-terminal closed), until the next open.
    // A silent device on a working port is not this: it only times out.
    virtual bool lineBroken() const { return false; }
};

// One serial port present on this machine.
struct PortInfo {
    std::string path;         // "/dev/ttyUSB0"
    std::string description;  // "FT232R USB UART"
    std::string manufacturer; // "FTDI"
    std::string serialNumber; // empty when the device has none
    bool usb = false;         // a USB adapter (it has a vendor id)
};

// The serial ports present now (QSerialPortInfo underneath).
std::vector<PortInfo> listSerialPorts();

// The port of `ports` at `path`, following symbolic links on both sides
// (/dev/serial/by-id/… names the same device as /dev/ttyUSB0); nullptr if
// none.
const PortInfo* findPortAt(const std::vector<PortInfo>& ports, const std::string& path);

// Plain German explanation of a refused open, with what to do about it;
// empty for failures that need none (a missing device, unknown causes).
std::string explainOpenFailure(OpenFailure failure, const std::string& path);

// Why the port at `path` cannot be opened, in one German text that names
// the path: it does not exist, is busy, the user may not use it (and what
// to do), or it is no serial port. For every program's message about a
// port that did not open.
std::string describeOpenFailure(OpenFailure failure, const std::string& path);

// What a program asks the system about ports. The system's answers scan
// only what each question needs (`at` looks at one device, not at every
// terminal of the machine); tests put in a fixed list.
struct PortDirectory {
    std::function<std::vector<PortInfo>()> list;                        // every port present
    std::function<std::optional<PortInfo>(const std::string& path)> at; // the port at a path, if present
    std::function<std::optional<PortInfo>(const std::string& serial)> withSerialNumber; // a USB adapter
};

PortDirectory systemPortDirectory();
// Answers every question from `list`.
PortDirectory listedPortDirectory(std::function<std::vector<PortInfo>()> list);

// What --list-ports prints, one line each: every port present
// ("/dev/ttyUSB0: FT232R USB UART, FTDI, Seriennummer A10K1234"), then COM1 …
// COM4 with the device each maps to ("COM2 = /dev/ttyS1 (nicht vorhanden)").
std::string formatPortList(const std::vector<PortInfo>& ports, const std::function<std::string(int)>& comPath);

// The port of this platform (QSerialPort underneath, used synchronously: no
// event loop is needed). Create a QCoreApplication before using it, as the
// programs do; without one it still works, but Qt warns once per open that
// its socket notifiers need a QThread. On Linux the driver is asked for low
// latency where it supports that. A receive queue size of 64 bytes or more
// limits Qt's read buffer; smaller sizes leave it to the driver.
std::unique_ptr<SerialPort> makeSystemSerialPort();

// The device path of COM1 … COM4 (number 1..4): environment variable
// KUBEL_COMn first, then `configured(number)` when it returns a non-empty
// path (tovk looks in its settings file), then the platform default
// (/dev/ttyS0 … /dev/ttyS3 on Linux, "COM1" … on Windows). A KUBEL_COMn set
// to the empty text gives an empty path, which no port opens.
std::string comPortDevicePath(int number, const std::function<std::string(int)>& configured = {});

// Why comPortDevicePath(number) is empty, in German ("Die
// Umgebungsvariable KUBEL_COM1 ist leer; …"); empty when it is not.
std::string comPortPathProblem(int number);

// The part of comPortDevicePath that does not depend on the environment.
std::string platformDefaultComPath(int number);

// 1..4 when `name` is "COM1" … "COM4", its letters in any case; 0 for every
// other text ("COM5", "COM0", "COM01", " COM1"): the Kubel's programs know
// only these four ports.
int comPortNumber(std::string_view name);

} // namespace kubel::serial
