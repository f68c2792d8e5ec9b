#pragma once

#include "tovk/measurement/csv_writer.h"
#include "tovk/measurement/measurement_csv.h"

#include <QDialog>
#include <QImage>

#include <functional>

class QComboBox;
class QLabel;
class QLocale;
class QRadioButton;

namespace tovk {

class MessageBoxes;

// What a recorder hands its export dialog: the samples kept beside its
// picture, the columns they fill, and the widget that shows the picture
// with its axis labels.
struct RecorderExport {
    const Recording& recording;
    CsvColumns columns;
    bool tenBit = false;
    QWidget* picture = nullptr;
    QString baseName; // suggested file name without suffix
    // When set, the CSV is this measurement (runs, sensor units, fits in its
    // head) instead of the plain recording; the dialog's format applies.
    std::function<MeasurementView()> measurement = {};
};

// Saves a recorder's data as CSV and its picture as PNG (at the size shown
// or twice that) or SVG, or copies either to the clipboard. Every file is
// written through a temporary file and renamed, so a failed write leaves
// any old file as it was.
class ExportDialog : public QDialog {
    Q_OBJECT

public:
    // Asks for the name of a file to save; empty when the user cancelled.
    using FileChooser = std::function<QString(QWidget* parent, const QString& caption, const QString& suggested,
                                              const QString& filter)>;

    ExportDialog(const RecorderExport& what, MessageBoxes& messages, QWidget* parent);

    void setFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }

    CsvFormat csvFormat() const;
    std::string csvText() const;
    QImage pictureImage() const; // at the chosen scale
    QByteArray svgBytes() const;

    // ";" and "," under a German locale, "," and "." otherwise.
    static CsvFormat defaultFormat(const QLocale& locale);

private:
    void buildControls();
    void keepSeparatorApartFromDecimalMark(bool separatorChanged);
    void saveCsv();
    void savePng();
    void saveSvg();
    void copyCsv();
    void copyPicture();
    // Asks for a file name and writes `bytes` to it.
    void save(const QString& caption, const QString& suffix, const QString& filter,
              const std::function<QByteArray()>& bytes);

    RecorderExport what_;
    MessageBoxes& messages_;
    FileChooser chooseFile_;
    QComboBox* separator_ = nullptr;
    QComboBox* decimalMark_ = nullptr;
    QRadioButton* doubleSize_ = nullptr;
};

} // namespace tovk
