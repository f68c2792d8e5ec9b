/*
 * Lets the user save a recorder's samples as CSV and its picture as PNG or SVG, or copy either to
 * the clipboard. Saving starts with chooseTarget(), which checks the name and asks its question,
 * and goes no further when that returns an empty name. Picture bytes then go through writeBytes()
 * at once, while a CSV is handed to a CsvExport and a local event loop waits for its finished().
 * The two combo boxes hold the CSV format in use, and csvFormat() reads it back from them, so they
 * must be filled before text is made or the hint is shown.
 */
#include "tovk/instruments/ui/export_dialog.h"

#include "file/file.h"
#include "tovk/device/message_box.h"
#include "tovk/instruments/ui/csv_export.h"
#include "tovk/instruments/ui/export_file_name.h"
#include "tovk/instruments/ui/plot_area.h"
#include "tovk/resources/dialog_ids.h"

#include <QBuffer>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSvgGenerator>
#include <QVBoxLayout>

#include <cstdlib>

namespace tovk {

namespace {

// QDialog makes its push buttons auto-default, so Enter would press whichever one has the focus.
// With that off, Enter goes to the button that is made the default explicitly.
QPushButton* button(const QString& text, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

// The export asks about the name it actually writes, which may carry a
// suffix the file dialog never saw.
QString defaultChooser(QWidget* parent, const QString& caption, const QString& suggested, const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, caption, suggested, filter, nullptr, QFileDialog::DontConfirmOverwrite);
}

// The bytes are read as UTF-8, so texts passed here must be in that encoding.
QString fromStd(const std::string& text)
{
    return QString::fromStdString(text);
}

// Below this the progress dialog does not appear: a short export only
// flickers.
constexpr int kProgressDelayMs = 400;

} // namespace

// `what` is copied, but its recording reference and picture pointer, like `messages` and
// `chosenFormat`, still lead to the caller's objects, which must outlive the dialog.
// buildControls() comes last because it reads these members.
ExportDialog::ExportDialog(const RecorderExport& what, MessageBoxes& messages, QWidget* parent,
                           std::optional<CsvFormat>* chosenFormat)
    : QDialog(parent), what_(what), messages_(messages), chosenFormat_(chosenFormat), chooseFile_(defaultChooser)
{
    setObjectName(resources::templateName(resources::DialogTemplate::Export));
    setWindowTitle(QStringLiteral("Export"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    buildControls();
}

// Only the decimal mark counts, not the language: de_DE gives semicolon and comma, while de_CH,
// which writes a point, gets the default format.
CsvFormat ExportDialog::defaultFormat(const QLocale& locale)
{
    return locale.decimalPoint() == QStringLiteral(",") ? CsvFormat::german() : CsvFormat{};
}

CsvFormat ExportDialog::systemFormat()
{
    // The first variable that is set decides, and the later ones are not consulted. With LC_ALL
    // unset, LC_NUMERIC=de_DE.UTF-8 and LANG=en_US.UTF-8 the German format is chosen.
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(variable);
        // A variable that is set but empty counts as unset.
        if (!value || !*value) continue;
        const QString name = QString::fromLocal8Bit(value);
        // These names belong to no country and stand for the decimal point, also with an encoding
        // behind them as in "C.UTF-8".
        if (name == QStringLiteral("C") || name.startsWith(QStringLiteral("C.")) || name == QStringLiteral("POSIX"))
            return CsvFormat{};
        return defaultFormat(QLocale(name));
    }
    return CsvFormat{};
}

// Three separators and two decimal marks make six pairs. formatChosen() rules out comma with
// comma, so five remain, and the last branch can take semicolon with point without testing for it.
QString ExportDialog::formatDescription(CsvFormat format)
{
    QString text;
    if (format == CsvFormat::german())
        text = QStringLiteral("Für eine deutsche Tabellenkalkulation (Semikolon, Dezimalkomma)");
    else if (format == CsvFormat{})
        text = QStringLiteral("Für eine englische oder internationale Tabellenkalkulation (Komma, Dezimalpunkt)");
    else if (format.separator == '\t' && format.decimalMark == ',')
        text = QStringLiteral("Tabulator und Dezimalkomma: für eine deutsche Tabellenkalkulation");
    else if (format.separator == '\t')
        text = QStringLiteral("Tabulator und Dezimalpunkt: für eine englische oder internationale Tabellenkalkulation");
    else
        text = QStringLiteral("Semikolon und Dezimalpunkt: nicht jede Tabellenkalkulation liest das richtig");
    // The addition begins with a comma and the full stop comes last, so the sentence ends properly
    // with or without it.
    if (format == systemFormat()) text += QStringLiteral(", wie es die Spracheinstellung dieses Rechners erwartet");
    return text + QLatin1Char('.');
}

// The sample count and the enabled state of the CSV buttons are settled here once; a recording
// that grows while the dialog is open does not change them. The text itself is built from a view
// made at the moment of saving or copying.
void ExportDialog::buildControls()
{
    const Recording& recording = what_.recording;
    const std::size_t samples = recording.samples().size();
    QString count = samples == 1 ? QStringLiteral("1 Messwert") : QStringLiteral("%1 Messwerte").arg(samples);
    if (const std::string note = droppedSamplesNote(recording); !note.empty())
        count += QLatin1Char('\n') + QString::fromStdString(note);
    auto* summary = new QLabel(count, this);
    summary->setObjectName(QStringLiteral("summary"));

    auto* csvGroup = new QGroupBox(QStringLiteral(" Messwerte (CSV)"), this);
    separator_ = new QComboBox(csvGroup);
    separator_->setObjectName(QStringLiteral("separator"));
    separator_->addItem(QStringLiteral("Semikolon ;"), QChar(u';'));
    separator_->addItem(QStringLiteral("Komma ,"), QChar(u','));
    separator_->addItem(QStringLiteral("Tabulator"), QChar(u'\t'));
    decimalMark_ = new QComboBox(csvGroup);
    decimalMark_->setObjectName(QStringLiteral("decimalMark"));
    decimalMark_->addItem(QStringLiteral("Komma ,"), QChar(u','));
    decimalMark_->addItem(QStringLiteral("Punkt ."), QChar(u'.'));
    // A format the user chose earlier goes before the system's.
    const CsvFormat format = chosenFormat_ && *chosenFormat_ ? **chosenFormat_ : systemFormat();
    // findData() gives -1 for a character that is not among the entries above, which would leave
    // the box without a choice. A format passed in may therefore use only the listed separators
    // and decimal marks.
    separator_->setCurrentIndex(separator_->findData(QChar(QLatin1Char(format.separator))));
    decimalMark_->setCurrentIndex(decimalMark_->findData(QChar(QLatin1Char(format.decimalMark))));
    // activated comes only from the user, not from setCurrentIndex(). So the preselection above is
    // not stored as a choice, and the correction in formatChosen() does not call it again. The
    // flag says which box was touched.
    connect(separator_, &QComboBox::activated, this, [this] { formatChosen(true); });
    connect(decimalMark_, &QComboBox::activated, this, [this] { formatChosen(false); });
    formatHint_ = new QLabel(csvGroup);
    formatHint_->setObjectName(QStringLiteral("formatHint"));
    formatHint_->setWordWrap(true);
    formatHint_->setMinimumWidth(260);
    auto* form = new QFormLayout;
    auto* separatorLabel = new QLabel(QStringLiteral("&Trennzeichen:"), csvGroup);
    // The buddy is what the & in the label acts on: Alt+T moves the focus to the box.
    separatorLabel->setBuddy(separator_);
    auto* markLabel = new QLabel(QStringLiteral("&Dezimalzeichen:"), csvGroup);
    markLabel->setBuddy(decimalMark_);
    form->addRow(separatorLabel, separator_);
    form->addRow(markLabel, decimalMark_);
    QPushButton* saveCsv = button(QStringLiteral("Als &CSV speichern ..."), "saveCsv", csvGroup);
    QPushButton* copyCsv = button(QStringLiteral("Werte k&opieren"), "copyCsv", csvGroup);
    copyCsv->setToolTip(
        QStringLiteral("Mit Tabulatoren getrennt, so fügt jede Tabellenkalkulation sie in Spalten ein."));
    connect(saveCsv, &QPushButton::clicked, this, &ExportDialog::saveCsv);
    connect(copyCsv, &QPushButton::clicked, this, &ExportDialog::copyCsv);
    auto* dataColumn = new QVBoxLayout(csvGroup);
    dataColumn->addLayout(form);
    dataColumn->addWidget(formatHint_);
    dataColumn->addWidget(saveCsv);
    dataColumn->addWidget(copyCsv);
    saveCsv->setEnabled(!recording.empty());
    copyCsv->setEnabled(!recording.empty());

    auto* picture = new QGroupBox(QStringLiteral(" Bild"), this);
    auto* sizes = new QButtonGroup(this);
    auto* single = new QRadioButton(QStringLiteral("&Einfache Größe"), picture);
    single->setObjectName(QStringLiteral("singleSize"));
    doubleSize_ = new QRadioButton(QStringLiteral("Doppelte &Größe"), picture);
    doubleSize_->setObjectName(QStringLiteral("doubleSize"));
    sizes->addButton(single);
    sizes->addButton(doubleSize_);
    // Exactly one of the two is checked from the start, so pictureImage() need only ask
    // doubleSize_.
    single->setChecked(true);
    QPushButton* savePng = button(QStringLiteral("Als &PNG speichern ..."), "savePng", picture);
    QPushButton* saveSvg = button(QStringLiteral("Als &SVG speichern ..."), "saveSvg", picture);
    QPushButton* copyPicture = button(QStringLiteral("&Bild kopieren"), "copyPicture", picture);
    connect(savePng, &QPushButton::clicked, this, &ExportDialog::savePng);
    connect(saveSvg, &QPushButton::clicked, this, &ExportDialog::saveSvg);
    connect(copyPicture, &QPushButton::clicked, this, &ExportDialog::copyPicture);
    auto* pictureColumn = new QVBoxLayout(picture);
    pictureColumn->addWidget(single);
    pictureColumn->addWidget(doubleSize_);
    pictureColumn->addWidget(savePng);
    pictureColumn->addWidget(saveSvg);
    pictureColumn->addWidget(copyPicture);

    auto* groups = new QHBoxLayout;
    groups->addWidget(csvGroup);
    groups->addWidget(picture);
    QPushButton* close = button(QStringLiteral("Schließen"), "close", this);
    // Enter closes the dialog instead of starting an export.
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch();
    closeRow->addWidget(close);

    auto* column = new QVBoxLayout(this);
    column->addWidget(summary);
    column->addLayout(groups);
    column->addLayout(closeRow);
    // The dialog keeps to the size its layout asks for: the user cannot resize it, and it follows
    // when the format hint needs more or fewer lines.
    column->setSizeConstraint(QLayout::SetFixedSize);
    // Setting the indexes above sent no activated signal, so the first hint has to be written
    // here, after both boxes have their values.
    showFormat();
}

// A decimal comma in comma-separated cells would split every number. The
// user's choice is kept for the next export.
void ExportDialog::formatChosen(bool separatorChanged)
{
    // The box the user just touched keeps its value and the other gives way. Choosing the
    // separator "," beside the mark "," turns the mark into "."; choosing the mark "," beside the
    // separator "," turns the separator into ";". The comma is the only character in both lists,
    // so the replacement cannot clash again.
    if (csvFormat().separator == csvFormat().decimalMark) {
        if (separatorChanged)
            decimalMark_->setCurrentIndex(decimalMark_->findData(QChar(u'.')));
        else
            separator_->setCurrentIndex(separator_->findData(QChar(u';')));
    }
    // Stored after the correction, so the next dialog never starts with a clashing pair.
    if (chosenFormat_) *chosenFormat_ = csvFormat();
    showFormat();
}

void ExportDialog::showFormat()
{
    formatHint_->setText(formatDescription(csvFormat()));
}

// The entries' characters all lie in Latin-1, so the conversion to char loses nothing. The order
// of the braces is separator, then decimal mark.
CsvFormat ExportDialog::csvFormat() const
{
    return {separator_->currentData().toChar().toLatin1(), decimalMark_->currentData().toChar().toLatin1()};
}

// Made anew for each call, so it shows the recording or measurement as it stands then.
MeasurementView ExportDialog::measurementView(CsvFormat format) const
{
    MeasurementView measurement =
        what_.measurement ? what_.measurement() : plainView(what_.recording, format, what_.columns, what_.tenBit);
    // what_.measurement() is not told the format, so it is set here for both sources.
    measurement.format = format;
    return measurement;
}

// Builds the whole text in memory on the calling thread, unlike saveCsv(), which streams it from a
// worker.
std::string ExportDialog::csvText() const
{
    return measurementCsv(measurementView(csvFormat()));
}

// Both ways lay the picture out in single-size coordinates and let the painter enlarge them: a 400
// by 300 picture at double size becomes an image of 800 by 600, with its text drawn at that size
// rather than stretched. Without a plot in the drawing, what_.picture must be set.
QImage ExportDialog::pictureImage() const
{
    const int scale = doubleSize_->isChecked() ? 2 : 1;
    if (what_.drawing.plot) {
        QImage image(exportPictureSize(what_.drawing, font()) * scale, QImage::Format_RGB32);
        QPainter painter(&image);
        painter.scale(scale, scale);
        paintExportPicture(painter, what_.drawing, font(), false);
        return image;
    }
    QImage image(what_.picture->size() * scale, QImage::Format_RGB32);
    // A new QImage holds arbitrary pixels, and rendering with DrawChildren alone leaves out the
    // window background, so gaps between the children would stay undefined. The other branch needs
    // no fill, as paintExportPicture() paints its whole area white.
    image.fill(what_.picture->palette().color(QPalette::Window));
    QPainter painter(&image);
    painter.scale(scale, scale);
    what_.picture->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

QByteArray ExportDialog::svgBytes() const
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setTitle(what_.baseName);
    if (what_.drawing.plot) {
        const QSize size = exportPictureSize(what_.drawing, font());
        // Size and view box must be set before painting begins. With both equal, one unit in the
        // SVG is one pixel of the picture.
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(), size));
        QPainter painter(&svg);
        paintExportPicture(painter, what_.drawing, font(), true);
        // Ending the painter completes the SVG document, so the buffer may be read only
        // afterwards; the painter's destructor would come too late for the return value.
        painter.end();
        return buffer.data();
    }
    svg.setSize(what_.picture->size());
    svg.setViewBox(QRect(QPoint(), what_.picture->size()));
    // The plots draw their lines as lines, so the curves stay sharp at any size.
    QList<PlotArea*> plots = what_.picture->findChildren<PlotArea*>();
    // findChildren() does not include the widget it is called on, so a picture that is itself a
    // plot is added by hand.
    if (auto* plot = qobject_cast<PlotArea*>(what_.picture)) plots.append(plot);
    for (PlotArea* plot : plots) plot->setVectorPainting(true);
    QPainter painter(&svg);
    painter.fillRect(QRect(QPoint(), what_.picture->size()), what_.picture->palette().color(QPalette::Window));
    what_.picture->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    // The same plots go on painting in the window, so the mode is taken back as soon as the
    // rendering is done.
    for (PlotArea* plot : plots) plot->setVectorPainting(false);
    return buffer.data();
}

// The suffix is added before anything is checked, so the question names
// the file that is written; through a symbolic link, the file it names.
QString ExportDialog::chooseTarget(const QString& caption, const QString& suffix, const QString& filter)
{
    const QString suggested = QDir::home().filePath(what_.baseName + suffix);
    const QString chosen = chooseFile_(this, caption, suggested, filter);
    if (chosen.isEmpty()) return {};
    // The name is handled as the bytes the file system will see, because the length limit counts
    // bytes: in UTF-8 an "ü" takes two of them.
    const QString name = QFile::decodeName(QByteArray::fromStdString(
        exportFileName(QFile::encodeName(chosen).toStdString(), QFile::encodeName(suffix).toStdString())));
    if (name.isEmpty()) {
        reportFailure(chosen, QStringLiteral("Unter diesem Namen kann keine Datei gespeichert werden."));
        return {};
    }
    const std::filesystem::path path(QFile::encodeName(name).toStdString());
    // Checked before the question, so that nobody agrees to overwrite a file and only then learns
    // that it cannot be written.
    if (const auto problem = kubel::file::replaceableProblem(path); problem != kubel::file::FileWriteResult::Ok) {
        reportFailure(name, fromStd(kubel::file::fileWriteProblem(problem)));
        return {};
    }
    const QFileInfo info(name);
    QString question;
    // Links are tested first because exists() follows them: for a link to a missing file it
    // returns false, and the user would not be told that the data lands elsewhere.
    if (info.isSymLink()) {
        const QString target = QFile::decodeName(kubel::file::replacementTarget(path).string().c_str());
        // One arg() call with all three texts replaces the places in a single pass, so a file name
        // that contains "%2" is not taken for a placeholder.
        question = QStringLiteral("Datei %1\nist eine Verknüpfung auf\n%2.\n\n%3")
                       .arg(info.fileName(), target,
                            QFileInfo::exists(target) ? QStringLiteral("Diese Datei überschreiben?")
                                                      : QStringLiteral("Dort speichern?"));
    } else if (info.exists()) {
        question = QStringLiteral("Datei %1\nexistiert bereits.\n\nÜberschreiben?").arg(info.fileName());
    }
    // A new, ordinary name leaves the question empty and is accepted without a message.
    if (!question.isEmpty() && messages_.show(kTovikCaption, question.toStdString(), MessageIcon::Question,
                                              MessageButtons::OkCancel) != MessageAnswer::Ok)
        return {};
    return name;
}

void ExportDialog::reportFailure(const QString& name, const QString& why)
{
    QString text = QStringLiteral("Die Datei %1 konnte nicht geschrieben werden.").arg(name);
    if (!why.isEmpty()) text += QLatin1Char('\n') + why;
    messages_.show(kTovikCaption, text.toStdString(), MessageIcon::Stop, MessageButtons::Ok);
}

void ExportDialog::writeBytes(const QString& name, const QByteArray& bytes)
{
    // Empty bytes mean that the picture was not produced; stopping here keeps an existing file
    // from being replaced by an empty one.
    if (bytes.isEmpty()) {
        reportFailure(name, QStringLiteral("Das Bild konnte nicht erzeugt werden."));
        return;
    }
    const std::filesystem::path path(QFile::encodeName(name).toStdString());
    // The length is passed along because PNG data contains zero bytes, at which a plain C string
    // would end.
    const auto result = kubel::file::replaceFile(path, std::string_view(bytes.constData(), std::size_t(bytes.size())));
    if (result != kubel::file::FileWriteResult::Ok) reportFailure(name, fromStd(kubel::file::fileWriteProblem(result)));
}

// On a worker thread, with a progress dialog that appears once the export
// takes noticeable time; meanwhile the window repaints and the recorder
// keeps sampling, and a continuous sweep may end and be kept as a run: the
// export writes the runs and the samples of its start.
void ExportDialog::saveCsv()
{
    const QString name = chooseTarget(QStringLiteral("Messwerte speichern"), QStringLiteral(".csv"),
                                      QStringLiteral("CSV-Dateien (*.csv)"));
    if (name.isEmpty()) return;
    // Declared before the progress dialog and the event loop, so it is destroyed after them; its
    // destructor waits for the worker.
    CsvExport job({std::filesystem::path(QFile::encodeName(name).toStdString()), measurementView(csvFormat()),
                   what_.keptRun, what_.programMarks});
    // The bar counts thousandths, not rows, so that its int range fits any number of rows: 1500000
    // of 6000000 rows show as 250.
    QProgressDialog progress(QStringLiteral("Die Messwerte werden gespeichert ..."), QStringLiteral("Abbrechen"), 0,
                             1000, this);
    progress.setObjectName(QStringLiteral("exportProgress"));
    progress.setWindowTitle(QStringLiteral("Export"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(kProgressDelayMs);
    // By default the progress dialog resets and hides itself on reaching its maximum, but the
    // export is over only with finished().
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    // Cancelling does not end the wait below; the event loop still runs until the export reports
    // finished().
    connect(&progress, &QProgressDialog::canceled, &job, &CsvExport::cancel);
    connect(&job, &CsvExport::progressed, this, [&](std::size_t rows) {
        // At least 1, so that an export without rows does not divide by zero.
        const std::size_t total = std::max<std::size_t>(job.totalRows(), 1);
        progress.setValue(int(rows * 1000 / total));
        emit csvProgressed(qsizetype(rows), qsizetype(job.totalRows()));
    });
    // The dialog's own controls rest meanwhile: a second export of the
    // same file must not start under the first.
    const QList<QWidget*> controls = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // Disabling a group box also disables what is inside it, so the direct children suffice. The
    // progress dialog is one of them and must stay enabled, or its cancel button would be dead.
    for (QWidget* control : controls)
        if (control != &progress) control->setEnabled(false);
    QEventLoop wait;
    connect(&job, &CsvExport::finished, &wait, &QEventLoop::quit);
    exporting_ = true;
    job.start();
    // The export may already be finished when start() returns. Its quit() then reached a loop that
    // was not running and had no effect, so exec() would wait forever.
    if (!job.isFinished()) wait.exec();
    exporting_ = false;
    // With auto-close off, reset() does not hide the window, so hide() follows.
    progress.reset();
    progress.hide();
    // A button that was disabled on its own, as for an empty recording, stays disabled when its
    // group is enabled again.
    for (QWidget* control : controls) control->setEnabled(true);
    // The lost recording has its own explanation and is tested before the general result. A
    // cancelled export gets no message, since the user asked for it.
    if (job.recordingReplaced())
        reportFailure(name, QStringLiteral("Die Messung wurde während des Speicherns neu begonnen."));
    else if (job.result() != kubel::file::FileWriteResult::Ok &&
             job.result() != kubel::file::FileWriteResult::Cancelled)
        reportFailure(name, fromStd(kubel::file::fileWriteProblem(job.result())));
}

// Escape and the close button of the title bar both end up here. During an export they are
// ignored, also in the first moments when no progress window blocks this one yet, because
// saveCsv() is still waiting in its event loop.
void ExportDialog::reject()
{
    if (!exporting_) QDialog::reject();
}

void ExportDialog::savePng()
{
    const QString name =
        chooseTarget(QStringLiteral("Bild speichern"), QStringLiteral(".png"), QStringLiteral("PNG-Bilder (*.png)"));
    if (name.isEmpty()) return;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Encoded in memory first; if the encoder delivers nothing, `bytes` stays empty and
    // writeBytes() reports it.
    pictureImage().save(&buffer, "PNG");
    writeBytes(name, bytes);
}

void ExportDialog::saveSvg()
{
    const QString name =
        chooseTarget(QStringLiteral("Bild speichern"), QStringLiteral(".svg"), QStringLiteral("SVG-Bilder (*.svg)"));
    if (!name.isEmpty()) writeBytes(name, svgBytes());
}

// Tab-separated, which every spreadsheet pastes into columns, with the
// chosen decimal mark; without the byte order mark, which only files need.
void ExportDialog::copyCsv()
{
    // The separator box is neither read nor changed. A tab can never clash with the decimal mark,
    // whichever is chosen.
    const std::string csv = measurementCsv(measurementView({'\t', csvFormat().decimalMark}));
    QString text = QString::fromStdString(csv);
    // Removed only if it is still there, since the decoding may already have dropped it.
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    QGuiApplication::clipboard()->setText(text);
}

// The size buttons count here as well as for the PNG file.
void ExportDialog::copyPicture()
{
    QGuiApplication::clipboard()->setImage(pictureImage());
}

} // namespace tovk
