/*
 * Turns a recorded run into semicolon-separated text. timelineCsv puts the header first and
 * appends one row per kept event, in the order the timeline holds them, and saveTimelineCsv hands
 * that text to the file writer. An event's kind picks its name and its value in two parallel
 * switches, so a new kind needs a case in both. Program texts arrive as Windows-1252 and are
 * converted to UTF-8 before quoting.
 */
#include "tovk/interpreter/timeline_csv.h"

#include "codepage/codepage.h"
#include "file/file.h"

namespace tovk {

namespace {

using Kind = TimelineEvent::Kind;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kLineEnd = "\r\n";
constexpr char kSeparator = ';';

std::string cell(std::string_view text)
{
    if (text.find_first_of(";\"\r\n") == std::string_view::npos) return std::string(text);
    std::string quoted = "\"";
    for (const char c : text) {
        // The extra quote goes in ahead of the character itself: sagt "ja" comes out as "sagt
        // ""ja""".
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string utf8(std::string_view bytes)
{
    return kubel::codepage::windows1252ToUtf8(bytes);
}

} // namespace

std::string patternLetters(int value, int digits)
{
    // Unsigned, so the shifts bring in zeros. A negative value would come out as 32 letters, which
    // is why the inputs case in timelineEventValue tests for it first.
    const unsigned bits = static_cast<unsigned>(value);
    // Widens until no set bit is left above: 0x81 starts at 4 and goes on to 8 letters. The test
    // against 32 comes first because shifting a 32-bit value by 32 is undefined.
    int count = digits;
    while (count < 32 && (bits >> count) != 0) ++count;
    std::string letters;
    for (int bit = count - 1; bit >= 0; --bit) letters += ((bits >> bit) & 1u) ? 'I' : 'O';
    return letters;
}

std::string timelineEventName(const TimelineEvent& event)
{
    switch (event.kind) {
    case Kind::Line: return "Zeile";
    case Kind::Outputs: return "Ausgänge";
    // Channels count from 1, so channel 1 adds 0 to 'A'.
    case Kind::Analog: return std::string(1, static_cast<char>('A' + event.channel - 1)) + "-Eingang";
    case Kind::Inputs: return "Eingänge";
    case Kind::StartButton: return "StartTaster";
    case Kind::Write: return "Schreibe";
    case Kind::Wait: return "Warte";
    case Kind::Pass: return "Durchlauf";
    case Kind::Message: return "Meldung";
    case Kind::ProgramEnd: return "Programmende";
    case Kind::Stopped: return "Gestoppt";
    case Kind::LinkLost: return "Verbindung unterbrochen";
    }
    // Without a default label a compiler can warn about a kind that has no case.
    return {};
}

std::string timelineEventValue(const TimelineEvent& event)
{
    switch (event.kind) {
    case Kind::Line: return event.open ? std::string() : std::to_string(event.length());
    case Kind::Outputs: return patternLetters(event.value);
    // Negative means nothing was measured; the empty cell keeps that apart from a real 0.
    case Kind::Inputs: return event.value < 0 ? std::string() : patternLetters(event.value);
    case Kind::StartButton: return event.value < 0 ? std::string() : event.value == 1 ? "I" : "O";
    case Kind::Analog: return event.value < 0 ? std::string() : std::to_string(event.value);
    case Kind::Pass: return std::to_string(event.value);
    case Kind::Write:
    case Kind::Message: return utf8(event.text);
    case Kind::Wait:
        return std::to_string(event.value) + "/" + (event.open ? std::string() : std::to_string(event.length()));
    case Kind::ProgramEnd:
    case Kind::Stopped:
    case Kind::LinkLost: return {};
    }
    return {};
}

std::string droppedEventsNote(const RunTimeline& timeline)
{
    if (timeline.dropped() == 0) return {};
    return "Hinweis: Die ältesten " + std::to_string(timeline.dropped()) + " Ereignisse fehlen (Speichergrenze " +
           std::to_string(timeline.bound()) + " Ereignisse).";
}

std::string timelineCsvHeader(const RunTimeline& timeline)
{
    std::string text(kByteOrderMark);
    // The byte order mark must be the very first bytes, so the note goes behind it.
    if (const auto note = droppedEventsNote(timeline); !note.empty()) text += cell(note) + std::string(kLineEnd);
    return text + "Zeit [ms];Zeile;Anweisung;Ereignis;Wert" + std::string(kLineEnd);
}

std::string timelineCsvRow(const RunTimeline& timeline, const TimelineEvent& event)
{
    std::string row = std::to_string(event.ms);
    row += kSeparator;
    // A negative line leaves the cell empty, but its separator is still written, so the row keeps
    // five columns: "1904;;;Programmende;".
    if (event.line >= 0) row += std::to_string(event.line);
    row += kSeparator;
    row += cell(utf8(timeline.lineText(event.line)));
    row += kSeparator;
    row += cell(timelineEventName(event));
    row += kSeparator;
    row += cell(timelineEventValue(event));
    return row + std::string(kLineEnd);
}

std::string timelineCsv(const RunTimeline& timeline)
{
    std::string text = timelineCsvHeader(timeline);
    for (const TimelineEvent& event : timeline.events()) text += timelineCsvRow(timeline, event);
    return text;
}

bool saveTimelineCsv(const RunTimeline& timeline, const std::filesystem::path& file)
{
    return kubel::file::writeFileReplacing(file, timelineCsv(timeline));
}

} // namespace tovk
