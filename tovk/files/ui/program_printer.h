#pragma once

#include <QString>

#include <string>
#include <vector>

namespace tovk {

class MessageBoxes;
class ProgramDocument;

// Where printing goes: the default printer, or a PDF file when `pdfFile`
// is set (key "PDF" of section "Drucken" in the settings file; tests).
struct PrintSettings {
    QString pdfFile;
};

// One printed line: its top on the page and its text (Windows-1252).
struct PrintedLine {
    int y = 0;
    std::string text;
};
using PrintedPage = std::vector<PrintedLine>;

// The pages of a listing: the title, the four head lines, every program
// line as "%5d %s" indented as the listing shows it (two blanks a tab),
// and "EoF". A line that takes y past `pageLength` starts a new page at its
// top. With `lineWidth` (characters of the fixed-pitch font) a longer line
// is wrapped, its further pieces under its text.
std::vector<PrintedPage> layOutListing(const ProgramDocument& document, const std::string& title, int lineHeight,
                                       int pageLength, int lineWidth = 0);

// Prints the open program with `title` as document name and title line:
// asks "%s an %s" first; "Tovik: Fehler beim Drucken!" with the reason on
// a line of its own when there is no printer or it refuses the document.
// The listing is printed in a fixed-pitch font. True when printed.
bool printProgram(const ProgramDocument& document, const QString& title, const PrintSettings& settings,
                  MessageBoxes& messages);

} // namespace tovk
