/*
 * Offers a recording as a table with one row per sample, formatting each cell from the recording
 * when it is asked for. show chooses the columns and resets the model; refresh then compares the
 * recording with the row and dropped counts last announced and tells the views what changed.
 * Between these calls the recording can grow or be cleared unannounced, so the reading methods
 * check a row against both rows_ and the actual size. The model holds just a pointer, and the
 * recording has to live as long as it is shown.
 */
#include "tovk/instruments/ui/recording_table_model.h"

#include "tovk/instruments/ui/analysis_texts.h"
#include "tovk/measurement/chart_envelope.h"
#include "tovk/measurement/cursor_statistics.h"
#include "tovk/measurement/input_volts.h"

namespace tovk {

RecordingTableModel::RecordingTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void RecordingTableModel::show(const Recording* recording, std::uint8_t analog, bool digital, const SensorUnits& units,
                               bool tenBit)
{
    beginResetModel();
    recording_ = recording;
    units_ = units;
    tenBit_ = tenBit;
    // Time comes first, then a converted and a raw column for each chosen input. With `analog` 5,
    // bits 0 and 2, that makes five columns: time, A, A raw, C, C raw. Digital columns add four
    // more.
    columns_ = {{Column::Kind::Time, 0}};
    for (int i = 0; i < 4; ++i) {
        if (!((analog >> i) & 1u)) continue;
        columns_.push_back({Column::Kind::Value, i});
        columns_.push_back({Column::Kind::Raw, i});
    }
    if (digital)
        for (int k = 0; k < 4; ++k) columns_.push_back({Column::Kind::Digital, k});
    rows_ = recording_ ? static_cast<int>(recording_->size()) : 0;
    dropped_ = recording_ ? recording_->dropped() : 0;
    endResetModel();
}

void RecordingTableModel::refresh()
{
    const int now = recording_ ? static_cast<int>(recording_->size()) : 0;
    const std::size_t dropped = recording_ ? recording_->dropped() : 0;
    // Both counts are needed: at its bound a recording can lose old samples and gain as many new
    // ones, leaving the size unchanged.
    if (now == rows_ && dropped == dropped_) return;
    // Pure growth is announced as an insertion, which keeps selection and scroll position. Going
    // from 100 rows to 130 inserts rows 100 to 129.
    if (now > rows_ && dropped == dropped_) {
        beginInsertRows({}, rows_, now - 1);
        rows_ = now;
        endInsertRows();
        return;
    }
    // Cleared, or the oldest rows dropped at the bound: every row moved.
    beginResetModel();
    rows_ = now;
    dropped_ = dropped;
    endResetModel();
}

int RecordingTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int RecordingTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QString RecordingTableModel::title(const Column& column) const
{
    const QChar input(QLatin1Char(char('A' + column.input)));
    switch (column.kind) {
    case Column::Kind::Time: return QStringLiteral("Zeit [s]");
    case Column::Kind::Value: return QString::fromStdString(units_[column.input].title(char('A' + column.input)));
    case Column::Kind::Raw: return QStringLiteral("%1 [roh]").arg(input);
    case Column::Kind::Digital: return QStringLiteral("Eingang %1").arg(column.input);
    }
    return {};
}

QString RecordingTableModel::cellText(int row, const Column& column) const
{
    const Sample& s = recording_->samples()[static_cast<std::size_t>(row)];
    switch (column.kind) {
    case Column::Kind::Time: return decimalText(double(recording_->timeOf(s)) / 1000.0, 3);
    case Column::Kind::Value:
        // A sample need not hold every input, and a missing value gives an empty cell rather than
        // a zero.
        if (!s.hasAnalog(column.input)) return {};
        if (units_[column.input].isVolts())
            return decimalText(inputVolts(s.analog[column.input], tenBit_), tenBit_ ? 4 : 3);
        return significantText(InputQuantity{units_[column.input], tenBit_}.of(s.analog[column.input]), 6);
    case Column::Kind::Raw: return s.hasAnalog(column.input) ? QString::number(s.analog[column.input]) : QString();
    case Column::Kind::Digital: return s.hasDigital() ? QString::number((s.digital >> column.input) & 1) : QString();
    }
    return {};
}

QVariant RecordingTableModel::data(const QModelIndex& index, int role) const
{
    // rows_ may run ahead of a recording cleared since the last refresh.
    if (!recording_ || !index.isValid() || index.row() >= rows_ || std::size_t(index.row()) >= recording_->size())
        return {};
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
    return cellText(index.row(), columns_[static_cast<std::size_t>(index.column())]);
}

QVariant RecordingTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole) return {};
    // Rows are numbered from 1 for the reader, while the model counts from 0.
    if (orientation == Qt::Vertical) return section + 1;
    if (section < 0 || section >= columnCount()) return {};
    return title(columns_[static_cast<std::size_t>(section)]);
}

double RecordingTableModel::rowTime(int row) const
{
    // The 0 for a row out of range is also a possible sample time, so callers have to pass a row
    // that exists.
    if (!recording_ || row < 0 || row >= rows_ || std::size_t(row) >= recording_->size()) return 0;
    return double(recording_->timeOf(recording_->samples()[static_cast<std::size_t>(row)]));
}

// Finds the row nearest in time, or -1 without rows. With rows at 0 and 10 ms, 5 gives row 0 and 6
// gives row 1. The earlier row wins a tie, as it does when a cursor is placed, so cursor and row
// agree.
int RecordingTableModel::rowAt(double ms) const
{
    const int kept = std::min(rows_, static_cast<int>(recording_ ? recording_->size() : 0));
    if (kept == 0) return -1;
    const std::size_t at = firstSampleFrom(*recording_, ms);
    // Samples not yet announced have no row, so a time beyond the announced ones falls back to the
    // last row.
    if (at >= static_cast<std::size_t>(kept)) return kept - 1;
    if (at > 0 && ms - rowTime(int(at) - 1) <= rowTime(int(at)) - ms) return int(at) - 1;
    return int(at);
}

QString RecordingTableModel::rowsText(int first, int last) const
{
    QString text;
    for (std::size_t c = 0; c < columns_.size(); ++c)
        text += (c ? QStringLiteral("\t") : QString()) + title(columns_[c]);
    text += QStringLiteral("\r\n");
    const int kept = std::min(rows_, static_cast<int>(recording_ ? recording_->size() : 0));
    // The range is cut to the rows there are: a negative `first` starts at row 0, and a `last` too
    // large ends at the last row. The titles are written even if no row is left.
    for (int row = std::max(first, 0); row <= last && row < kept; ++row) {
        for (std::size_t c = 0; c < columns_.size(); ++c)
            text += (c ? QStringLiteral("\t") : QString()) + cellText(row, columns_[c]);
        text += QStringLiteral("\r\n");
    }
    return text;
}

} // namespace tovk
