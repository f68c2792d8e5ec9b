#include "tovk/app/command_line.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

// tovk's command line from any bytes: the arguments are the pieces between
// NUL bytes, read as the local 8-bit text the system hands a program. The
// answer is always one of its four; a start names a port only in the form
// COM1 … COM4, never together with --simulate; a refusal always says why.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The help text names the program, which needs the application.
    static std::unique_ptr<QCoreApplication> app = std::make_unique<QCoreApplication>(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QStringList arguments{QStringLiteral("tovk")};
    QByteArray piece;
    for (std::size_t i = 0; i <= size; ++i) {
        if (i == size || data[i] == 0) {
            arguments << QString::fromLocal8Bit(piece);
            piece.clear();
        } else {
            piece += static_cast<char>(data[i]);
        }
    }
    const QStringList kept = tovk::withoutQtOptions(arguments);
    if (kept.isEmpty() || kept.first() != QLatin1String("tovk") || kept.size() > arguments.size()) std::abort();
    const tovk::CommandLine line = tovk::readCommandLine(kept);
    switch (line.action) {
    case tovk::CommandLine::Action::Refuse:
    case tovk::CommandLine::Action::Help:
        if (line.message.isEmpty()) std::abort();
        break;
    case tovk::CommandLine::Action::Start:
    case tovk::CommandLine::Action::ListPorts:
    case tovk::CommandLine::Action::CheckLink: {
        const QString& port = line.options.port;
        if (!port.isEmpty() &&
            (port.size() != 4 || !port.startsWith(QLatin1String("COM")) || port[3] < u'1' || port[3] > u'4'))
            std::abort();
        if (!port.isEmpty() && line.options.simulate) std::abort();
        break;
    }
    }
    return 0;
}
