/*
 * Connects the settings dialog's controls with model_, which supplies the marked port, the address
 * text and the flags. The constructor builds the controls first, then opens the model and copies
 * its values into them. A click on a port radio goes to the model at once, as does a port
 * assignment, while the address, the flags and the outputs-off boxes are read only on OK. The
 * outputs-off boxes bypass the model and work on settings_ directly.
 */
#include "tovk/shell/settings_dialog.h"

#include "tovk/device/device_link.h"
#include "tovk/resources/dialog_templates.h"
#include "tovk/shell/link_check_dialog.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tovk {

namespace {

// The device each of COM1 … COM4 opens, found as the link finds it.
std::array<QString, 4> comDevices(const ProgramSettings& settings)
{
    std::array<QString, 4> devices;
    // COM1 stands at index 0, COM4 at index 3.
    for (int n = 1; n <= 4; ++n)
        devices[std::size_t(n - 1)] = QString::fromStdString(comDevicePath(settingsLayers(settings), n));
    return devices;
}

// "/dev/ttyUSB0 – FT232R USB UART (FTDI), Seriennummer A10K1234"
QString portEntry(const kubel::serial::PortInfo& port)
{
    // Empty parts drop out together with their punctuation, so a port with nothing but a path
    // shows just that path.
    QString text = QString::fromStdString(port.path);
    if (!port.description.empty()) text += QStringLiteral(" – ") + QString::fromStdString(port.description);
    if (!port.manufacturer.empty())
        text += QStringLiteral(" (") + QString::fromStdString(port.manufacturer) + QStringLiteral(")");
    if (!port.serialNumber.empty())
        text += QStringLiteral(", Seriennummer ") + QString::fromStdString(port.serialNumber);
    return text;
}

// Ids of the two boxes made in addOutputsOffGroup, which stores them as object names;
// acceptOutputsOff looks the boxes up by the same ids.
constexpr int kCheckOutputsOffOnStop = 108;
constexpr int kCheckOutputsOffAtEnd = 109;

} // namespace

SettingsDialog::SettingsDialog(ProgramSettings& settings, DeviceLink& link, std::function<void(int topic)> showHelp,
                               QWidget* parent)
    : CommandDialog(parent), model_(settings, link), settings_(settings), link_(link), showHelp_(std::move(showHelp))
{
    // Has to come first: the two groups below are inserted into the layout it makes, and the
    // lookups by id need its controls.
    resources::buildComTree(*this, comDevices(settings));
    addPortAssignment(link);
    // Both groups go in above the last two layout items, so the later one lands lower. With 6
    // items the port group takes index 4; of the 7 there are then, this one takes index 5.
    addOutputsOffGroup();
    for (int id : {comtree::kOk, comtree::kCancel, comtree::kHelp, comtree::kRadioCard, comtree::kRadioCom1,
                   comtree::kRadioCom1 + 1, comtree::kRadioCom1 + 2, comtree::kRadioCom4, comtree::kRadioSimulation})
        bindCommand(control<QAbstractButton>(id), id);

    // Opened before its first question, as all values shown from here on come from the model.
    model_.open();
    const bool cardVisible = model_.cardOptionVisible();
    // Hidden, not removed: refillAddress and the OK branch use the address field even when the
    // card option is not offered.
    control(comtree::kRadioCard)->setVisible(cardVisible);
    control(comtree::kEditAddress)->setVisible(cardVisible);
    refillAddress();
    markPortRadio(model_.markedPortRadio());

    const SettingsDialogFlags flags = model_.flags();
    control<QAbstractButton>(comtree::kCheckRearInputs)->setChecked(flags.rearAnalogInputs);
    control<QAbstractButton>(comtree::kCheckTenBit)->setChecked(flags.tenBitMeasurement);
    // Relies on the bits button having the id right after its decimal partner. flagsFromControls
    // reads the bits buttons by their own constants, so the ids must keep this order.
    const auto markPair = [this](int decimalId, bool bits) {
        control<QAbstractButton>(bits ? decimalId + 1 : decimalId)->setChecked(true);
    };
    markPair(comtree::kRadioZahlDecimal, flags.writeZahlInBits);
    markPair(comtree::kRadioInputsDecimal, flags.writeInputsInBits);
    markPair(comtree::kRadioAnalogDecimal, flags.writeAnalogInBits);

    auto* ok = control<QPushButton>(comtree::kOk);
    ok->setDefault(true);
    ok->setFocus(Qt::OtherFocusReason);
}

void SettingsDialog::onCommand(int id)
{
    if (id >= comtree::kRadioCard && id <= comtree::kRadioSimulation) {
        // The model has the last word: the radio marked is the one choosePort returns, which need
        // not be the one clicked. Refilling the address then replaces any text typed there and not
        // yet accepted.
        markPortRadio(model_.choosePort(id));
        refillAddress();
        return;
    }
    switch (id) {
    case comtree::kHelp:
        if (showHelp_) showHelp_(comtree::kHelpTopic);
        break;
    case comtree::kOk: {
        // Cut to the maximum length before the model sees it; the field itself keeps its text.
        const QString text = control<QLineEdit>(comtree::kEditAddress)->text().left(comtree::kAddressMaxChars);
        model_.accept(text.toStdString(), flagsFromControls());
        // The outputs-off boxes are not among the flags handed to the model, so they need a step
        // of their own.
        acceptOutputsOff();
        done(comtree::kOk);
        break;
    }
    case comtree::kCancel:
        // Nothing is read from the controls here, so edits of the address and the boxes are
        // dropped. What becomes of a port chosen meanwhile is up to the model.
        model_.cancel();
        done(comtree::kCancel);
        break;
    default: break;
    }
}

void SettingsDialog::addPortAssignment(const DeviceLink& link)
{
    auto* group = new QGroupBox(QStringLiteral(" Vorhandene Schnittstellen:"), this);
    auto* row = new QHBoxLayout(group);
    portList_ = new QComboBox(group);
    portList_->setObjectName(QStringLiteral("portList"));
    // The entry's text is for reading; its data holds the bare path that assignChosenPort hands
    // on.
    for (const auto& port : link.presentPorts()) portList_->addItem(portEntry(port), QString::fromStdString(port.path));
    assignCom_ = new QComboBox(group);
    assignCom_->setObjectName(QStringLiteral("assignCom"));
    for (int n = 1; n <= 4; ++n) assignCom_->addItem(QStringLiteral("COM%1").arg(n), n);
    auto* assign = new QPushButton(QStringLiteral("&Zuordnen"), group);
    assign->setObjectName(QStringLiteral("assignPort"));
    // Push buttons in a dialog are auto-default: with the focus on this one, Enter would press it
    // instead of OK.
    assign->setAutoDefault(false);
    // The placeholder carries no path, so the list and the assign button are disabled with it. The
    // check button stays usable, as it needs only the COM number.
    if (portList_->count() == 0) {
        portList_->addItem(QStringLiteral("keine gefunden"));
        portList_->setEnabled(false);
        assign->setEnabled(false);
    }
    connect(assign, &QPushButton::clicked, this, &SettingsDialog::assignChosenPort);
    // The way to the Kubel at the COM name beside it, step by step.
    auto* check = new QPushButton(QStringLiteral("Verbindung &prüfen"), group);
    check->setObjectName(QStringLiteral("checkLink"));
    check->setAutoDefault(false);
    connect(check, &QPushButton::clicked, this, [this] {
        LinkCheckDialog dialog(settings_, link_, assignCom_->currentData().toInt(), this);
        // open() shows the window without blocking, so the report can be read while runCheck
        // works; exec() then waits for the user to close it.
        dialog.open();
        dialog.runCheck();
        dialog.exec();
        // The check may have closed the link's port and opened it again, so the mark is taken anew
        // from the model.
        markPortRadio(model_.markedPortRadio());
    });
    row->addWidget(portList_, 1);
    row->addWidget(new QLabel(QStringLiteral("als"), group));
    row->addWidget(assignCom_);
    row->addWidget(assign);
    row->addWidget(check);
    // Above the spacing and the OK/Abbrechen row at the bottom.
    if (auto* column = qobject_cast<QVBoxLayout*>(layout()))
        column->insertWidget(std::max(0, column->count() - 2), group);
}

void SettingsDialog::assignChosenPort()
{
    const int number = assignCom_->currentData().toInt();
    const QString path = portList_->currentData().toString();
    // A refused assignment leaves the device labels as they are.
    if (!model_.assignPort(number, path.toStdString())) return;
    // The labels share one name and are told apart by their order alone: COM2 is at index 1. The
    // size test covers a dialog with fewer labels.
    const QList<QLabel*> devices = findChildren<QLabel*>(QStringLiteral("device"));
    if (number >= 1 && number <= devices.size()) devices[number - 1]->setText(path);
}

void SettingsDialog::markPortRadio(int radioId)
{
    if (auto* radio = control<QAbstractButton>(radioId)) radio->setChecked(true);
}

void SettingsDialog::refillAddress()
{
    control<QLineEdit>(comtree::kEditAddress)->setText(QString::fromStdString(model_.addressText()));
}

bool SettingsDialog::marked(int id) const
{
    return control<QAbstractButton>(id)->isChecked();
}

SettingsDialogFlags SettingsDialog::flagsFromControls() const
{
    SettingsDialogFlags flags;
    // In each decimal/bits pair the bits button alone decides; unmarked means decimal.
    flags.writeZahlInBits = marked(comtree::kRadioZahlBits);
    flags.writeInputsInBits = marked(comtree::kRadioInputsBits);
    flags.writeAnalogInBits = marked(comtree::kRadioAnalogBits);
    flags.rearAnalogInputs = marked(comtree::kCheckRearInputs);
    flags.tenBitMeasurement = marked(comtree::kCheckTenBit);
    return flags;
}

void SettingsDialog::addOutputsOffGroup()
{
    auto* group = new QGroupBox(QStringLiteral(" Programmlauf:"), this);
    auto* column = new QVBoxLayout(group);
    auto* onStop = new QCheckBox(QStringLiteral("Beim Abbruch alle Ausgänge aus"), group);
    onStop->setObjectName(QString::number(kCheckOutputsOffOnStop));
    auto* atEnd = new QCheckBox(QStringLiteral("… auch am Programmende"), group);
    atEnd->setObjectName(QString::number(kCheckOutputsOffAtEnd));
    column->addWidget(onStop);
    column->addWidget(atEnd);
    onStop->setChecked(settings_.outputsOffOnStop);
    atEnd->setChecked(settings_.outputsOffAtEnd);
    // "… auch" adds to the first setting and means nothing without it.
    atEnd->setEnabled(onStop->isChecked());
    // Only the enabled state follows the first box. A mark in the second one stays when the first
    // is cleared.
    connect(onStop, &QCheckBox::toggled, atEnd, &QWidget::setEnabled);
    // Above the spacing and the button row that close the dialog.
    if (auto* box = qobject_cast<QVBoxLayout*>(layout())) box->insertWidget(std::max(0, box->count() - 2), group);
}

void SettingsDialog::acceptOutputsOff()
{
    // Stored in settings_ first, as that is what the save call is given.
    settings_.outputsOffOnStop = marked(kCheckOutputsOffOnStop);
    settings_.outputsOffAtEnd = marked(kCheckOutputsOffAtEnd);
    saveOutputsOffSettings(settings_);
}

} // namespace tovk
