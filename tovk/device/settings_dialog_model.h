#pragma once

#include "tovk/device/program_settings.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tovk {

class DeviceLink;

// Control ids of the settings dialog COMTREE.
namespace comtree {
inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;
inline constexpr int kHelp = 998;
inline constexpr int kRadioCard = 100;
inline constexpr int kRadioCom1 = 101; // 101 … 104: COM1 … COM4
inline constexpr int kRadioCom4 = 104;
inline constexpr int kRadioSimulation = 105;
inline constexpr int kCheckRearInputs = 106;
inline constexpr int kCheckTenBit = 107;
inline constexpr int kRadioZahlDecimal = 201; // 202: bits
inline constexpr int kRadioZahlBits = 202;
inline constexpr int kRadioInputsDecimal = 203; // 204: bits
inline constexpr int kRadioInputsBits = 204;
inline constexpr int kRadioAnalogDecimal = 205; // 206: bits
inline constexpr int kRadioAnalogBits = 206;
inline constexpr int kEditAddress = 300;
inline constexpr int kHelpTopic = 410;
inline constexpr int kAddressMaxChars = 8; // characters of edit 300 that OK reads
} // namespace comtree

// The five states of the dialog that OK takes over and Cancel drops.
struct SettingsDialogFlags {
    bool writeZahlInBits = true;    // 202 marked (else 201)
    bool writeInputsInBits = true;  // 204 marked (else 203)
    bool writeAnalogInBits = false; // 206 marked (else 205)
    bool rearAnalogInputs = false;  // 106 ticked
    bool tenBitMeasurement = false; // 107 ticked

    bool operator==(const SettingsDialogFlags&) const = default;
};

// The rules of the settings dialog, without widgets: the Qt dialog maps its
// controls to these calls and shows what they return.
//
// Port choices take effect at once (they stay when the dialog is then
// cancelled); the card address and the five flags only change on OK.
class SettingsDialogModel {
public:
    SettingsDialogModel(ProgramSettings& settings, DeviceLink& link);

    // What the dialog does as it opens. With the card option hidden, card
    // mode gives way to the simulation, so that the dialog never shows a
    // marked radio that is hidden.
    void open();

    // Radio 100 and edit 300 are shown only when the card option is not
    // hidden.
    bool cardOptionVisible() const;

    // The port radio to mark for the link's current mode: 100 card, 101 …
    // 104 COM1 … COM4, 105 simulation.
    int markedPortRadio() const;
    static int portRadioFor(std::int16_t portCode);

    // Text for edit 300: the stored card address in decimal. The dialog
    // refills the edit with it after every port choice.
    std::string addressText() const;

    // The flags as the program holds them, for ticking and marking.
    SettingsDialogFlags flags() const;

    // A click on a port radio (100 … 105): closes an open port and switches
    // the link at once. Returns the radio to mark now (a failed open of a
    // COM port ends on 105 "Simulation"). Other ids change nothing.
    int choosePort(int radioId);

    // OK: takes over the address text (see parseCardAddress) and the flags.
    void accept(std::string_view addressText, const SettingsDialogFlags& flags);

    // Cancel or closing the dialog: address and flags stay as they were;
    // the port chosen meanwhile stays too.
    void cancel() {}

    // Maps COM1 … COM4 (number 1..4) to a device present, at once, as key
    // "COMn" of section "Schnittstellen" (the environment's KUBEL_COMn still
    // goes first). Whether the write succeeded.
    bool assignPort(int comNumber, const std::string& devicePath);

private:
    ProgramSettings& settings_;
    DeviceLink& link_;
};

} // namespace tovk
