#pragma once

#include "tovk/device/settings_dialog_model.h"
#include "tovk/dialogs/dialog_layer.h"

#include <functional>

class QComboBox;

namespace tovk {

// COMTREE, "Einstellungen": shows the rules of SettingsDialogModel. Port
// radios take effect at once; OK takes over the card address and the five
// flags (and the two outputs-off settings); Cancel drops them. Below the
// ports, the serial ports present can be assigned to a COM name
// ("portList", "assignCom", "assignPort"), at once, and the connection at
// that COM name checked ("checkLink", see link_check_dialog.h).
class SettingsDialog : public CommandDialog {
    Q_OBJECT
public:
    SettingsDialog(ProgramSettings& settings, DeviceLink& link, std::function<void(int topic)> showHelp,
                   QWidget* parent = nullptr);

protected:
    void onCommand(int id) override;

private:
    void markPortRadio(int radioId);
    void refillAddress();
    bool marked(int id) const;
    SettingsDialogFlags flagsFromControls() const;
    void addPortAssignment(const DeviceLink& link);
    void assignChosenPort();
    // "Beim Abbruch alle Ausgänge aus" and "… auch am Programmende": their
    // own group; taken over and saved on OK.
    void addOutputsOffGroup();
    void acceptOutputsOff();

    SettingsDialogModel model_;
    ProgramSettings& settings_;
    DeviceLink& link_;
    std::function<void(int)> showHelp_;
    QComboBox* portList_ = nullptr;
    QComboBox* assignCom_ = nullptr;
};

} // namespace tovk
