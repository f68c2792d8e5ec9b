#pragma once

#include "tovk/interpreter/timeline_markers.h"

#include <QObject>
#include <QRect>

#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QPainter;
class QWidget;

namespace tovk {

// The program's marks on a recorder's time axis: which events the user
// wants ("Programm-Marken": none, every line start, or only output
// changes), the marks of the run on the recorder's time base, and their
// drawing over the plot. The recorder owns one and asks it; the marks come
// from the interpreter's timeline, so they and the samples share one clock.
class RecorderMarks : public QObject {
    Q_OBJECT
public:
    explicit RecorderMarks(const RunTimeline& timeline, QObject* parent = nullptr);

    // The choice as a drop-down list ("Programm-&Marken:" beside it is the
    // caller's), kept in step with setChoice().
    QComboBox* makeChooser(QWidget* parent);
    void setChoice(std::optional<MarkerChoice> choice);
    std::optional<MarkerChoice> choice() const { return choice_; }

    // The marks for a recording that began at `recorderStartMs` on the
    // shared clock, up to `untilMs` of its own time; none when the user
    // chose none.
    std::vector<TimelineMarker> marks(std::uint32_t recorderStartMs, std::uint32_t untilMs = UINT32_MAX) const;

    // Dashed upright lines over `plot` at `xOf(ms)`, each with its text at
    // the top as long as the texts do not run into each other.
    static void paint(QPainter& painter, const std::vector<TimelineMarker>& marks, const QRect& plot,
                      const std::function<double(std::uint32_t ms)>& xOf);

signals:
    void choiceChanged();

private:
    const RunTimeline& timeline_;
    std::optional<MarkerChoice> choice_;
    QComboBox* chooser_ = nullptr;
};

} // namespace tovk
