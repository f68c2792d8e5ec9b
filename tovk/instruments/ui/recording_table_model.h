#pragma once

#include "tovk/measurement/recording.h"
#include "tovk/measurement/sensor_unit.h"

#include <QAbstractTableModel>

#include <array>

namespace tovk {

// The kept samples of a recording as table rows: the time, then each
// shown analog input in its unit and raw, or the four digital inputs. A
// view over the recording, not a copy: cells are made when shown, so a day
// of samples costs nothing until scrolled to.
class RecordingTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit RecordingTableModel(QObject* parent = nullptr);

    // The recording shown and its columns; `analog` bits 0..3 for A..D.
    void show(const Recording* recording, std::uint8_t analog, bool digital, const SensorUnits& units, bool tenBit);
    // The recording grew or was cleared since the last call.
    void refresh();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The time of a row in milliseconds from the origin, and the row
    // nearest a time.
    double rowTime(int row) const;
    int rowAt(double ms) const;

    // The rows as tab-separated text with the header, CR LF line ends.
    QString rowsText(int first, int last) const;

private:
    struct Column {
        enum class Kind { Time, Value, Raw, Digital } kind;
        int input = 0;
    };
    QString cellText(int row, const Column& column) const;
    QString title(const Column& column) const;

    const Recording* recording_ = nullptr;
    std::vector<Column> columns_;
    SensorUnits units_;
    bool tenBit_ = false;
    int rows_ = 0;
    std::size_t dropped_ = 0;
};

} // namespace tovk
