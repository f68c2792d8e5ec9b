#pragma once

#include <QString>
#include <QWidget>

#include <array>

class QCheckBox;
class QLabel;
class QRadioButton;

namespace tovk {

class AnalogMeter;
class DeviceLink;

// What differs between the places that show the Kubel's inputs and outputs
// live: the control ids, the meters' scale texts and the arrangement.
struct InputsOutputsLook {
    enum class Arrangement {
        Panel, // the meters in a group above the digital groups
        Strip, // the meters and the digital groups in one row
    };
    Arrangement arrangement = Arrangement::Panel;
    std::array<int, 4> meterIds{};
    std::array<QString, 4> meterScales;
    QSize meterSize;
    int firstInputLampId = 300;
    int firstOutputId = 100;
    QString analogTitle; // Panel only
    QString inputsTitle;
    QString outputsTitle;
    // The start button lamp and the battery text, with their ids.
    bool startAndBattery = false;
    int startLampId = 108;
    int batteryId = 109;
    // The output boxes follow the link's output pattern at every refresh
    // (a program may switch the outputs meanwhile); else they keep what
    // was clicked.
    bool boxesFollowOutputs = false;
    // "Keine Messwerte" over the view itself while the link is broken; a
    // window that says so over all of itself leaves it out.
    bool ownNoValuesNotice = false;
};

// Values somebody else has read (a running program); -1 for one not read.
struct ShownReadings {
    std::array<int, 4> analog{-1, -1, -1, -1};
    int digitalInputs = -1;
};

// The live inputs and outputs of the Kubel as the inputs/outputs panel and
// the program editor show them: four needle meters, the digital input
// lamps (a click toggles the simulated input), the output boxes (a click
// switches the outputs) and, in the panel, the start button and the
// battery. Lamps show and take no keyboard focus; every control has an
// accessible name. While the link is broken the view is greyed: the
// readings would be 0 V, no measurements.
class InputsOutputsView : public QWidget {
    Q_OBJECT
public:
    InputsOutputsView(DeviceLink& link, InputsOutputsLook look, QWidget* parent = nullptr);
    ~InputsOutputsView() override;

    // Reads the inputs and shows what changed; reads nothing while the link
    // is broken. `withStartAndBattery` false leaves those two out (the
    // panel's first reading).
    void refresh(bool withStartAndBattery = true);
    // Shows readings taken elsewhere, without an exchange of its own: an
    // input not read is greyed until it is.
    void showReadings(const ShownReadings& readings);

    void setOutputBoxes(int pattern);
    int outputBoxPattern() const;

    // The period at which to refresh: `normalMs` while values come, the
    // link's reconnect period while it is broken (nothing is read then).
    int refreshPeriod(int normalMs) const;

    AnalogMeter* meter(int i) const { return meters_[static_cast<std::size_t>(i)]; }

signals:
    // The user switched the outputs by a box; `pattern` is the boxes' pattern.
    void outputsClicked(int pattern);
    // The link's condition changed (broken or back).
    void linkConditionChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    QWidget* buildInputLamps();
    QWidget* buildOutputBoxes();
    void outputBoxClicked();
    void inputLampClicked(int input);
    void showLamps(int pattern);
    void showMeter(int i, int value);
    void showLinkCondition();

    DeviceLink& link_;
    InputsOutputsLook look_;
    std::array<AnalogMeter*, 4> meters_{};
    std::array<int, 4> shownValues_{-1, -1, -1, -1};
    std::array<QRadioButton*, 4> lamps_{};
    std::array<QCheckBox*, 4> outputs_{};
    QRadioButton* startLamp_ = nullptr;
    QLabel* battery_ = nullptr;
    QLabel* noValues_ = nullptr; // "noValues"
    int shownInputs_ = -1;
    int linkObserver_ = 0;
};

} // namespace tovk
