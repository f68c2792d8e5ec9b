/*
 * Turns the user's choice of program marks into markers on a recorder's time axis and draws them
 * over its plot. The optional choice is the single source of truth: the drop-down list reports
 * into setChoice(), which writes back to the list and tells listeners through choiceChanged().
 * marks() computes from the timeline on each call, and paint() is static and works only on what it
 * is handed.
 */
#include "tovk/interpreter/ui/recorder_marks.h"

#include <QComboBox>
#include <QPainter>

namespace tovk {

namespace {

// The entries of the chooser, in order.
constexpr int kNone = 0;
constexpr int kLines = 1;
constexpr int kOutputs = 2;

const QColor kMarkColor(255, 160, 40);

// An index outside the list, such as -1 for no current entry, also means no marks.
std::optional<MarkerChoice> choiceOf(int index)
{
    if (index == kLines) return MarkerChoice::LineChanges;
    if (index == kOutputs) return MarkerChoice::OutputChanges;
    return std::nullopt;
}

int indexOf(std::optional<MarkerChoice> choice)
{
    if (!choice) return kNone;
    return *choice == MarkerChoice::LineChanges ? kLines : kOutputs;
}

} // namespace

RecorderMarks::RecorderMarks(const RunTimeline& timeline, QObject* parent) : QObject(parent), timeline_(timeline) {}

QComboBox* RecorderMarks::makeChooser(QWidget* parent)
{
    chooser_ = new QComboBox(parent);
    chooser_->setObjectName(QStringLiteral("programmMarken"));
    chooser_->setAccessibleName(QStringLiteral("Programm-Marken"));
    chooser_->addItems({QStringLiteral("keine"), QStringLiteral("Zeilenwechsel"), QStringLiteral("nur Ausgänge")});
    chooser_->setCurrentIndex(indexOf(choice_));
    connect(chooser_, &QComboBox::currentIndexChanged, this, [this](int index) { setChoice(choiceOf(index)); });
    return chooser_;
}

void RecorderMarks::setChoice(std::optional<MarkerChoice> choice)
{
    // Ends the round trip: setCurrentIndex() below makes the list call back in here, by then with
    // the stored value, so choiceChanged() goes out once.
    if (choice == choice_) return;
    choice_ = choice;
    if (chooser_) chooser_->setCurrentIndex(indexOf(choice_));
    emit choiceChanged();
}

std::vector<TimelineMarker> RecorderMarks::marks(std::uint32_t recorderStartMs, std::uint32_t untilMs) const
{
    if (!choice_) return {};
    return timelineMarkers(timeline_, recorderStartMs, *choice_, untilMs);
}

void RecorderMarks::paint(QPainter& painter, const std::vector<TimelineMarker>& marks, const QRect& plot,
                          const std::function<double(std::uint32_t ms)>& xOf)
{
    painter.save();
    painter.setClipRect(plot);
    const QFontMetrics metrics(painter.font());
    double textEnd = -1e9;
    for (const TimelineMarker& mark : marks) {
        const double x = xOf(mark.ms);
        painter.setPen(QPen(kMarkColor, 1, Qt::DashLine));
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        const QString text = QString::fromStdString(mark.text);
        // The line is drawn in any case, only the text is dropped. A 40 pixel text at x = 100 sets
        // textEnd to 149, so a mark at 140 stays without text.
        if (x < textEnd) continue;
        painter.setPen(kMarkColor);
        painter.drawText(QPointF(x + 3, plot.top() + metrics.ascent() + 2), text);
        textEnd = x + 3 + metrics.horizontalAdvance(text) + 6;
    }
    painter.restore();
}

} // namespace tovk
