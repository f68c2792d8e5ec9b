#pragma once

#include "tovk/measurement/sensor_unit.h"

#include <QDialog>

#include <array>

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;

namespace tovk {

class MessageBoxes;

// "Sensoren": per analog input a name, a unit and the linear conversion
// from volts (factor and offset, or computed from two reference points).
// An input left without a name and in "V" with factor 1 and offset 0
// stays in volts.
class SensorDialog : public QDialog {
    Q_OBJECT

public:
    SensorDialog(const SensorUnits& units, MessageBoxes& messages, QWidget* parent);

    SensorUnits units() const;

    // Factor and offset of `input` through two points (volts, value); false
    // when both points lie at one voltage.
    bool takePoints(int input, double volts1, double value1, double volts2, double value2);

private:
    struct Row {
        QLineEdit* name = nullptr;
        QLineEdit* unit = nullptr;
        QDoubleSpinBox* factor = nullptr;
        QDoubleSpinBox* offset = nullptr;
    };
    void computeFromPoints();

    MessageBoxes& messages_;
    std::array<Row, 4> rows_;
    QComboBox* pointsInput_ = nullptr;
    std::array<QDoubleSpinBox*, 4> points_{}; // U1, value 1, U2, value 2
};

} // namespace tovk
