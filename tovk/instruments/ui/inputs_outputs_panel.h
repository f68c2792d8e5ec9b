#pragma once

#include "tovk/instruments/ui/instrument_dialog.h"

#include <array>

class QCheckBox;
class QLabel;
class QRadioButton;

namespace tovk {

class AnalogMeter;

// Shows every input of the Kubel live and switches its four outputs.
class InputsOutputsPanel : public InstrumentDialog {
    Q_OBJECT

public:
    InputsOutputsPanel(InstrumentContext& ctx, QWidget* parent);

    void tick() override;

protected:
    // The panel records nothing: it shows what the device now answers.
    void deviceMayHaveChanged() override { followDevice(); }

private:
    void buildControls();
    void outputBoxClicked();
    void inputLampClicked(int input);
    void markLamps(int pattern);

    std::array<AnalogMeter*, 4> meters_{};
    std::array<int, 4> shownValues_{};
    std::array<QRadioButton*, 4> lamps_{};
    std::array<QCheckBox*, 4> outputs_{};
    QRadioButton* startLamp_ = nullptr;
    QLabel* battery_ = nullptr;
    int shownPattern_ = 0;
};

} // namespace tovk
