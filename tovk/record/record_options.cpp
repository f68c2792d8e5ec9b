/*
 * Turns the argument list of tovk-record into a RecordOptions value, checking each value as it is
 * read. Small parsers for numbers and input lists give back an empty result for bad text, and the
 * option loop turns that into a German message. The first message is kept in `error`. The options
 * are returned even then, partly filled, so the caller must test `error` before it uses another
 * field. inputNames goes the other way, from input numbers back to letters for messages.
 */
#include "tovk/record/record_options.h"

#include "codepage/codepage.h"
#include "tovk/batch/option_arguments.h"
#include "tovk/measurement/link_budget.h"

#include <algorithm>
#include <charconv>

namespace tovk {

// main prints this to standard output for help and to standard error after a bad command line. The
// defaults named in it repeat the initial values in RecordOptions, so the two must change
// together.
const char* const kRecordUsage =
    "Aufruf: tovk-record [--simulate | --port COM1..COM4] [--inputs A,B,C,D,E]\n"
    "                    [--interval MS | --rate HZ] [--seconds N]\n"
    "                    [--output DATEI.csv | -] [--overwrite] [--decimal-comma]\n"
    "                    [--settings DATEI]\n"
    "\n"
    "Zeichnet die Eingänge des Kubel als CSV auf, eine Zeile je Messung.\n"
    "  --inputs      Eingänge A bis D, E für die Digitaleingänge als Zahl (Vorgabe A,B,C,D)\n"
    "  --interval    Millisekunden von Messung zu Messung\n"
    "  --rate        Messungen je Sekunde (Vorgabe: so schnell wie die Leitung erlaubt)\n"
    "  --seconds     Dauer in Sekunden (Vorgabe: bis Strg-C)\n"
    "  --output      CSV-Datei, - für die Standardausgabe (Vorgabe)\n"
    "  --overwrite   eine vorhandene CSV-Datei ersetzen (sonst bleibt sie, wie sie ist)\n"
    "  --decimal-comma  Semikolon und Dezimalkomma, wie deutsche Tabellen sie lesen\n"
    "  --version, --help\n";

namespace {

// "72.7" or, as the program writes rates, "72,7".
std::optional<double> positiveNumber(std::string text)
{
    // A comma counts as the decimal mark only when there is no point: "72,7" becomes 72.7, while
    // "1,000.5" keeps its comma and is refused below because parsing stops there.
    if (const auto comma = text.find(','); comma != std::string::npos && text.find('.') == std::string::npos)
        text[comma] = '.';
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing text such as "10ms". from_chars also reads "nan" and "inf":
    // the negated comparison catches the first, since NaN > 0 is false, and the upper limit
    // catches the second.
    if (ec != std::errc() || end != text.data() + text.size() || !(value > 0) || value > 1e9) return std::nullopt;
    return value;
}

// The clock counts milliseconds in 32 bits, about 49 days.
constexpr unsigned kLongestSeconds = 4'000'000;

std::optional<unsigned> seconds(const std::string& text)
{
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The limit keeps the later conversion to milliseconds within 32 unsigned bits: 4,000,000 s
    // are 4,000,000,000 ms, below 4,294,967,295. A minus sign fails already in from_chars, which
    // takes none for an unsigned type.
    if (ec != std::errc() || end != text.data() + text.size() || value == 0 || value > kLongestSeconds)
        return std::nullopt;
    return value;
}

// "a,B,e" → {0, 1, kInputE}; empty when a name is unknown or repeated.
std::vector<int> inputList(const std::string& text)
{
    std::vector<int> inputs;
    std::size_t from = 0;
    for (;;) {
        const std::size_t comma = text.find(',', from);
        const std::string name = text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        // Empty names end here too: an empty text, "A,,B" and the trailing comma of "A," each
        // yield a name of size 0.
        if (name.size() != 1) return {};
        const char letter = kubel::codepage::asciiUpper(name[0]);
        if (letter < 'A' || letter > 'E') return {};
        const int input = letter - 'A';
        // Compared after the change to upper case, so "a,A" is a repetition.
        if (std::find(inputs.begin(), inputs.end(), input) != inputs.end()) return {};
        inputs.push_back(input);
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    std::sort(inputs.begin(), inputs.end()); // the columns keep the order A … E
    return inputs;
}

} // namespace

std::string inputNames(const std::vector<int>& inputs)
{
    std::string names;
    for (int input : inputs) {
        // The separator goes before each name but the first: {0, 4} gives "A,E".
        if (!names.empty()) names += ',';
        names += static_cast<char>('A' + input);
    }
    return names;
}

RecordOptions parseRecordOptions(const std::vector<std::string>& arguments)
{
    RecordOptions options;
    bool linkChosen = false;
    bool paceChosen = false;
    // Later mistakes do not replace the first message.
    const auto fail = [&options](std::string text) {
        if (options.error.empty()) options.error = std::move(text);
    };
    // One flag serves both options of a pair, so giving the same option twice fails as well:
    // --rate 5 --rate 10 is refused just like --rate 5 --interval 200.
    const auto once = [&](bool& chosen, const char* names) {
        if (chosen) fail(std::string("Nur eine der Angaben ") + names + " ist erlaubt.");
        chosen = true;
    };

    // The argument reader gets the same fail, so what it reports also lands in options.error under
    // the first-message rule.
    OptionArguments args(arguments, fail);
    while (args.next()) {
        const std::string& arg = args.name();
        const auto value = [&args] { return args.value(); };
        const bool takesNoValue = arg == "--simulate" || arg == "--decimal-comma" || arg == "--overwrite";
        // Tested ahead of the branches, so that a value attached to a plain switch is refused
        // instead of silently dropped.
        if (takesNoValue && args.hasInlineValue()) {
            fail("Zu " + arg + " gehört kein Wert.");
        } else if (arg == "--simulate") {
            once(linkChosen, "--simulate und --port");
            options.link = RecordOptions::Link::Simulation;
        } else if (arg == "--port") {
            once(linkChosen, "--simulate und --port");
            options.link = RecordOptions::Link::Port;
            if (const auto v = value()) {
                if (const auto port = portValue(*v))
                    options.port = *port;
                else
                    fail("Unbekannte Schnittstelle " + *v + " (COM1 bis COM4).");
            }
        } else if (arg == "--inputs") {
            if (const auto v = value()) {
                options.inputs = inputList(*v);
                if (options.inputs.empty())
                    fail("Zu --inputs gehören die Eingänge A bis E, je einmal, durch Kommas getrennt, nicht " + *v +
                         ".");
            }
        } else if (arg == "--interval" || arg == "--rate") {
            once(paceChosen, "--interval und --rate");
            if (const auto v = value()) {
                const auto number = positiveNumber(*v);
                if (!number)
                    fail("Zu " + arg + " gehört eine Zahl größer als 0, nicht " + *v + ".");
                else if (arg == "--interval")
                    options.intervalMs = *number;
                else {
                    options.rateHz = *number;
                    // Both ways of giving the pace end in intervalMs, which the budget check and
                    // the plan read: --rate 20 becomes 1000 / 20 = 50 ms. rateHz only keeps the
                    // number as it was given.
                    options.intervalMs = 1000.0 / *number;
                }
            }
        } else if (arg == "--seconds") {
            if (const auto v = value()) {
                // After a bad value this is empty, which otherwise means recording until Ctrl-C;
                // only the error text set below tells the two apart.
                options.seconds = seconds(*v);
                if (!options.seconds)
                    fail("Zu --seconds gehört eine ganze Zahl von 1 bis " + std::to_string(kLongestSeconds) +
                         ", nicht " + *v + ".");
            }
        } else if (arg == "--output") {
            if (const auto v = value()) {
                if (v->empty()) fail("Zu --output gehört ein Dateiname oder -.");
                options.output = *v;
            }
        } else if (arg == "--overwrite") {
            options.overwrite = true;
        } else if (arg == "--decimal-comma") {
            options.decimalComma = true;
        } else if (arg == "--settings") {
            // Left empty without this option, and main then keeps the settings file that
            // makeProgramSettings chose.
            if (const auto v = value()) options.settingsFile = *v;
        } else {
            fail("Unbekannte Angabe " + arg + ".");
        }
    }
    return options;
}

} // namespace tovk
