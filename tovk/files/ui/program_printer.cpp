/*
 * Lays a program out as pages of positioned text and draws them on the default printer or into a
 * PDF file. layOutListing works on plain numbers for line height, page length and width, so it
 * needs no device and yields Windows-1252 lines. printProgram confirms the target, opens the
 * painter, measures the font, has the pages laid out and draws them. The painter must be open
 * before the layout, because the measurements come from its device.
 */
#include "tovk/files/ui/program_printer.h"

#include "codepage/codepage.h"
#include "tovk/device/message_box.h"
#include "tovk/files/program_document.h"
#include "tovk/program/program_line.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cstdio>

namespace tovk {

namespace {

constexpr int kPrintPointSize = 10;

std::string oneLine(std::string text)
{
    std::replace(text.begin(), text.end(), '\r', ' ');
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

// Up to index 99999 the number and its blank take six characters, which is the indent
// layOutListing gives to wrapped pieces.
std::string numbered(int index, std::string_view line)
{
    char number[16];
    std::snprintf(number, sizeof number, "%5d ", index);
    return number + indentedLineText(line);
}

// `text` in pieces of at most `width` characters, broken after a blank
// where there is one; the pieces after the first start with `indent`
// blanks, so that they stand under the text and not under its label.
std::vector<std::string> wrapped(const std::string& text, std::size_t width, std::size_t indent)
{
    // Width 0 turns wrapping off. A width that leaves fewer than 8 characters beside the indent
    // does too: indent 14 needs at least 22. This also keeps `room` below from underflowing.
    if (width == 0 || text.size() <= width || indent + 8 > width) return {text};
    std::vector<std::string> pieces;
    std::string rest = text;
    std::size_t lead = 0; // blanks in front of `rest` on its line
    while (lead + rest.size() > width) {
        const std::size_t room = width - lead;
        // The search starts at `room` itself, so a piece may fill the line: with room 26, "Lampen,
        // die der Reihe nach" fits exactly. A word with no usable blank is cut hard, which keeps
        // the loop advancing.
        std::size_t cut = rest.rfind(' ', room);
        if (cut == std::string::npos || cut == 0) cut = room;
        pieces.push_back(std::string(lead, ' ') + rest.substr(0, cut));
        // The blanks at the break are dropped; if nothing else follows, no further piece is added.
        const std::size_t next = rest.find_first_not_of(' ', cut);
        rest = next == std::string::npos ? std::string() : rest.substr(next);
        lead = indent;
    }
    if (!rest.empty()) pieces.push_back(std::string(lead, ' ') + rest);
    return pieces;
}

QString qt(const std::string& bytes)
{
    return QString::fromStdString(kubel::codepage::windows1252ToUtf8(bytes));
}

} // namespace

std::vector<PrintedPage> layOutListing(const ProgramDocument& document, const std::string& title, int lineHeight,
                                       int pageLength, int lineWidth)
{
    std::vector<PrintedPage> pages(1);
    int y = 0;
    const std::size_t width = lineWidth > 0 ? static_cast<std::size_t>(lineWidth) : 0;
    // Each piece but the last moves y by one line, the last by `advance`, so 2 leaves a blank
    // line. No page break happens in here.
    auto put = [&](const std::string& text, std::size_t indent, int advance) {
        const std::vector<std::string> pieces = wrapped(text, width, indent);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            pages.back().push_back({y, pieces[i]});
            y += (i + 1 < pieces.size() ? 1 : advance) * lineHeight;
        }
    };
    const ProgramInfo& info = document.info();
    put(title, 0, 2);
    // The indents equal the label lengths, here 7.
    put("Name:  " + info.name, 7, 1);
    put("Typ:       " + info.type, 11, 1);
    put("Datum:        " + info.date, 14, 1);
    put("Beschreibung: " + oneLine(info.description), 14, 2);
    const auto& lines = document.program().lines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        put(numbered(static_cast<int>(i), lines[i]), 6, 1);
        if (y > pageLength) {
            pages.emplace_back();
            y = 0;
        }
    }
    put("EoF", 0, 1);
    return pages;
}

bool printProgram(const ProgramDocument& document, const QString& title, const PrintSettings& settings,
                  MessageBoxes& messages)
{
    const bool toPdf = !settings.pdfFile.isEmpty();
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    // The message, and on a line of its own what went wrong.
    auto fail = [&messages](const QString& reason) {
        messages.show(kTovikCaption, "Tovik: Fehler beim Drucken!\n" + reason.toStdString(), MessageIcon::Stop,
                      MessageButtons::Ok);
        return false;
    };
    // Checked before the question, which would have no printer to name.
    if (!toPdf && info.isNull()) return fail(QStringLiteral("Es ist kein Drucker eingerichtet."));

    const QString printerName = toPdf ? QStringLiteral("PDF-Datei") : info.printerName();
    const QString port = toPdf ? settings.pdfFile : (info.location().isEmpty() ? info.description() : info.location());
    const QString question = QStringLiteral("%1 an %2").arg(printerName, port);
    // Cancelling returns false like a failure, but without a message.
    if (messages.show("Tovik: Drucken auf", question.toStdString(), MessageIcon::Question, MessageButtons::OkCancel) !=
        MessageAnswer::Ok)
        return false;

    QPrinter printer = toPdf ? QPrinter(QPrinter::HighResolution) : QPrinter(info, QPrinter::HighResolution);
    if (toPdf) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(settings.pdfFile);
    }
    printer.setDocName(title);
    QPainter painter;
    if (!painter.begin(&printer))
        return fail(toPdf ? QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(settings.pdfFile)
                          : QStringLiteral("Der Drucker %1 nimmt den Auftrag nicht an.").arg(printerName));

    // Set after the last early return, so the restore at the end always matches it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Fixed pitch, so that the indentation of the blocks lines up.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(kPrintPointSize);
    painter.setFont(font);
    // Measured on the output device, whose units differ from the screen's.
    const QFontMetrics metrics(painter.font(), painter.device());
    // The last quarter takes the line that overruns the limit, and "EoF".
    const int pageLength = painter.device()->height() * 3 / 4;
    const int lineWidth = painter.device()->width() / std::max(1, metrics.horizontalAdvance(QLatin1Char('M')));
    const auto pages = layOutListing(document, kubel::codepage::utf8ToWindows1252(title.toStdString()),
                                     metrics.height(), pageLength, lineWidth);
    for (std::size_t p = 0; p < pages.size(); ++p) {
        // The painter already opened the first page.
        if (p > 0) printer.newPage();
        // drawText takes the baseline, hence the ascent added to the top.
        for (const PrintedLine& line : pages[p]) painter.drawText(0, line.y + metrics.ascent(), qt(line.text));
    }
    painter.end();
    QApplication::restoreOverrideCursor();
    return true;
}

} // namespace tovk
