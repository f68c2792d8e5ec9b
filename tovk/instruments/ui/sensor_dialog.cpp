/*
 * Builds the dialog that edits a name, a unit and a linear conversion from volts for four analog
 * inputs, and reads the edited values back. The widgets hold the state: the constructor fills them
 * from the units passed in, takePoints() overwrites one row's factor and offset, and units() makes
 * a fresh set from what the fields hold. Nothing is written back to the caller's units, so the
 * caller has to ask units() for the result. rows_ and the entries of pointsInput_ share one index,
 * 0 for A to 3 for D.
 */
#include "tovk/instruments/ui/sensor_dialog.h"

#include "tovk/device/message_box.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tovk {

namespace {
// Range and decimals come before the value, because setValue() clamps and rounds to the limits in
// force: with a spin box's defaults of 0 to 99.99 and two decimals, an offset of -0.125 would be
// stored as 0. The German locale makes the decimal mark a comma.
QDoubleSpinBox* numberBox(QWidget* parent, const QString& name, double value)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setLocale(QLocale(QLocale::German, QLocale::Germany));
    box->setRange(-1e9, 1e9);
    box->setDecimals(6);
    box->setValue(value);
    box->setAccessibleName(name);
    return box;
}
} // namespace

SensorDialog::SensorDialog(const SensorUnits& units, MessageBoxes& messages, QWidget* parent)
    : QDialog(parent), messages_(messages)
{
    setWindowTitle(QStringLiteral("Sensoren"));
    setObjectName(QStringLiteral("sensorDialog"));
    auto* grid = new QGridLayout;
    const char* const titles[] = {"Eingang", "Name", "Einheit", "Faktor", "Versatz"};
    for (int c = 0; c < 5; ++c) grid->addWidget(new QLabel(QString::fromUtf8(titles[c]), this), 0, c);
    for (int i = 0; i < 4; ++i) {
        const QString input(QChar(QLatin1Char(char('A' + i))));
        Row& row = rows_[i];
        auto* label = new QLabel(QStringLiteral("&%1-Eingang").arg(input), this);
        row.name = new QLineEdit(QString::fromStdString(units[i].name), this);
        row.name->setObjectName(QStringLiteral("name%1").arg(input));
        row.name->setAccessibleName(QStringLiteral("Name %1").arg(input));
        row.name->setPlaceholderText(QStringLiteral("Spannung"));
        // The buddy gives the label's & a target: Alt+A moves the focus to the name field of input
        // A.
        label->setBuddy(row.name);
        row.unit = new QLineEdit(QString::fromStdString(units[i].unit), this);
        row.unit->setObjectName(QStringLiteral("unit%1").arg(input));
        row.unit->setAccessibleName(QStringLiteral("Einheit %1").arg(input));
        row.factor = numberBox(this, QStringLiteral("Faktor %1").arg(input), units[i].factor);
        row.factor->setObjectName(QStringLiteral("factor%1").arg(input));
        row.offset = numberBox(this, QStringLiteral("Versatz %1").arg(input), units[i].offset);
        row.offset->setObjectName(QStringLiteral("offset%1").arg(input));
        grid->addWidget(label, i + 1, 0);
        grid->addWidget(row.name, i + 1, 1);
        grid->addWidget(row.unit, i + 1, 2);
        grid->addWidget(row.factor, i + 1, 3);
        grid->addWidget(row.offset, i + 1, 4);
    }
    auto* formula = new QLabel(QStringLiteral("Wert = Faktor · Spannung [V] + Versatz"), this);

    auto* points = new QGroupBox(QStringLiteral(" Aus zwei Messpunkten:"), this);
    auto* pointGrid = new QGridLayout(points);
    pointsInput_ = new QComboBox(points);
    pointsInput_->setObjectName(QStringLiteral("pointsInput"));
    pointsInput_->setAccessibleName(QStringLiteral("Eingang der Messpunkte"));
    pointsInput_->addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});
    const char* const pointTitles[] = {"U1 [V]", "Wert 1", "U2 [V]", "Wert 2"};
    // The preset points describe a line from 0 V as 0 to 2.5 V as 100, which makes the factor (100
    // - 0) / (2.5 - 0) = 40 and the offset 0.
    const double pointValues[] = {0, 0, 2.5, 100};
    pointGrid->addWidget(new QLabel(QStringLiteral("Eingang"), points), 0, 0);
    pointGrid->addWidget(pointsInput_, 1, 0);
    for (int p = 0; p < 4; ++p) {
        points_[p] = numberBox(points, QString::fromUtf8(pointTitles[p]), pointValues[p]);
        points_[p]->setObjectName(QStringLiteral("point%1").arg(p + 1));
        pointGrid->addWidget(new QLabel(QString::fromUtf8(pointTitles[p]), points), 0, p + 1);
        pointGrid->addWidget(points_[p], 1, p + 1);
    }
    auto* compute = new QPushButton(QStringLiteral("Be&rechnen"), points);
    compute->setObjectName(QStringLiteral("computeFromPoints"));
    // Push buttons in a dialog are auto-default, so without this Enter in a field could press this
    // button instead of OK and overwrite a row.
    compute->setAutoDefault(false);
    connect(compute, &QPushButton::clicked, this, &SensorDialog::computeFromPoints);
    pointGrid->addWidget(compute, 1, 5);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* column = new QVBoxLayout(this);
    column->addLayout(grid);
    column->addWidget(formula);
    column->addWidget(points);
    column->addWidget(buttons);
}

// Only factor and offset are taken from the result, so name and unit are passed empty and the row
// keeps its own. On false the row is unchanged. The fields round to six decimals: 0 V as 0 and 3 V
// as 1 leave the factor 0.333333. `input` indexes rows_ and must be 0..3.
bool SensorDialog::takePoints(int input, double volts1, double value1, double volts2, double value2)
{
    const auto unit = SensorUnit::throughPoints({}, {}, volts1, value1, volts2, value2);
    if (!unit) return false;
    rows_[input].factor->setValue(unit->factor);
    rows_[input].offset->setValue(unit->offset);
    return true;
}

void SensorDialog::computeFromPoints()
{
    if (!takePoints(pointsInput_->currentIndex(), points_[0]->value(), points_[1]->value(), points_[2]->value(),
                    points_[3]->value()))
        messages_.show(kTovikCaption, "Die beiden Messpunkte brauchen verschiedene Spannungen.",
                       MessageIcon::Exclamation, MessageButtons::Ok);
}

SensorUnits SensorDialog::units() const
{
    SensorUnits units;
    for (int i = 0; i < 4; ++i) {
        const Row& row = rows_[i];
        SensorUnit& unit = units[i];
        unit.name = row.name->text().trimmed().toStdString();
        unit.unit = row.unit->text().trimmed().toStdString();
        // Appended, not assigned: GCC 12 at -O3 warns wrongly (-Wrestrict)
        // on assigning a literal to a string that may be empty.
        if (unit.unit.empty()) unit.unit.push_back('V');
        // A factor of 0 would turn every voltage into the offset alone, so it is read as 1.
        unit.factor = row.factor->value() != 0 ? row.factor->value() : 1;
        unit.offset = row.offset->value();
    }
    return units;
}

} // namespace tovk
