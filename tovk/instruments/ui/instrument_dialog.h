#pragma once

#include "tovk/instruments/ui/export_dialog.h"
#include "tovk/instruments/ui/instruments.h"
#include "tovk/resources/dialog_ids.h"

#include <QDialog>
#include <QTimer>

class QAbstractButton;
class QLabel;
class QPushButton;

namespace tovk {

// What the four instruments share: the context, the sampling timer, the
// OK and help buttons, and notice of the program as a whole gaining or
// losing the focus.
class InstrumentDialog : public QDialog {
    Q_OBJECT

public:
    InstrumentDialog(InstrumentContext& ctx, QWidget* parent, resources::DialogTemplate dialogTemplate,
                     const QString& caption, int helpTopic);
    ~InstrumentDialog() override;

    // The timer that samples the inputs. A period of 0 would spin a core,
    // so "as often as possible" runs at 10 ms.
    QTimer& sampler() { return sampler_; }
    static constexpr int kSamplePeriodMs = 10;

    // One sampling step, as the timer runs it; tests call it directly.
    virtual void tick() = 0;

protected:
    InstrumentContext& ctx() { return ctx_; }
    const InstrumentContext& ctx() const { return ctx_; }
    // Whether `readings` exchanges may go out now: always, unless a run
    // beside the instrument needs the link before they would be done.
    bool linkFreeFor(int readings) const;
    // What one reading may take on the line: its command and answer on the
    // wire, and the port's latency.
    static constexpr std::uint32_t kReadingBudgetMs = 5;
    QPushButton* makeOkButton();   // 514
    QPushButton* makeHelpButton(); // 998
    // "E&xport" (3): opens the export dialog over what `what` names at the
    // moment of the click.
    QPushButton* makeExportButton(std::function<RecorderExport()> what);
    // Called when another program takes or gives back the focus while
    // the instrument is open.
    virtual void applicationActivationChanged() {}
    // However the dialog is closed, the sampling stops and the result is 1.
    void done(int result) override;
    void stopSampling() { sampler_.stop(); }
    void startSampling();
    // The device came back at its path alone while sampling and may be
    // another one: a recording must not go on with its values, so by
    // default the sampling ends. The panel, which records nothing, goes on
    // with followDevice().
    virtual void deviceMayHaveChanged() { stopSampling(); }
    void followDevice();
    void resizeEvent(QResizeEvent* event) override;

private:
    void onApplicationStateChanged(Qt::ApplicationState state);
    // While the link is broken the instrument is greyed under a text that
    // says no values come, and the sampler skips its steps: the readings
    // would be 0 V, not measurements.
    void showLinkCondition();

    InstrumentContext& ctx_;
    QTimer sampler_;
    int helpTopic_;
    bool active_ = false;
    bool sawActive_ = false;
    QLabel* noValues_ = nullptr; // "noValues"
    int linkObserver_ = 0;
    std::uint64_t samplingDevice_ = 0; // the link's device generation when sampling began
};

// Finds a control by its numeric id.
template <typename T>
T* control(QWidget* dialog, int id)
{
    return dialog->findChild<T*>(QString::number(id));
}

// Runs `dialog` through the context's modal wrapper.
int runInstrument(InstrumentContext& ctx, QDialog& dialog, QWidget* parent);

} // namespace tovk
