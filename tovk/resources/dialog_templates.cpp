/*
 * Fills two dialogs, the settings and the program info, with Qt widgets laid out in code. Small
 * helpers build one group box each, and the two build functions stack these into the dialog's
 * layout and add the buttons. Controls get their numeric id as objectName, by which other code can
 * find them. No signal is connected and no radio button is checked here, so that is left to the
 * caller. The widgets belong to the dialog through their parents and are deleted with it.
 */
#include "tovk/resources/dialog_templates.h"

#include "tovk/device/settings_dialog_model.h"
#include "tovk/resources/dialog_ids.h"
#include "tovk/resources/pictures.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tovk::resources {

namespace {

QString id(int number)
{
    return QString::number(number);
}

// Returns the widget with its own type, so that a control can be created, named and added to a
// layout in one expression.
template <typename T>
T* named(T* widget, int number)
{
    widget->setObjectName(id(number));
    return widget;
}

// The text takes the disabled colour while the label itself stays enabled. The labels of all four
// ports share one objectName, so a search by it finds several.
QLabel* deviceLabel(const QString& device, QWidget* parent)
{
    auto* label = new QLabel(device, parent);
    label->setObjectName(QStringLiteral("device"));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Disabled, QPalette::WindowText));
    label->setPalette(palette);
    return label;
}

QGroupBox* portGroup(QDialog& dialog, const std::array<QString, 4>& devices)
{
    auto* group = new QGroupBox(QStringLiteral(" Anschluß:"), &dialog);
    auto* grid = new QGridLayout(group);
    for (int i = 0; i < 4; ++i) {
        // Needs the ids of the four ports in a row: i = 2 gives COM3 with kRadioCom1 + 2. The
        // ampersand makes the digit the shortcut key.
        grid->addWidget(named(new QRadioButton(QStringLiteral("COM&%1").arg(i + 1), group), comtree::kRadioCom1 + i), i,
                        0);
        grid->addWidget(deviceLabel(devices[std::size_t(i)], group), i, 1);
    }
    // Radio buttons with the same parent exclude one another, so the card and the simulation join
    // the four ports without a QButtonGroup.
    grid->addWidget(named(new QRadioButton(QStringLiteral("&Karte"), group), comtree::kRadioCard), 4, 0);
    auto* address = named(new QLineEdit(QStringLiteral("$300"), group), comtree::kEditAddress);
    address->setMaxLength(16);
    address->setMaximumWidth(90);
    grid->addWidget(address, 4, 1);
    auto* simulation = named(new QRadioButton(QStringLiteral("&Simulation"), group), comtree::kRadioSimulation);
    grid->addWidget(simulation, 5, 0);
    grid->setColumnStretch(1, 1);
    return group;
}

QGroupBox* noticeGroup(QDialog& dialog)
{
    auto* group = new QGroupBox(QStringLiteral(" Hinweis:"), &dialog);
    auto* layout = new QVBoxLayout(group);
    for (const char* text :
         {"Die Hardware ist mit dem Computer über nebenstehenden Anschluß verbunden.",
          "Wird als Anschluß Simulation gewählt, so kann auch ohne Hardware etwas experimentiert werden."}) {
        auto* label = new QLabel(QString::fromUtf8(text), group);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    // Takes up the spare height, which keeps the texts at the top.
    layout->addStretch();
    group->setMinimumWidth(230);
    return group;
}

QGroupBox* formatGroup(QDialog& dialog)
{
    auto* group = new QGroupBox(QStringLiteral(" Schreibformat:"), &dialog);
    auto* grid = new QGridLayout(group);
    const char* labels[] = {"Schreibe Zahl", "Schreibe Eingänge", "Schreibe A/B-Eingang"};
    for (int row = 0; row < 3; ++row) {
        grid->addWidget(new QLabel(QString::fromUtf8(labels[row]), group), row, 0);
        // All six buttons have the same parent and would otherwise form one exclusive set; a group
        // per row allows one choice in each.
        auto* pair = new QButtonGroup(group);
        for (int column = 0; column < 2; ++column) {
            // Runs through six consecutive ids, decimal before binary: row 2, column 1 is
            // kRadioZahlDecimal + 5.
            const int number = comtree::kRadioZahlDecimal + row * 2 + column;
            auto* radio =
                named(new QRadioButton(column == 0 ? QStringLiteral("dez.") : QStringLiteral("bin."), group), number);
            pair->addButton(radio, number);
            grid->addWidget(radio, row, 1 + column);
        }
    }
    grid->setColumnStretch(0, 1);
    return group;
}

} // namespace

// The number becomes the objectName and picks the caption; a number other than 1, 2 and 998 gives
// a button with no text.
QPushButton* makeStandardButton(int number, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(id(number));
    switch (number) {
    case 1: button->setText(QStringLiteral("OK")); break;
    case 2: button->setText(QStringLiteral("Abbrechen")); break;
    case 998: button->setText(QStringLiteral("&Hilfe")); break;
    default: break;
    }
    return button;
}

QString noticeLine()
{
    return QStringLiteral("Messen, Steuern und Programmieren mit dem Kubel – für Schule und Unterricht");
}

QString creditLine()
{
    return QStringLiteral("Die Software zum Experimentierbaukasten Kubel");
}

// `devices` holds the texts beside COM1 to COM4, in that order. The dialog must not have a layout
// yet, since Qt does not replace an existing one, so this runs once per dialog.
void buildComTree(QDialog& dialog, const std::array<QString, 4>& devices)
{
    dialog.setObjectName(templateName(DialogTemplate::Settings));
    dialog.setWindowTitle(QStringLiteral("Einstellungen"));
    auto* layout = new QVBoxLayout(&dialog);
    // Has no parent until addLayout below hands it to the dialog's layout.
    auto* top = new QHBoxLayout;
    top->addWidget(portGroup(dialog, devices), 3);
    top->addWidget(noticeGroup(dialog), 2);
    layout->addLayout(top);
    layout->addWidget(formatGroup(dialog));
    layout->addWidget(named(new QCheckBox(QStringLiteral("Hintere Analogeingänge (2,5 Volt) benutzen."), &dialog),
                            comtree::kCheckRearInputs));
    layout->addWidget(
        named(new QCheckBox(QStringLiteral("10-Bit-Messung benutzen (Analog Ein)"), &dialog), comtree::kCheckTenBit));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (int number : {comtree::kOk, comtree::kCancel, comtree::kHelp})
        buttons->addWidget(makeStandardButton(number, &dialog));
    layout->addSpacing(6);
    layout->addLayout(buttons);
}

void buildOverTree(QDialog& dialog)
{
    dialog.setObjectName(templateName(DialogTemplate::About));
    dialog.setWindowTitle(QStringLiteral("Info über Tovik"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* head = new QHBoxLayout;
    auto* icon = new QLabel(&dialog);
    icon->setPixmap(programIcon().pixmap(64, 64));
    head->addWidget(icon);
    // The tags make QLabel treat the whole text as rich text, so kVersionLine is read as markup
    // too.
    auto* name = new QLabel(QStringLiteral("<span style='font-size:20pt; font-weight:bold;'>Tovik</span><br>") +
                                QString::fromUtf8(kVersionLine),
                            &dialog);
    head->addWidget(name, 1);
    layout->addLayout(head);
    auto* picture = new QLabel(&dialog);
    picture->setPixmap(bitmap(1600));
    picture->setAlignment(Qt::AlignCenter);
    layout->addWidget(picture);
    for (const QString& line :
         {creditLine(), noticeLine(),
          QStringLiteral("Ohne angeschlossenen Kubel arbeitet Tovik mit der eingebauten Simulation.")}) {
        // Each is one short line: wrapped, the layout's guess of a width
        // left a single word on a line of its own.
        auto* label = new QLabel(line, &dialog);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    }
    // Stretches on both sides centre the single button; 1 is the number of OK.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(makeStandardButton(1, &dialog));
    buttons->addStretch();
    layout->addSpacing(6);
    layout->addLayout(buttons);
}

} // namespace tovk::resources
