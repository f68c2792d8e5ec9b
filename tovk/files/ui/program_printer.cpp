#include "tovk/files/ui/program_printer.h"

#include "codepage/codepage.h"
#include "tovk/files/program_document.h"
#include "tovk/shell/message_box.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cstdio>

namespace tovk {

namespace {

std::string oneLine(std::string text)
{
    std::replace(text.begin(), text.end(), '\r', ' ');
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

std::string numbered(int index, std::string line)
{
    std::replace(line.begin(), line.end(), '\t', ' ');
    char number[16];
    std::snprintf(number, sizeof number, "%5d ", index);
    return number + line;
}

QString qt(const std::string& bytes)
{
    return QString::fromStdString(kubel::codepage::windows1252ToUtf8(bytes));
}

} // namespace

std::vector<PrintedPage> layOutListing(const ProgramDocument& document, const std::string& title,
                                       int lineHeight, int pageLength)
{
    std::vector<PrintedPage> pages(1);
    int y = 0;
    auto put = [&](std::string text, int advance) {
        pages.back().push_back({y, std::move(text)});
        y += advance * lineHeight;
    };
    const ProgramInfo& info = document.info();
    put(title, 2);
    put("Name:  " + info.name, 1);
    put("Typ:       " + info.type, 1);
    put("Datum:        " + info.date, 1);
    put("Beschreibung: " + oneLine(info.description), 2);
    const auto& lines = document.program().lines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        put(numbered(static_cast<int>(i), lines[i]), 1);
        if (y > pageLength) {
            pages.emplace_back();
            y = 0;
        }
    }
    put("EoF", 1);
    return pages;
}

bool printProgram(const ProgramDocument& document, const QString& title, const PrintSettings& settings,
                  MessageBoxes& messages)
{
    const bool toPdf = !settings.pdfFile.isEmpty();
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    auto fail = [&messages] {
        messages.show(kTovikCaption, "Tovik: Fehler beim Drucken!", MessageIcon::Stop, MessageButtons::Ok);
        return false;
    };
    if (!toPdf && info.isNull())
        return fail();

    const QString printerName = toPdf ? QStringLiteral("PDF-Datei") : info.printerName();
    const QString port = toPdf ? settings.pdfFile
                               : (info.location().isEmpty() ? info.description() : info.location());
    const QString question = QStringLiteral("%1 an %2").arg(printerName, port);
    if (messages.show("Tovik: Drucken auf", question.toStdString(), MessageIcon::Question,
                      MessageButtons::OkCancel) != MessageAnswer::Ok)
        return false;

    QPrinter printer = toPdf ? QPrinter(QPrinter::HighResolution) : QPrinter(info, QPrinter::HighResolution);
    if (toPdf) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(settings.pdfFile);
    }
    printer.setDocName(title);
    QPainter painter;
    if (!painter.begin(&printer))
        return fail();

    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QFontMetrics metrics(painter.font(), painter.device());
    const int pageLength = painter.device()->height() * 3 / 4;
    const auto pages = layOutListing(document, kubel::codepage::utf8ToWindows1252(title.toStdString()),
                                     metrics.height(), pageLength);
    for (std::size_t p = 0; p < pages.size(); ++p) {
        if (p > 0)
            printer.newPage();
        for (const PrintedLine& line : pages[p])
            painter.drawText(0, line.y + metrics.ascent(), qt(line.text));
    }
    painter.end();
    QApplication::restoreOverrideCursor();
    return true;
}

} // namespace tovk
