/*
 * Drives the settings dialog through its widgets, without showing it, and checks what reaches the
 * settings, the link and the settings file. Each test prepares a Shell, builds the dialog over its
 * settings and link, clicks buttons found by number and reads the results back. A port choice acts
 * on the link at once, while flags and address reach the settings only through OK (button 1) and
 * are dropped by Cancel (button 2). The Shell is declared first because the dialog works on its
 * members and has to be destroyed before them.
 */
#include "profile/profile.h"
#include "shell_fixture.h"
#include "tovk/shell/settings_dialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace tovk {
namespace {

using testing::Shell;

// The object name is the decimal id, and the base class covers radios, ticks and push buttons
// alike. An unknown id gives nullptr, which the callers dereference unchecked, so pass only ids
// the dialog has.
QAbstractButton* button(SettingsDialog& dialog, int id)
{
    return dialog.findChild<QAbstractButton*>(QString::number(id));
}

QLineEdit* addressEdit(SettingsDialog& dialog)
{
    return dialog.findChild<QLineEdit*>(QStringLiteral("300"));
}

// Collects every marked radio instead of stopping at the first, so comparing with a one-element
// vector also proves that no second one is marked. 100 is the card, 101 to 104 are COM1 to COM4,
// 105 is simulation.
std::vector<int> markedPortRadios(SettingsDialog& dialog)
{
    std::vector<int> marked;
    for (int id = 100; id <= 105; ++id)
        if (button(dialog, id)->isChecked()) marked.push_back(id);
    return marked;
}

TEST(SettingsDialog, MarksThePortRadioOfTheLinkMode)
{
    struct Case {
        const char* name;
        bool cardHidden;
        int comToOpen; // 0: none
        bool cardMode;
        int expectedRadio;
        // Counts COM ports from zero: COM3 has radio 103 but port code 2.
        std::int16_t expectedPortCode;
    };
    const Case cases[] = {
        {"simulation", true, 0, false, 105, kPortSimulation},
        {"COM3 open", true, 3, false, 103, 2},
        {"card, option hidden: simulation instead", true, 0, true, 105, kPortSimulation},
        {"card, option shown", false, 0, true, 100, kPortCard},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shell shell;
        shell.settings.cardOptionHidden = c.cardHidden;
        // Each row starts from simulation, and the two steps below move the link on only where the
        // row asks for it.
        shell.link->enterSimulation();
        if (c.comToOpen) shell.link->openDeviceLink("COM" + std::to_string(c.comToOpen));
        if (c.cardMode) shell.link->enterCardMode();
        SettingsDialog dialog(shell.settings, *shell.link, {});
        EXPECT_EQ(markedPortRadios(dialog), std::vector<int>{c.expectedRadio});
        // Read after the dialog was built: with the card option hidden, the link itself must be in
        // simulation, not just radio 105 marked.
        EXPECT_EQ(shell.link->state().portCode, c.expectedPortCode);
        // isVisible() would be false for every child of a dialog that was never shown;
        // isVisibleTo() tells whether the widget would appear with it.
        EXPECT_EQ(button(dialog, 100)->isVisibleTo(&dialog), !c.cardHidden);
        EXPECT_EQ(addressEdit(dialog)->isVisibleTo(&dialog), !c.cardHidden);
    }
}

TEST(SettingsDialog, MarksFormatsAndTicksFromTheFlagsAndShowsTheAddressInDecimal)
{
    Shell shell;
    shell.settings.cardAddress = 1016;
    shell.settings.writeZahlInBits = false;
    shell.settings.writeInputsInBits = true;
    shell.settings.writeAnalogInBits = true;
    shell.settings.rearAnalogInputs = true;
    shell.settings.tenBitMeasurement = false;
    SettingsDialog dialog(shell.settings, *shell.link, {});
    // The format radios come in pairs, the odd id for a false flag and the even one for true:
    // writeZahlInBits is false, so 201 is marked and 202 is not. Only the first entry names
    // std::pair, as the list's element type is deduced from it.
    for (auto [id, marked] : {std::pair{201, true},
                              {202, false},
                              {203, false},
                              {204, true},
                              {205, false},
                              {206, true},
                              {106, true},
                              {107, false}})
        EXPECT_EQ(button(dialog, id)->isChecked(), marked) << id;
    EXPECT_EQ(addressEdit(dialog)->text(), QStringLiteral("1016"));
    EXPECT_EQ(button(dialog, 101)->text(), QStringLiteral("COM&1"));
}

TEST(SettingsDialog, ShowsTheDeviceOfEachComPort)
{
    Shell shell("[Schnittstellen]\r\nCOM2=/dev/ttyUSB7\r\n");
    SettingsDialog dialog(shell.settings, *shell.link, {});
    QStringList devices;
    for (QLabel* label : dialog.findChildren<QLabel*>(QStringLiteral("device"))) devices << label->text();
    ASSERT_EQ(devices.size(), 4);
    // A KUBEL_COM2 in the environment overrides the mapping in the file, so the path is compared
    // only without one.
    if (qEnvironmentVariableIsEmpty("KUBEL_COM2")) {
        EXPECT_EQ(devices[1], QStringLiteral("/dev/ttyUSB7"));
    }
}

TEST(SettingsDialog, OffersThePortsPresentForAComName)
{
    Shell shell("[Tovik]\r\nCom=1\r\n");
    // Replaces the port search before the dialog is built, so the list doesn't depend on the
    // machine running the test.
    shell.link->setPortLister([] {
        return std::vector<kubel::serial::PortInfo>{{"/dev/ttyS0", "", "", "", false},
                                                    {"/dev/ttyUSB0", "FT232R USB UART", "FTDI", "A10K1234", true}};
    });
    SettingsDialog dialog(shell.settings, *shell.link, {});
    auto* ports = dialog.findChild<QComboBox*>(QStringLiteral("portList"));
    auto* com = dialog.findChild<QComboBox*>(QStringLiteral("assignCom"));
    auto* assign = dialog.findChild<QPushButton*>(QStringLiteral("assignPort"));
    ASSERT_TRUE(ports && com && assign);
    ASSERT_EQ(ports->count(), 2);
    EXPECT_EQ(ports->itemText(1), QStringLiteral("/dev/ttyUSB0 – FT232R USB UART (FTDI), Seriennummer A10K1234"));

    ports->setCurrentIndex(1);
    // The index counts from zero, so 2 is COM3, matching the key and the third device label
    // checked below.
    com->setCurrentIndex(2);
    assign->click();
    EXPECT_EQ(kubel::profile::readString(shell.settings.settingsFile, "Schnittstellen", "COM3", ""), "/dev/ttyUSB0");
    // Assigning a port must leave the other sections of the file as they were.
    EXPECT_EQ(kubel::profile::readString(shell.settings.settingsFile, "Tovik", "Com", ""), "1");
    EXPECT_EQ(dialog.findChildren<QLabel*>(QStringLiteral("device"))[2]->text(), QStringLiteral("/dev/ttyUSB0"));
}

TEST(SettingsDialog, WithoutPortsThereIsNothingToAssign)
{
    Shell shell;
    shell.link->setPortLister([] { return std::vector<kubel::serial::PortInfo>{}; });
    SettingsDialog dialog(shell.settings, *shell.link, {});
    EXPECT_FALSE(dialog.findChild<QPushButton*>(QStringLiteral("assignPort"))->isEnabled());
}

TEST(SettingsDialog, OkTakesOverAddressAndFlags)
{
    Shell shell;
    SettingsDialog dialog(shell.settings, *shell.link, {});
    // The dollar sign marks hexadecimal: 3 * 256 + 15 * 16 + 8 = 1016.
    addressEdit(dialog)->setText(QStringLiteral("$3F8"));
    button(dialog, 201)->click();
    button(dialog, 203)->click();
    button(dialog, 206)->click();
    button(dialog, 106)->click();
    button(dialog, 107)->click();
    button(dialog, 1)->click();
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(shell.settings.cardAddress, 1016);
    EXPECT_FALSE(shell.settings.writeZahlInBits);
    EXPECT_FALSE(shell.settings.writeInputsInBits);
    EXPECT_TRUE(shell.settings.writeAnalogInBits);
    EXPECT_TRUE(shell.settings.rearAnalogInputs);
    EXPECT_TRUE(shell.settings.tenBitMeasurement);
}

TEST(SettingsDialog, OkReadsAtMostEightCharactersAndKeepsTheAddressForBadText)
{
    // Unreadable text keeps the stored 800, while zero in either notation gives 768. Of
    // "000001016" only the first eight characters, "00000101", count, hence 101.
    for (auto [text, expected] : {std::pair{"abc", 800}, {"0", 768}, {"$0", 768}, {"1016", 1016}, {"000001016", 101}}) {
        Shell shell;
        // Differs from the preset 768, so a kept address can be told from a replaced one.
        shell.settings.cardAddress = 800;
        SettingsDialog dialog(shell.settings, *shell.link, {});
        addressEdit(dialog)->setText(QString::fromLatin1(text));
        button(dialog, 1)->click();
        EXPECT_EQ(shell.settings.cardAddress, expected) << text;
    }
}

TEST(SettingsDialog, CancelDropsFlagsAndAddressButKeepsTheChosenPort)
{
    Shell shell;
    shell.link->enterSimulation();
    SettingsDialog dialog(shell.settings, *shell.link, {});
    button(dialog, 102)->click(); // COM2, effective at once
    EXPECT_EQ(shell.link->state().portCode, 1);
    EXPECT_EQ(markedPortRadios(dialog), std::vector<int>{102});
    button(dialog, 201)->click();
    addressEdit(dialog)->setText(QStringLiteral("$3F8"));
    button(dialog, 2)->click();
    EXPECT_EQ(dialog.result(), 2);
    // Cancel doesn't take the link back to simulation, where it was before the click.
    EXPECT_EQ(shell.link->state().portCode, 1);
    EXPECT_TRUE(shell.settings.writeZahlInBits);
    EXPECT_EQ(shell.settings.cardAddress, 768);
}

TEST(SettingsDialog, EscapeCancelsLikeTheCancelButton)
{
    Shell shell;
    SettingsDialog dialog(shell.settings, *shell.link, {});
    button(dialog, 107)->click();
    // QDialog calls reject() on Escape. The result must be the Cancel button's 2, not
    // QDialog::Rejected, which is 0.
    dialog.reject();
    EXPECT_EQ(dialog.result(), 2);
    EXPECT_FALSE(shell.settings.tenBitMeasurement);
}

TEST(SettingsDialog, FailedPortOpenEndsOnSimulationWithTheMessage)
{
    Shell shell;
    shell.port.setOpenable(false);
    SettingsDialog dialog(shell.settings, *shell.link, {});
    button(dialog, 104)->click();
    EXPECT_EQ(markedPortRadios(dialog), std::vector<int>{105});
    EXPECT_EQ(shell.link->state().portCode, kPortSimulation);
    // Stops the test here if no box was shown, since the next check reads the first entry.
    ASSERT_EQ(shell.messages.shown().size(), 1u);
    EXPECT_EQ(shell.messages.shown()[0].text, "RS232-Fehler an COM4.\n\nDas Gerät " +
                                                  comDevicePath(shell.settings.settingsFile, 4) +
                                                  " gibt es nicht.\n\nSimulation aktiviert.");
}

TEST(SettingsDialog, PortChoiceRefillsTheStoredAddressAndHelpShowsTopic410)
{
    Shell shell;
    shell.settings.cardOptionHidden = false;
    std::vector<int> topics;
    SettingsDialog dialog(shell.settings, *shell.link, [&topics](int topic) { topics.push_back(topic); });
    addressEdit(dialog)->setText(QStringLiteral("$3F8"));
    button(dialog, 100)->click();
    EXPECT_EQ(shell.link->state().portCode, kPortCard);
    // Choosing a port discards the typed, unconfirmed $3F8 and shows the stored address again.
    EXPECT_EQ(addressEdit(dialog)->text(), QStringLiteral("768"));
    button(dialog, 998)->click();
    EXPECT_EQ(topics, std::vector<int>{410});
    EXPECT_FALSE(dialog.isVisible());
}

TEST(SettingsDialog, OutputsOffSettingsComeFromTheFileAndAreSavedOnOkOnly)
{
    Shell shell("[Tovik]\r\nAbbruchAus=1\r\n");
    // The fixture makes the settings before it writes the ini text, so these keys have to be read
    // explicitly.
    readOutputsOffSettings(shell.settings);
    EXPECT_TRUE(shell.settings.outputsOffOnStop);
    EXPECT_FALSE(shell.settings.outputsOffAtEnd);
    {
        SettingsDialog dialog(shell.settings, *shell.link, {});
        EXPECT_EQ(button(dialog, 108)->text(), QStringLiteral("Beim Abbruch alle Ausgänge aus"));
        EXPECT_EQ(button(dialog, 109)->text(), QStringLiteral("… auch am Programmende"));
        EXPECT_TRUE(button(dialog, 108)->isChecked());
        EXPECT_TRUE(button(dialog, 109)->isEnabled());
        button(dialog, 109)->click();
        button(dialog, 2)->click();
    }
    EXPECT_FALSE(shell.settings.outputsOffAtEnd);
    {
        SettingsDialog dialog(shell.settings, *shell.link, {});
        button(dialog, 109)->click();
        button(dialog, 1)->click();
    }
    EXPECT_TRUE(shell.settings.outputsOffAtEnd);
    ProgramSettings reread = shell.settings;
    // Clears both flags in the copy, so the values expected below can only come from the file that
    // OK wrote.
    reread.outputsOffOnStop = reread.outputsOffAtEnd = false;
    readOutputsOffSettings(reread);
    EXPECT_TRUE(reread.outputsOffOnStop);
    EXPECT_TRUE(reread.outputsOffAtEnd);
    {
        SettingsDialog dialog(shell.settings, *shell.link, {});
        button(dialog, 108)->click(); // off: the second one means nothing alone
        // The second tick follows the first at once, without waiting for OK.
        EXPECT_FALSE(button(dialog, 109)->isEnabled());
    }
}

TEST(SettingsDialog, OkWithTheOutputsOffSettingsUntouchedCreatesNoSettingsFile)
{
    Shell shell;
    {
        SettingsDialog dialog(shell.settings, *shell.link, {});
        EXPECT_FALSE(button(dialog, 108)->isChecked());
        EXPECT_FALSE(button(dialog, 109)->isEnabled());
        button(dialog, 1)->click();
    }
    // The fixture writes no file for empty ini text, so one found here would have been created by
    // OK.
    EXPECT_FALSE(std::filesystem::exists(shell.settings.settingsFile));
}

} // namespace
} // namespace tovk
