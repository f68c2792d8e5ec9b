#include "codepage/codepage.h"
#include "serial/serial_port.h"

#include <cstdlib>

namespace kubel::serial {

std::string platformDefaultComPath(int number)
{
    if (number < 1) return {};
#ifdef _WIN32
    return "COM" + std::to_string(number);
#else
    return "/dev/ttyS" + std::to_string(number - 1);
#endif
}

namespace {

std::string variableName(int number)
{
    return "KUBEL_COM" + std::to_string(number);
}

// The variable's value; nullptr when it is not set or names no COM port.
const char* environmentPath(int number)
{
    if (number < 1 || number > 4) return nullptr;
    return std::getenv(variableName(number).c_str());
}

} // namespace

std::string comPortDevicePath(int number, const std::function<std::string(int)>& configured)
{
    // A variable set to nothing is a mistake, not a wish for the default:
    // /dev/ttyS0 is a console on many machines.
    if (const char* fromEnvironment = environmentPath(number)) return fromEnvironment;
    if (configured) {
        if (std::string path = configured(number); !path.empty()) return path;
    }
    return platformDefaultComPath(number);
}

std::string comPortPathProblem(int number)
{
    const char* fromEnvironment = environmentPath(number);
    if (!fromEnvironment || *fromEnvironment) return {};
    const std::string variable = variableName(number);
    return "Die Umgebungsvariable " + variable + " ist leer; sie muss das Gerät nennen (etwa " + variable +
           "=/dev/ttyUSB0) oder darf nicht gesetzt sein.";
}

int comPortNumber(std::string_view name)
{
    // The length test rejects "COM01" and makes reading name[3] below valid.
    if (name.size() != 4 || kubel::codepage::asciiUpper(name.substr(0, 3)) != "COM") return 0;
    return name[3] >= '1' && name[3] <= '4' ? name[3] - '0' : 0;
}

} // namespace kubel::serial
