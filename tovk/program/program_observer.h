#pragma once

namespace tovk {

// What a view of the program (the editor's listing) hears of changes. Every
// change of the model is reported after it happened, so the view may also
// simply re-read the model. All functions have empty defaults.
class ProgramObserver {
public:
    virtual ~ProgramObserver() = default;
    virtual void linesReset() {} // the whole list was replaced
    virtual void linesInserted(int /*first*/, int /*count*/) {}
    virtual void linesRemoved(int /*first*/, int /*count*/) {}
    virtual void lineChanged(int /*index*/) {}
    virtual void selectionChanged() {} // selection or focus line
    virtual void modifiedChanged(bool /*modified*/) {}
    virtual void breakpointsChanged() {}
};

} // namespace tovk
