/*
 * Resolves COM port numbers to device paths and parses COM names. A lookup falls through to the
 * next source whenever the current one yields nothing or an empty string.
 */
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

std::string comPortDevicePath(int number, const std::function<std::string(int)>& configured)
{
    // Other numbers skip only the environment: 5 still reaches `configured` and then the default,
    // /dev/ttyS4 off Windows.
    if (number >= 1 && number <= 4) {
        const std::string variable = "KUBEL_COM" + std::to_string(number);
        if (const char* fromEnvironment = std::getenv(variable.c_str()); fromEnvironment && *fromEnvironment)
            return fromEnvironment;
    }
    if (configured) {
        if (std::string path = configured(number); !path.empty()) return path;
    }
    return platformDefaultComPath(number);
}

int comPortNumber(std::string_view name)
{
    // The length test rejects "COM01" and makes reading name[3] below valid.
    if (name.size() != 4 || kubel::codepage::asciiUpper(name.substr(0, 3)) != "COM") return 0;
    return name[3] >= '1' && name[3] <= '4' ? name[3] - '0' : 0;
}

} // namespace kubel::serial
