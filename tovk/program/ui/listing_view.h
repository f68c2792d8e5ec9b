#pragma once

#include "tovk/program/program_observer.h"

#include <QListWidget>

namespace tovk {

class ProgramModel;

// Control 1101, the listing: a view of the program model in a fixed-pitch
// font, each block level indented by two character widths. Selection and
// focus line are the model's; the view follows the model and reports the
// user's clicks and keys back to it.
class ListingView : public QListWidget, public ProgramObserver {
    Q_OBJECT
public:
    ListingView(ProgramModel& model, QWidget* parent = nullptr);
    ~ListingView() override;

    // The text a line shows: tabs as two blanks each.
    static QString displayText(std::string_view line);

    void linesReset() override;
    void linesInserted(int first, int count) override;
    void linesRemoved(int first, int count) override;
    void lineChanged(int index) override;
    void selectionChanged() override;

    // The line a run executes, marked and scrolled into view; -1 for none.
    void setRunningLine(int line);
    int runningLine() const { return runningLine_; }
    // Breakpoints are the model's; the view only draws their marks.
    void breakpointsChanged() override;

protected:
    // The item view's own selectionChanged(selected, deselected), beside the
    // model's selectionChanged() above.
    using QListWidget::selectionChanged;

private:
    void installMarks();

    void takeSelectionFromView();
    void showModelSelection();

    ProgramModel& model_;
    bool syncing_ = false;
    int runningLine_ = -1;
};

} // namespace tovk
