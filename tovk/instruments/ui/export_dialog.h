#pragma once

#include "tovk/instruments/ui/csv_export.h"
#include "tovk/instruments/ui/export_picture.h"
#include "tovk/measurement/csv_writer.h"
#include "tovk/measurement/measurement_csv.h"

#include <QDialog>
#include <QImage>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLocale;
class QRadioButton;

namespace tovk {

class MessageBoxes;

// What a recorder hands its export dialog: the samples kept beside its
// picture, the columns they fill, and what the exported picture shows.
struct RecorderExport {
    const Recording& recording;
    CsvColumns columns;
    bool tenBit = false;
    // The picture as the window shows it; drawn as such when `drawing` has
    // no plot.
    QWidget* picture = nullptr;
    QString baseName; // suggested file name without suffix
    ExportPicture drawing;
    // When set, the CSV is this measurement (runs, sensor units, fits in its
    // head) instead of the plain recording; the dialog's format applies.
    std::function<MeasurementView()> measurement = {};
    // With columns.programMarks: the "Programm" cell of each row.
    ProgramMarkCell programMarks = {};
    // Where a sweep went that was kept as a run while its export ran.
    CsvExport::KeptRunFinder keptRun = {};
};

// Saves a recorder's data as CSV and its picture as PNG (at the size shown
// or twice that) or SVG, or copies either to the clipboard. The CSV is
// written on a worker thread with a progress dialog that can cancel. Every
// file is written through a temporary file and renamed, so a failed or
// cancelled write leaves any old file as it was; before an existing file is
// replaced, the user is asked about the name that is actually written.
class ExportDialog : public QDialog {
    Q_OBJECT

public:
    // Asks for the name of a file to save; empty when the user cancelled.
    // It need not ask before overwriting: the dialog asks itself.
    using FileChooser = std::function<QString(QWidget* parent, const QString& caption, const QString& suggested,
                                              const QString& filter)>;

    // `chosenFormat`, when given, keeps the separator and decimal mark the
    // user chose for the next export; empty: the system's.
    ExportDialog(const RecorderExport& what, MessageBoxes& messages, QWidget* parent,
                 std::optional<CsvFormat>* chosenFormat = nullptr);

    void setFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }

    CsvFormat csvFormat() const;
    std::string csvText() const;
    QImage pictureImage() const; // at the chosen scale
    QByteArray svgBytes() const;

    // ";" and "," where the locale writes a decimal comma, "," and "."
    // otherwise.
    static CsvFormat defaultFormat(const QLocale& locale);
    // From the system's numeric locale (LC_ALL, LC_NUMERIC, LANG), not from
    // the program's German locale for its texts.
    static CsvFormat systemFormat();
    // The format in a teacher's words, for the dialog.
    static QString formatDescription(CsvFormat format);

    // Not while a CSV is being written: its progress window cancels it.
    void reject() override;

signals:
    // Rows of the CSV written so far, of `total`.
    void csvProgressed(qsizetype rows, qsizetype total);

private:
    void buildControls();
    void formatChosen(bool separatorChanged);
    void showFormat();
    void saveCsv();
    void savePng();
    void saveSvg();
    void copyCsv();
    void copyPicture();
    // The name to write under, after asking about an existing file; empty
    // when the user cancelled or the name cannot be written.
    QString chooseTarget(const QString& caption, const QString& suffix, const QString& filter);
    void reportFailure(const QString& name, const QString& why);
    // What the CSV holds, in `format`.
    MeasurementView measurementView(CsvFormat format) const;
    void writeBytes(const QString& name, const QByteArray& bytes);

    RecorderExport what_;
    MessageBoxes& messages_;
    std::optional<CsvFormat>* chosenFormat_;
    FileChooser chooseFile_;
    QComboBox* separator_ = nullptr;
    QComboBox* decimalMark_ = nullptr;
    QLabel* formatHint_ = nullptr;
    QRadioButton* doubleSize_ = nullptr;
    bool exporting_ = false;
};

} // namespace tovk
