/*
 * Provides what the instrument dialogs share: a sampling timer that calls the derived class's
 * tick(), a watch on application activation, the OK and help buttons, and the modal run. The
 * constructor only connects the timer; it does not start it. The derived dialog places the buttons
 * in its own layout and connects OK itself.
 */
#include "tovk/instruments/instrument_dialog.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QStyle>

namespace tovk {

InstrumentDialog::InstrumentDialog(InstrumentContext& ctx, QWidget* parent, const char* templateName,
                                   const QString& caption, int helpTopic)
    : QDialog(parent), ctx_(ctx), helpTopic_(helpTopic)
{
    setObjectName(QString::fromLatin1(templateName));
    setWindowTitle(caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    sampler_.setTimerType(Qt::PreciseTimer);
    connect(&sampler_, &QTimer::timeout, this, [this] { tick(); });
    // The program's first activation after start is no change of focus, so
    // count changes only once the program has been seen active.
    sawActive_ = QGuiApplication::applicationState() == Qt::ApplicationActive;
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &InstrumentDialog::onApplicationStateChanged);
}

// Until the program has been active once, states only update sawActive_. Afterwards gaining and
// losing activation both reach the derived dialog, while hidden and suspended states are ignored.
void InstrumentDialog::onApplicationStateChanged(Qt::ApplicationState state)
{
    if (!sawActive_) {
        sawActive_ = state == Qt::ApplicationActive;
        return;
    }
    if (state == Qt::ApplicationActive || state == Qt::ApplicationInactive)
        applicationActivationChanged();
}

QPushButton* InstrumentDialog::makeOkButton()
{
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("514"));
    ok->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    ok->setMinimumSize(63, 39);
    ok->setDefault(true);
    return ok;
}

QPushButton* InstrumentDialog::makeHelpButton()
{
    auto* help = new QPushButton(QStringLiteral("&Hilfe"), this);
    help->setObjectName(QStringLiteral("998"));
    help->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    help->setMinimumSize(63, 39);
    // In a dialog a focused auto-default button takes over the Enter key. Turning that off leaves
    // Enter with OK.
    help->setAutoDefault(false);
    connect(help, &QPushButton::clicked, this, [this] {
        if (ctx_.showHelp)
            ctx_.showHelp(helpTopic_);
    });
    return help;
}

// Runs the dialog through the context's runModal hook if one is set, and then leaves the focus
// alone. Otherwise it blocks in exec() and hands the focus back to the parent.
int runInstrument(InstrumentContext& ctx, QDialog& dialog, QWidget* parent)
{
    if (ctx.runModal)
        return ctx.runModal(dialog);
    const int result = dialog.exec();
    if (parent)
        parent->setFocus();
    return result;
}

} // namespace tovk
