#pragma once

#include "tovk/resources/dialog_ids.h"

#include <QGroupBox>

#include <array>

class QLabel;
class QRadioButton;

namespace tovk {

class Interpreter;

// The live values of a run below the counters of the run dialog: Zahl, the
// stopwatch, the four analog inputs in volts and raw, the digital inputs
// and the start button as lamps, and the outputs as set. It shows only
// what the interpreter has already read, so watching costs no exchange
// with the Kubel; a reading the run has not taken yet shows "–".
class LiveValuesView : public QGroupBox {
    Q_OBJECT
public:
    explicit LiveValuesView(QWidget* parent = nullptr);

    void showValues(const Interpreter& interpreter);

    // "1,23 V (125)" for a raw reading, "–" for none.
    static QString analogText(int raw);

    using Id = resources::RunDialogControl;
    static constexpr int kIdGroup = int(Id::kValuesGroup);
    static constexpr int kIdZahl = int(Id::kZahl);
    static constexpr int kIdAnalogA = int(Id::kFirstAnalog); // A to D
    static constexpr int kIdClock = int(Id::kClock);
    static constexpr int kIdInput0 = int(Id::kFirstInput); // inputs 0 to 3
    static constexpr int kIdStartButton = int(Id::kStartButton);
    static constexpr int kIdOutput0 = int(Id::kFirstOutput); // outputs 0 to 3

private:
    QRadioButton* lamp(const QString& text, int id);
    static void showLamp(QRadioButton* lamp, int state); // -1 unknown, 0 off, 1 on

    QLabel* zahl_ = nullptr;
    QLabel* clock_ = nullptr;
    std::array<QLabel*, 4> analog_{};
    std::array<QRadioButton*, 4> inputs_{};
    QRadioButton* startButton_ = nullptr;
    std::array<QRadioButton*, 4> outputs_{};
};

} // namespace tovk
