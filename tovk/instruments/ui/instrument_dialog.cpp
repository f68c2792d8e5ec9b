/*
 * Gives the instrument dialogs their common frame: a sampling timer that calls the derived class's
 * tick(), a grey label laid over the dialog while the link brings no values, and the OK, help and
 * export buttons. The link drives it through a condition observer, and each timeout first compares
 * the link's device generation with the one noted when sampling began. Sampling runs only from
 * startSampling() until the dialog closes or deviceMayHaveChanged() stops it. Nested dialogs go
 * through runInstrument(), so a context's own modal wrapper applies to them as well.
 */
#include "tovk/instruments/ui/instrument_dialog.h"

#include "tovk/device/device_link.h"
#include "tovk/dialogs/dialog_layer.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

namespace tovk {

InstrumentDialog::InstrumentDialog(InstrumentContext& ctx, QWidget* parent, resources::DialogTemplate dialogTemplate,
                                   const QString& caption, int helpTopic)
    : QDialog(parent), ctx_(ctx), helpTopic_(helpTopic)
{
    setObjectName(resources::templateName(dialogTemplate));
    setWindowTitle(caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    sampler_.setTimerType(Qt::PreciseTimer);
    connect(&sampler_, &QTimer::timeout, this, [this] {
        // An override of deviceMayHaveChanged() that lets sampling go on has to call
        // followDevice(), or every later timeout ends here again and tick() is not reached.
        if (ctx_.link.deviceGeneration() != samplingDevice_) {
            deviceMayHaveChanged();
            return;
        }
        // The timer keeps running while no values come, so with the same device generation the
        // steps resume by themselves.
        if (ctx_.link.valuesCome()) tick();
    });
    noValues_ = new QLabel(this);
    noValues_->setObjectName(QStringLiteral("noValues"));
    noValues_->setAlignment(Qt::AlignCenter);
    noValues_->setWordWrap(true);
    noValues_->setAttribute(Qt::WA_TransparentForMouseEvents); // OK and help stay usable
    noValues_->setStyleSheet(
        QStringLiteral("background: rgba(110, 110, 110, 170); color: white; font-size: 15pt; font-weight: bold;"));
    noValues_->hide();
    // The label has to exist by now, since the observer and the call below both use it.
    linkObserver_ = ctx_.link.addConditionObserver([this] { showLinkCondition(); });
    showLinkCondition();
    // The program's first activation after start is no change of focus, so
    // count changes only once the program has been seen active.
    active_ = QGuiApplication::applicationState() == Qt::ApplicationActive;
    sawActive_ = active_;
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &InstrumentDialog::onApplicationStateChanged);
}

InstrumentDialog::~InstrumentDialog()
{
    // The observer captured this dialog, so it must not stay registered beyond it.
    ctx_.link.removeConditionObserver(linkObserver_);
}

void InstrumentDialog::startSampling()
{
    followDevice();
    sampler_.start(kSamplePeriodMs);
}

void InstrumentDialog::followDevice()
{
    samplingDevice_ = ctx_.link.deviceGeneration();
}

void InstrumentDialog::showLinkCondition()
{
    if (ctx_.link.valuesCome()) {
        noValues_->hide();
        return;
    }
    noValues_->setText(QStringLiteral("Keine Messwerte\n") + QString::fromStdString(ctx_.link.statusText()));
    noValues_->setGeometry(rect());
    // Controls that a derived constructor creates later lie above the label until it is raised.
    noValues_->raise();
    noValues_->show();
}

void InstrumentDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    noValues_->setGeometry(rect());
}

void InstrumentDialog::onApplicationStateChanged(Qt::ApplicationState state)
{
    const bool active = state == Qt::ApplicationActive;
    if (active == active_) return;
    active_ = active;
    // Opened while the program is inactive, the first activation only sets the flag; the next loss
    // of focus is the first change reported.
    if (!sawActive_) {
        sawActive_ = active;
        return;
    }
    applicationActivationChanged();
}

void InstrumentDialog::done(int)
{
    stopSampling();
    // Closing by Escape also ends here, so callers get 1 and can tell an opened instrument from
    // the 0 of one that was not opened.
    QDialog::done(1);
}

QPushButton* InstrumentDialog::makeOkButton()
{
    auto* ok = new PictureButton(514, QStringLiteral("OK"), this);
    ok->setDefault(true);
    return ok;
}

QPushButton* InstrumentDialog::makeHelpButton()
{
    QPushButton* help = makeStandardButton(kIdHelp, this);
    // In a dialog a focused auto-default button takes over Enter, which is to stay with OK.
    help->setAutoDefault(false);
    connect(help, &QPushButton::clicked, this, [this] {
        if (ctx_.showHelp) ctx_.showHelp(helpTopic_);
    });
    return help;
}

QPushButton* InstrumentDialog::makeExportButton(std::function<RecorderExport()> what)
{
    auto* button = new QPushButton(QStringLiteral("E&xport"), this);
    button->setObjectName(resources::controlName(resources::InstrumentControl::kExport));
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, what = std::move(what)] {
        ExportDialog dialog(what(), ctx_.messages, this, &ctx_.memory.exportFormat);
        runInstrument(ctx_, dialog, this);
    });
    return button;
}

int runInstrument(InstrumentContext& ctx, QDialog& dialog, QWidget* parent)
{
    if (ctx.runModal) return ctx.runModal(dialog);
    return runModalDialog(dialog, parent);
}

} // namespace tovk
