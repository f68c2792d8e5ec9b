#pragma once

#include "tovk/instruments/recorder_clock.h"
#include "tovk/instruments/ui/instrument_dialog.h"
#include "tovk/measurement/recording.h"

#include <QPointer>

#include <initializer_list>
#include <vector>

class QHBoxLayout;
class QVBoxLayout;

namespace tovk {

// What the three recorders share: the recording kept beside the picture,
// timed by a clock that restarts with each new picture, and the dialog's
// arrangement: the picture on the left, beside it the recorder's controls
// above Export, OK and help.
class RecorderDialog : public InstrumentDialog {
    Q_OBJECT

public:
    // The widgets under the picture read the recording: they go first.
    ~RecorderDialog() override;

    // The samples behind the current picture, as drawn.
    const Recording& recording() const { return recording_; }
    // What the export dialog saves: these samples and the picture.
    virtual RecorderExport exportData() const = 0;

protected:
    RecorderDialog(InstrumentContext& ctx, QWidget* parent, resources::DialogTemplate dialogTemplate,
                   const QString& caption, int helpTopic);

    // A sample stamped with the time since the clock's last restart.
    Sample timedSample() const;
    // Lays the dialog out; creates the help and Export buttons after `ok`,
    // so that the tab order runs picture, controls, OK, help, Export.
    void arrange(QWidget* picture, Qt::Alignment pictureAlignment, std::initializer_list<QWidget*> controls,
                 QPushButton* ok);
    // Puts `widget` under the picture and the controls, across the dialog
    // (the analysis); made after arrange, it comes last in the tab order.
    void addBelow(QWidget* widget);
    // Puts `widget` right of everything else, from top to bottom (the
    // table of the samples): so the dialog grows in width, not in height,
    // and stays on a 1024 x 768 screen.
    void addBeside(QWidget* widget);

    RecorderClock recorderClock_;
    Recording recording_;

private:
    QHBoxLayout* beside_ = nullptr;
    QVBoxLayout* below_ = nullptr;
    std::vector<QPointer<QWidget>> belowWidgets_;
};

} // namespace tovk
