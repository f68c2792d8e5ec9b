/*
 * Turns the command-line arguments into a SimOptions value or a single German error text, and
 * holds the help text. parseOptions() goes through the arguments once from left to right, fetches
 * a value where an option needs one and hands it to the small parsers above it. The first error
 * ends the run, and the options gathered so far are dropped with it. Numbers share one parser with
 * a limit set by the caller, so the narrowing casts to a byte that follow it cannot lose bits.
 */
#include "sim_options.h"

#include <cctype>
#include <set>

namespace kubel::sim {

// Reads digit by digit in the base that the prefix selects. Signs, spaces and trailing text are
// refused because they are no digits; leading zeros are fine, so "007" gives 7.
std::optional<int> parseNumber(const std::string& text, int maximum)
{
    int base = 10;
    std::size_t i = 0;
    // A prefix counts only with something after it. A bare "0x" stays decimal and fails at the
    // "x".
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'b' || text[1] == 'B'))
        base = 2, i = 2;
    else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        base = 16, i = 2;
    // Reached by the empty text, which would otherwise pass as 0.
    if (i >= text.size()) return std::nullopt;
    long value = 0;
    for (; i < text.size(); ++i) {
        // The cast to unsigned char is needed: tolower() is undefined for negative values, which
        // bytes above 127 can be where char is signed.
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
        // 99 lies above each base, so the one test below refuses foreign characters and digits too
        // large for the base alike: "12a" fails because a is 10, and "0b2" because 2 is not below
        // 2.
        int digit = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : 99;
        if (digit >= base) return std::nullopt;
        value = value * base + digit;
        // Tested after each digit, not at the end, so a long row of digits stops before it can
        // overflow. With maximum 255, "256" runs through 2 and 25 and fails at 256.
        if (value > maximum) return std::nullopt;
    }
    return int(value);
}

// The words must match exactly, also in case: "Pressed" gives nullopt.
std::optional<bool> parseSwitch(const std::string& text, std::string_view onWord, std::string_view offWord)
{
    if (text == "1" || text == onWord) return true;
    if (text == "0" || text == offWord) return false;
    return std::nullopt;
}

namespace {

// Gives the index into the analog inputs, 0 to 3, for one letter in either case: "A" and "a" give
// 0, "D" gives 3.
std::optional<int> channelOf(const std::string& name)
{
    if (name.size() != 1) return std::nullopt;
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    if (c < 'a' || c > 'd') return std::nullopt;
    return c - 'a';
}

// "A=100,B=200"
bool parseAnalogList(const std::string& list, DeviceInputs& inputs, std::string& error)
{
    std::size_t start = 0;
    // The <= is on purpose: an empty list, or one ending in a comma, still yields one empty item,
    // which is then refused. "A=100,B=200" has 11 characters; start goes 0, 6, 12 and the loop
    // ends.
    while (start <= list.size()) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        const std::string item = list.substr(start, comma - start);
        const std::size_t equals = item.find('=');
        const auto channel = channelOf(item.substr(0, equals));
        // Without "=" the whole item was taken as the channel name, so "A" alone finds its channel
        // but has no value and is refused.
        const auto value = equals == std::string::npos ? std::nullopt : parseNumber(item.substr(equals + 1), 255);
        if (!channel || !value) {
            error = "Ungültige Angabe bei --analog: \"" + item + "\" (erwartet z. B. A=100,B=200; Werte 0 bis 255)";
            return false;
        }
        // Written at once, also when a later item fails; parseOptions() then throws the whole set
        // away. A channel named twice in the list keeps the last value.
        inputs.analog[*channel] = static_cast<std::uint8_t>(*value);
        start = comma + 1;
    }
    return true;
}

// --a, --b, --c, --d: one analog input.
bool isChannelOption(const std::string& name)
{
    // The length is tested first, so exactly one character is left for channelOf().
    return name.size() == 3 && name.rfind("--", 0) == 0 && channelOf(name.substr(2));
}

// Has to name the options that call value() in parseOptions(): the check for options given twice
// relies on it, and one left out here could be repeated unnoticed.
bool takesValue(const std::string& name)
{
    return name == "--analog" || name == "--inputs" || name == "--start" || name == "--link" || name == "--trace" ||
           isChannelOption(name);
}

} // namespace

ParseResult parseOptions(const std::vector<std::string>& args)
{
    SimOptions options;
    auto fail = [](std::string text) { return ParseResult{std::nullopt, std::move(text)}; };
    std::set<std::string> given; // the options with a value met so far
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        // Cut at the first "=" only, so "--analog=A=100" leaves "A=100" as the value. Arguments
        // without the leading "--" are not cut.
        if (const auto equals = name.find('='); name.rfind("--", 0) == 0 && equals != std::string::npos) {
            inlineValue = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        // May move i on to the next argument, so that the loop does not read the value as an
        // option. Call it once per option; a second call could swallow another argument.
        auto value = [&]() -> std::optional<std::string> {
            if (inlineValue) return inlineValue;
            if (i + 1 < args.size()) return args[++i];
            return std::nullopt;
        };
        auto missing = [&] { return fail("Die Option " + name + " braucht einen Wert."); };
        // Given twice, an option would silently lose one of its values.
        if (takesValue(name) && !given.insert(name).second)
            return fail("Die Option " + name + " darf nur einmal angegeben werden.");

        // Only sets a flag. Parsing goes on, so a wrong option after --help is still an error.
        if (name == "--help" || name == "-h") {
            options.help = true;
        } else if (name == "--baud-pacing") {
            options.machine.baudPacing = true;
        } else if (name == "--silent") {
            options.machine.silent = true;
        } else if (name == "--sine") {
            options.inputs.sine = true;
        } else if (name == "--analog") {
            auto v = value();
            if (!v) return missing();
            std::string error;
            if (!parseAnalogList(*v, options.inputs, error)) return fail(error);
        } else if (isChannelOption(name)) {
            auto v = value();
            if (!v) return missing();
            auto number = parseNumber(*v, 255);
            if (!number) return fail("Ungültiger Wert bei " + name + ": \"" + *v + "\" (0 bis 255)");
            // channelOf() is not tested here because isChannelOption() has already found a channel
            // for this name.
            options.inputs.analog[*channelOf(name.substr(2))] = static_cast<std::uint8_t>(*number);
        } else if (name == "--inputs") {
            auto v = value();
            if (!v) return missing();
            // Four inputs, one bit for each: 15 is 0b1111.
            auto number = parseNumber(*v, 15);
            if (!number) return fail("Ungültiger Wert bei --inputs: \"" + *v + "\" (0 bis 15, auch 0b1010)");
            options.inputs.digital = static_cast<std::uint8_t>(*number);
        } else if (name == "--start") {
            auto v = value();
            if (!v) return missing();
            const auto pressed = parseSwitch(*v, "pressed", "released");
            if (!pressed) return fail("Ungültiger Wert bei --start: \"" + *v + "\" (pressed oder released)");
            options.inputs.startPressed = *pressed;
        } else if (name == "--link" || name == "--trace") {
            auto v = value();
            // An empty path, as in "--link=", is refused too; in the simulator an empty linkPath
            // means that no link is wanted.
            if (!v || v->empty()) return fail("Die Option " + name + " braucht einen Pfad.");
            (name == "--link" ? options.linkPath : options.tracePath) = *v;
        } else {
            // Shows args[i] and not name, which has lost its "=..." part. No value was fetched on
            // this path, so i still points at the option.
            return fail("Unbekannte Option: \"" + args[i] + "\" (--help zeigt alle Optionen)");
        }
    }
    return ParseResult{std::move(options), {}};
}

// A string literal: it lives as long as the program and the caller must not free it. Ranges and
// option names are written out by hand, so a change in parseOptions() needs one here.
const char* usageText()
{
    // The time per byte follows from the line settings: one start, eight data and two stop bits
    // make 11, and 11 / 9600 s is about 1.146 ms.
    return "Aufruf: kubel-sim [Optionen]\n"
           "\n"
           "Simuliert einen Kubel an einem Pseudo-Terminal. Die erste Zeile der Ausgabe\n"
           "ist der Pfad des Terminals; Programme öffnen ihn wie eine serielle Schnittstelle,\n"
           "z. B. mit KUBEL_COM1=<Pfad> tovk.\n"
           "\n"
           "Optionen:\n"
           "  --link PFAD          zusätzlich einen symbolischen Link PFAD auf das Terminal\n"
           "                       anlegen (ein alter Link wird ersetzt, eine Datei nie);\n"
           "                       er wird beim Beenden wieder entfernt\n"
           "  --analog A=100,B=200 Werte der Analogeingänge A bis D (0 bis 255)\n"
           "  --a N, --b N, --c N, --d N\n"
           "                       Wert eines einzelnen Analogeingangs\n"
           "  --inputs N           Digitaleingänge 0 bis 3 als Zahl 0 bis 15 (auch 0b1010)\n"
           "  --start pressed|released\n"
           "                       StartTaster gedrückt oder nicht (Vorgabe: released)\n"
           "  --sine               Analogeingänge als Sinus- und Kosinuskurven wie in der\n"
           "                       eingebauten Simulation\n"
           "  --baud-pacing        jedes Byte braucht seine Zeit auf der Leitung\n"
           "                       (11 Bit bei 9600 Baud, etwa 1,15 ms), auch beim Empfang\n"
           "  --silent             ein ausgeschalteter Kubel: nie eine Antwort\n"
           "  --trace DATEI        jedes Byte als Zeile in DATEI: Millisekunden seit dem Start,\n"
           "                       \"<-\" empfangen oder \"->\" gesendet, hexadezimal und dezimal\n"
           "  --version            die Version zeigen\n"
           "  --help               diese Hilfe\n"
           "\n"
           "Befehle auf der Standardeingabe, einer je Zeile:\n"
           "  a 120, b 0, c 255, d 7   Analogeingang setzen\n"
           "  inputs 5                 Digitaleingänge setzen (auch 0b0101)\n"
           "  start 1 | start 0        StartTaster drücken oder loslassen\n"
           "  sine on | sine off       Kurven an den Analogeingängen ein- oder ausschalten\n"
           "  status                   alle Werte zeigen\n"
           "  unplug                   Kabel abziehen: das Terminal wird geschlossen, der Link\n"
           "                           entfernt (wie ein abgezogener USB-Adapter)\n"
           "  plug                     wieder einstecken: ein neues Terminal hinter demselben\n"
           "                           Link; gemeldet als \"eingesteckt <Pfad>\"\n"
           "  quit                     beenden\n"
           "\n"
           "Jede Änderung der Ausgänge wird als Zeile \"Ausgänge <binär> <dezimal>\" gemeldet,\n"
           "jede beendete Übertragung (Download) mit ihren Bytes hexadezimal.\n"
           "Antworten kommen nie früher, als ein echter Kubel sie senden könnte. Was\n"
           "ankommt, während der Simulator angehalten ist, bleibt unbeantwortet, wie bei\n"
           "einem Kubel, der nicht zuhört.\n"
           "\n"
           "Ende: 0 nach quit, Strg-C, SIGTERM oder SIGHUP, 1 wenn das Terminal, der Link\n"
           "oder die Protokolldatei nicht angelegt werden kann, 64 bei einem falschen\n"
           "Aufruf (unbekannte oder doppelte Option, fehlender oder falscher Wert).\n"
           "\n"
           "Beispiel, in zwei Terminals:\n"
           "  kubel-sim --link /tmp/kubel --sine\n"
           "  KUBEL_COM1=/tmp/kubel tovk --port COM1\n"
           "Ebenso KUBEL_COM1=/tmp/kubel tovk-run --port COM1 PROGRAMM.TVK, oder korvel,\n"
           "das ohne Parameter COM1 benutzt.\n";
}

} // namespace kubel::sim
