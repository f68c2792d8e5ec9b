/*
 * Carries out the settings dialog's decisions on two objects it only refers to: the program
 * settings and the device link. A port choice goes straight to the link, and the radio to mark is
 * worked out afterwards from the mode the link ended in. Address and flags travel the other way
 * round: they are read out for the controls and come back together in accept(). Only assignPort()
 * writes to the settings file here.
 */
#include "tovk/device/settings_dialog_model.h"

#include "profile/profile.h"
#include "tovk/device/device_link.h"

#include <string>

namespace tovk {

SettingsDialogModel::SettingsDialogModel(ProgramSettings& settings, DeviceLink& link) : settings_(settings), link_(link)
{}

void SettingsDialogModel::open()
{
    if (settings_.cardOptionHidden && link_.state().portCode == kPortCard) {
        link_.enterSimulation();
    }
}

bool SettingsDialogModel::cardOptionVisible() const
{
    return !settings_.cardOptionHidden;
}

int SettingsDialogModel::portRadioFor(std::int16_t portCode)
{
    if (portCode == kPortCard) {
        return comtree::kRadioCard;
    }
    // Port codes count from 0 and radios from 101, so code 2 (COM3) gives radio 103.
    if (portCode >= 0 && portCode <= 3) {
        return comtree::kRadioCom1 + portCode;
    }
    return comtree::kRadioSimulation;
}

int SettingsDialogModel::markedPortRadio() const
{
    return portRadioFor(link_.state().portCode);
}

std::string SettingsDialogModel::addressText() const
{
    return std::to_string(settings_.cardAddress);
}

SettingsDialogFlags SettingsDialogModel::flags() const
{
    return {settings_.writeZahlInBits, settings_.writeInputsInBits, settings_.writeAnalogInBits,
            settings_.rearAnalogInputs, settings_.tenBitMeasurement};
}

int SettingsDialogModel::choosePort(int radioId)
{
    if (radioId >= comtree::kRadioCom1 && radioId <= comtree::kRadioCom4) {
        // A code of 0 or more means a COM port is in use, which is given up before the next one
        // opens, even if it is the same one.
        if (link_.state().portCode >= 0) {
            link_.closeDeviceLink();
        }
        link_.openDeviceLink("COM" + std::to_string(radioId - comtree::kRadioCom1 + 1));
    } else if (radioId == comtree::kRadioCard) {
        link_.enterCardMode();
    } else if (radioId == comtree::kRadioSimulation) {
        link_.enterSimulation();
    }
    // Read back from the link instead of returning radioId, because a failed open has already
    // moved the link to simulation, and an unknown id must leave the old mark.
    return markedPortRadio();
}

bool SettingsDialogModel::assignPort(int comNumber, const std::string& devicePath)
{
    if (comNumber < 1 || comNumber > 4 || devicePath.empty()) {
        return false;
    }
    return kubel::profile::writeString(settings_.settingsFile, "Schnittstellen", "COM" + std::to_string(comNumber),
                                       devicePath);
}

void SettingsDialogModel::accept(std::string_view addressText, const SettingsDialogFlags& flags)
{
    // The old address goes in as the fallback, so text that cannot be parsed leaves it unchanged.
    settings_.cardAddress = parseCardAddress(addressText, settings_.cardAddress);
    settings_.writeZahlInBits = flags.writeZahlInBits;
    settings_.writeInputsInBits = flags.writeInputsInBits;
    settings_.writeAnalogInBits = flags.writeAnalogInBits;
    settings_.rearAnalogInputs = flags.rearAnalogInputs;
    settings_.tenBitMeasurement = flags.tenBitMeasurement;
}

} // namespace tovk
