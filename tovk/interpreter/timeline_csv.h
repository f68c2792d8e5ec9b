#pragma once

#include "tovk/interpreter/run_timeline.h"

#include <filesystem>
#include <string>

namespace tovk {

// The course of a run as CSV ("Ablauf"), the same bytes from the Ablauf
// window and from tovk-run --timeline. UTF-8 with a byte order mark (for
// spreadsheets to read the umlauts), CR LF line ends, ";" between cells
// whatever the locale, since no cell holds a decimal number:
//
//   Hinweis: Die ältesten 12 Ereignisse fehlen (Speichergrenze 500000 Ereignisse).
//   Zeit [ms];Zeile;Anweisung;Ereignis;Wert
//   0;1;Ausgang 0 = I;Zeile;3
//   2;1;Ausgang 0 = I;Ausgänge;OOOI
//   500;2;Warte 1 Sekunden;Zeile;1001
//   500;2;Warte 1 Sekunden;Warte;1000/1001
//   1002;;;Programmende;
//
// The note line comes only when the oldest events were dropped. One row per
// event, in time order:
// - Zeit [ms]: milliseconds from the start of the run, on the clock of the
//   device link and the recorders;
// - Zeile: the line's number as the run dialog shows it (0 is "PROGRAMM");
//   empty for what belongs to no line (the end of the run, outputs
//   switched off after a stop);
// - Anweisung: the line's text behind its indentation;
// - Ereignis and Wert:
//     "Zeile"        the line's length in ms (from its start to its end);
//                    empty while it runs
//     "Ausgänge"     the pattern written, "OIOI" (output 0 rightmost)
//     "A-Eingang" … "D-Eingang"   the reading, 0 … 255
//     "Eingänge"     the inputs read, as letters (input 0 rightmost; more
//                    than four only when the link returned a wider value)
//     "StartTaster"  "I" pressed, "O" not
//                    (a reading that brought no measurement, no answer in
//                    time or a broken link, has its row with an empty value)
//     "Schreibe"     the text written
//     "Warte"        commanded/actual length in ms, "2500/2503"; the actual
//                    is empty while it waits
//     "Durchlauf"    the number of the loop pass that begins
//     "Meldung"      a message of the run ("Wenn-Dann-Sonst-Fehler...")
//     "Programmende", "Gestoppt", "Verbindung unterbrochen"   the end of
//                    the run, with an empty value
// A cell holding ";", a double quote or a line break is put in double
// quotes, each double quote in it doubled.

// The byte order mark, the note (if any) and the header row.
std::string timelineCsvHeader(const RunTimeline& timeline);
std::string timelineCsvRow(const RunTimeline& timeline, const TimelineEvent& event);
std::string timelineCsv(const RunTimeline& timeline);

// The note for a timeline that lost its oldest events; empty when none.
std::string droppedEventsNote(const RunTimeline& timeline);

// The name of an event in the Ereignis column (UTF-8).
std::string timelineEventName(const TimelineEvent& event);
// The Wert cell of an event before quoting (UTF-8).
std::string timelineEventValue(const TimelineEvent& event);
// "OIOI": `value` as letters, bit 0 rightmost, at least `digits` of them.
std::string patternLetters(int value, int digits = 4);

// Writes the whole CSV so that a failed write leaves the old file as it
// was. False when the file could not be written.
[[nodiscard]] bool saveTimelineCsv(const RunTimeline& timeline, const std::filesystem::path& file);

} // namespace tovk
