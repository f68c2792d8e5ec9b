#pragma once

#include "tovk/interpreter/run_timeline.h"

#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <optional>

class QLabel;
class QListWidget;
class QPushButton;
class QScrollBar;

namespace tovk {

class MessageBoxes;
class TimelineLanes;

// "Ablauf": the course of the last run, live while it runs and kept after
// it: the run's listing beside the lanes of TimelineLanes. The Zeitmarke
// (cursor) highlights the line that ran at its moment and shows the values
// of that moment; selecting a listing line marks every moment it ran.
// "Als CSV &speichern ..." writes the file tovk-run --timeline writes.
//
// A window of its own, without parent, so that a run dialog that is modal
// to the editor leaves it usable; the editor owns it.
class RunTimelineWindow : public QWidget {
    Q_OBJECT
public:
    RunTimelineWindow(const RunTimeline& timeline, MessageBoxes& messages, QWidget* parent = nullptr);

    // Takes up a new run or what the current run has added; a timer calls
    // it while the window is shown.
    void refresh();

    // The file name for "Speichern"; empty when the user cancelled. The
    // window asks with a file dialog; tests answer.
    std::function<std::optional<std::filesystem::path>()> askFileName;

    TimelineLanes* lanes() const { return lanes_; }
    QListWidget* listing() const { return listing_; }
    // The listing line that ran at the Zeitmarke; -1 for none.
    int highlightedLine() const { return highlighted_; }
    QString valuesText() const;

    static constexpr int kRefreshMs = 100;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QLayout* buildButtons();
    void rebuildListing();
    void showMoment(double ms);
    void highlight(int line);
    void markSelectedLine();
    void updateScrollBar();
    void save();

    const RunTimeline& timeline_;
    MessageBoxes& messages_;
    TimelineLanes* lanes_ = nullptr;
    QListWidget* listing_ = nullptr;
    QLabel* values_ = nullptr;
    QLabel* marks_ = nullptr;
    QLabel* note_ = nullptr;
    QScrollBar* scroll_ = nullptr;
    QTimer refreshTimer_;
    std::uint64_t seenRun_ = 0;
    std::uint64_t seenRevision_ = 0;
    int highlighted_ = -1;
    bool scrolling_ = false;
};

} // namespace tovk
