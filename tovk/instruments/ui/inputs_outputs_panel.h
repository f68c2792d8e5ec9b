#pragma once

#include "tovk/instruments/ui/instrument_dialog.h"

namespace tovk {

class InputsOutputsView;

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
    InputsOutputsView* view_ = nullptr;
};

} // namespace tovk
