/*
 * Turns one typed console line into a change of the simulated inputs and a one-line German answer.
 * Setting commands write straight into the DeviceInputs that the machine reads when it computes a
 * reply, so replies already queued keep their old byte. A refused line returns before anything is
 * written. The cable commands and quit leave the machine alone and only hand the caller a flag to
 * act on.
 */
#include "console_commands.h"

#include "sim_options.h"

#include <sstream>

namespace kubel::sim {

// `nowUs` matters only while the curves run; otherwise the stored analog values are shown.
std::string statusLine(const KubelMachine& machine, std::int64_t nowUs)
{
    const DeviceInputs& in = machine.inputs();
    std::string text = "Zustand:";
    for (int channel = 1; channel <= 4; ++channel)
        text += std::string(" ") + char('A' + channel - 1) + "=" + std::to_string(machine.analogValue(channel, nowUs));
    text += " Eingänge=" + formatBinary4(in.digital);
    text += std::string(" StartTaster=") + (in.startPressed ? "gedrückt" : "losgelassen");
    text += std::string(" Kurven=") + (in.sine ? "ein" : "aus");
    // The pattern has no value until the PC first sets the outputs, so "----" differs from a
    // received "0000", and it outlives a lost link.
    text += " Ausgänge=" + (machine.outputs() ? formatBinary4(*machine.outputs()) : std::string("----"));
    if (machine.transferOpen()) text += " Download=läuft";
    return text;
}

ConsoleReply runConsoleCommand(const std::string& line, KubelMachine& machine, std::int64_t nowUs)
{
    std::istringstream words(line);
    std::string command, argument, extra;
    // Missing words stay empty, which the checks below rely on; a third word is enough to refuse
    // the line.
    words >> command >> argument >> extra;
    // The cast keeps bytes above 127, as in UTF-8 umlauts, from reaching tolower as negative
    // values, which is undefined. Only the command is lowered here, not its argument.
    for (char& c : command) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    DeviceInputs& in = machine.inputs();
    auto error = [](const std::string& text) { return ConsoleReply{"Fehler: " + text}; };
    if (!extra.empty()) return error("zu viele Angaben: \"" + line + "\"");

    if (command.size() == 1 && command[0] >= 'a' && command[0] <= 'd') {
        const auto value = parseNumber(argument, 255);
        if (!value) return error("Wert 0 bis 255 erwartet: \"" + line + "\"");
        // "C 120" arrives as 'c', writes index 2 and answers "C 120"; the machine reads the same
        // slot as channel 3.
        in.analog[command[0] - 'a'] = static_cast<std::uint8_t>(*value);
        std::string text = std::string(1, char(command[0] - 'a' + 'A')) + " " + std::to_string(*value);
        // While the curves run, analogValue ignores the stored value, but it is kept for later.
        if (in.sine) text += " (gilt erst nach \"sine off\"; bis dahin laufen die Kurven)";
        return {text};
    }
    if (command == "inputs") {
        const auto value = parseNumber(argument, 15);
        if (!value) return error("Wert 0 bis 15 erwartet: \"" + line + "\"");
        // 5 sets inputs 0 and 2 and is echoed as "0101 5", highest input first.
        in.digital = static_cast<std::uint8_t>(*value);
        return {"Eingänge " + formatBinary4(in.digital) + " " + std::to_string(*value)};
    }
    if (command == "start") {
        const auto pressed = parseSwitch(argument, "pressed", "released");
        if (!pressed) return error("start 1 oder start 0 erwartet: \"" + line + "\"");
        in.startPressed = *pressed;
        return {std::string("StartTaster ") + (in.startPressed ? "gedrückt" : "losgelassen")};
    }
    if (command == "sine") {
        const auto on = parseSwitch(argument, "on", "off");
        if (!on) return error("sine on oder sine off erwartet: \"" + line + "\"");
        in.sine = *on;
        return {std::string("Kurven ") + (in.sine ? "ein" : "aus")};
    }
    // With an argument, these four words fall through to the unknown-command error.
    if (command == "status" && argument.empty()) return {statusLine(machine, nowUs)};
    if (command == "unplug" && argument.empty()) return {"", false, ConsoleReply::Cable::Unplug};
    if (command == "plug" && argument.empty()) return {"", false, ConsoleReply::Cable::Plug};
    if (command == "quit" && argument.empty()) return {"Ende", true};
    // A blank line is no error: it gets an empty answer, so this test must precede the final
    // return.
    if (command.empty()) return {""};
    return error("unbekannter Befehl: \"" + line +
                 "\" (a N, b N, c N, d N, inputs N, start 1|0, sine on|off, status, unplug, plug, quit)");
}

} // namespace kubel::sim
