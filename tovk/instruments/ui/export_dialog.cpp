#include "tovk/instruments/ui/export_dialog.h"

#include "file/file.h"
#include "tovk/device/message_box.h"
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
#include <QPushButton>
#include <QRadioButton>
#include <QSvgGenerator>
#include <QVBoxLayout>

namespace tovk {

namespace {

QPushButton* button(const QString& text, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

QString defaultChooser(QWidget* parent, const QString& caption, const QString& suggested, const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, caption, suggested, filter);
}

} // namespace

ExportDialog::ExportDialog(const RecorderExport& what, MessageBoxes& messages, QWidget* parent)
    : QDialog(parent), what_(what), messages_(messages), chooseFile_(defaultChooser)
{
    setObjectName(resources::templateName(resources::DialogTemplate::Export));
    setWindowTitle(QStringLiteral("Export"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    buildControls();
}

CsvFormat ExportDialog::defaultFormat(const QLocale& locale)
{
    return locale.language() == QLocale::German ? CsvFormat::german() : CsvFormat{};
}

void ExportDialog::buildControls()
{
    const Recording& recording = what_.recording;
    const std::size_t samples = recording.samples().size();
    QString count = samples == 1 ? QStringLiteral("1 Messwert") : QStringLiteral("%1 Messwerte").arg(samples);
    if (const std::string note = droppedSamplesNote(recording); !note.empty())
        count += QLatin1Char('\n') + QString::fromStdString(note);
    auto* summary = new QLabel(count, this);
    summary->setObjectName(QStringLiteral("summary"));

    auto* data = new QGroupBox(QStringLiteral(" Messwerte (CSV)"), this);
    separator_ = new QComboBox(data);
    separator_->setObjectName(QStringLiteral("separator"));
    separator_->addItem(QStringLiteral("Semikolon ;"), QChar(';'));
    separator_->addItem(QStringLiteral("Komma ,"), QChar(','));
    separator_->addItem(QStringLiteral("Tabulator"), QChar('\t'));
    decimalMark_ = new QComboBox(data);
    decimalMark_->setObjectName(QStringLiteral("decimalMark"));
    decimalMark_->addItem(QStringLiteral("Komma ,"), QChar(','));
    decimalMark_->addItem(QStringLiteral("Punkt ."), QChar('.'));
    const CsvFormat format = defaultFormat(QLocale());
    separator_->setCurrentIndex(separator_->findData(QChar(format.separator)));
    decimalMark_->setCurrentIndex(decimalMark_->findData(QChar(format.decimalMark)));
    connect(separator_, &QComboBox::activated, this, [this] { keepSeparatorApartFromDecimalMark(true); });
    connect(decimalMark_, &QComboBox::activated, this, [this] { keepSeparatorApartFromDecimalMark(false); });
    auto* form = new QFormLayout;
    auto* separatorLabel = new QLabel(QStringLiteral("&Trennzeichen:"), data);
    separatorLabel->setBuddy(separator_);
    auto* markLabel = new QLabel(QStringLiteral("&Dezimalzeichen:"), data);
    markLabel->setBuddy(decimalMark_);
    form->addRow(separatorLabel, separator_);
    form->addRow(markLabel, decimalMark_);
    QPushButton* saveCsv = button(QStringLiteral("Als &CSV speichern ..."), "saveCsv", data);
    QPushButton* copyCsv = button(QStringLiteral("CSV k&opieren"), "copyCsv", data);
    connect(saveCsv, &QPushButton::clicked, this, &ExportDialog::saveCsv);
    connect(copyCsv, &QPushButton::clicked, this, &ExportDialog::copyCsv);
    auto* dataColumn = new QVBoxLayout(data);
    dataColumn->addLayout(form);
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
    groups->addWidget(data);
    groups->addWidget(picture);
    QPushButton* close = button(QStringLiteral("Schließen"), "close", this);
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch();
    closeRow->addWidget(close);

    auto* column = new QVBoxLayout(this);
    column->addWidget(summary);
    column->addLayout(groups);
    column->addLayout(closeRow);
    column->setSizeConstraint(QLayout::SetFixedSize);
}

// A decimal comma in comma-separated cells would split every number.
void ExportDialog::keepSeparatorApartFromDecimalMark(bool separatorChanged)
{
    if (csvFormat().separator != csvFormat().decimalMark) return;
    if (separatorChanged)
        decimalMark_->setCurrentIndex(decimalMark_->findData(QChar('.')));
    else
        separator_->setCurrentIndex(separator_->findData(QChar(';')));
}

CsvFormat ExportDialog::csvFormat() const
{
    return {separator_->currentData().toChar().toLatin1(), decimalMark_->currentData().toChar().toLatin1()};
}

std::string ExportDialog::csvText() const
{
    if (what_.measurement) {
        MeasurementView measurement = what_.measurement();
        measurement.format = csvFormat();
        return measurementCsv(measurement);
    }
    return recordingCsv(what_.recording, csvFormat(), what_.columns, what_.tenBit);
}

QImage ExportDialog::pictureImage() const
{
    const int scale = doubleSize_->isChecked() ? 2 : 1;
    QImage image(what_.picture->size() * scale, QImage::Format_RGB32);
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
    svg.setSize(what_.picture->size());
    svg.setViewBox(QRect(QPoint(), what_.picture->size()));
    svg.setTitle(what_.baseName);
    // The plots draw their lines as lines, so the curves stay sharp at any size.
    QList<PlotArea*> plots = what_.picture->findChildren<PlotArea*>();
    if (auto* plot = qobject_cast<PlotArea*>(what_.picture)) plots.append(plot);
    for (PlotArea* plot : plots) plot->setVectorPainting(true);
    QPainter painter(&svg);
    painter.fillRect(QRect(QPoint(), what_.picture->size()), what_.picture->palette().color(QPalette::Window));
    what_.picture->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    for (PlotArea* plot : plots) plot->setVectorPainting(false);
    return buffer.data();
}

void ExportDialog::save(const QString& caption, const QString& suffix, const QString& filter,
                        const std::function<QByteArray()>& bytes)
{
    const QString suggested = QDir::home().filePath(what_.baseName + suffix);
    QString name = chooseFile_(this, caption, suggested, filter);
    if (name.isEmpty()) return;
    if (QFileInfo(name).suffix().isEmpty()) name += suffix;
    const QByteArray content = bytes();
    const std::filesystem::path path(QFile::encodeName(name).toStdString());
    if (content.isEmpty() || !kubel::file::writeFileReplacing(path, content.toStdString())) {
        const QString text = QStringLiteral("Die Datei %1 konnte nicht geschrieben werden.").arg(name);
        messages_.show(kTovikCaption, text.toStdString(), MessageIcon::Stop, MessageButtons::Ok);
    }
}

void ExportDialog::saveCsv()
{
    save(QStringLiteral("Messwerte speichern"), QStringLiteral(".csv"), QStringLiteral("CSV-Dateien (*.csv)"),
         [this] { return QByteArray::fromStdString(csvText()); });
}

void ExportDialog::savePng()
{
    save(QStringLiteral("Bild speichern"), QStringLiteral(".png"), QStringLiteral("PNG-Bilder (*.png)"), [this] {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        pictureImage().save(&buffer, "PNG");
        return bytes;
    });
}

void ExportDialog::saveSvg()
{
    save(QStringLiteral("Bild speichern"), QStringLiteral(".svg"), QStringLiteral("SVG-Bilder (*.svg)"),
         [this] { return svgBytes(); });
}

// The clipboard gets the text without the byte order mark, which only
// files need.
void ExportDialog::copyCsv()
{
    QString text = QString::fromStdString(csvText());
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    QGuiApplication::clipboard()->setText(text);
}

void ExportDialog::copyPicture()
{
    QGuiApplication::clipboard()->setImage(pictureImage());
}

} // namespace tovk
