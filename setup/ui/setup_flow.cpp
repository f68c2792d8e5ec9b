#include "setup/ui/setup_flow.h"

#include "setup/ui/background_window.h"
#include "setup/ui/setup_dialog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace setup::ui {

namespace {

std::string utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

// Keeps the window painted during a long copy: events are handled at most
// every 500 ms.
class MessagePump {
public:
    MessagePump() { clock_.start(); }
    void run()
    {
        if (clock_.elapsed() < 500) return;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        clock_.restart();
    }

private:
    QElapsedTimer clock_;
};

// The edits take 100 characters from the keyboard, but a folder of this
// machine shown in one (a long home or disk folder) must not be cut off.
void showWhole(QLineEdit* edit, const QString& text)
{
    if (text.size() > edit->maxLength()) edit->setMaxLength(static_cast<int>(text.size()));
    edit->setText(text);
}

} // namespace

SetupFlow::SetupFlow(Installer& installer, FlowDefaults defaults, QObject* parent)
    : QObject(parent), installer_(installer), defaults_(std::move(defaults)), window_(new BackgroundWindow)
{
    // Maximising may finish after the first dialog is up.
    connect(window_, &BackgroundWindow::resized, this, &SetupFlow::centreDialog);
}

void SetupFlow::centreDialog()
{
    if (dialog_)
        dialog_->move(window_->frameGeometry().center() - QRect(QPoint(), dialog_->frameGeometry().size()).center());
}

SetupFlow::~SetupFlow()
{
    delete dialog_;
    delete window_;
}

void SetupFlow::start()
{
    // Without a window manager nothing maximises the window; it covers the
    // screen all the same.
    if (QScreen* screen = window_->screen()) window_->setGeometry(screen->availableGeometry());
    window_->showMaximized();
    installer_.connectProgramManager();
    postStep(1);
}

void SetupFlow::postStep(int step)
{
    QMetaObject::invokeMethod(
        this, [this, step] { runStep(step); }, Qt::QueuedConnection);
}

void SetupFlow::runStep(int step)
{
    if (closed_) return;
    if (step == 5) {
        createProgramGroup();
        return;
    }
    auto* dialog = new SetupDialog(dialogTemplate(step), window_);
    dialog_ = dialog;
    if (dialog->edit() != nullptr) {
        const QString text[] = {{}, {}, defaults_.target, defaults_.source, defaults_.group};
        showWhole(dialog->edit(), text[step]);
    }
    dialog->onContinue = [this, step] { return continueStep(step); };
    connect(dialog, &QDialog::finished, this, [this, dialog, step](int result) {
        dialog->deleteLater();
        if (result == 2)
            close();
        else
            postStep(step + 1);
    });
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->adjustSize();
    centreDialog();
    dialog->show();
    centreDialog(); // now with the frame's size
    dialog->continueButton()->setFocus();
}

int SetupFlow::continueStep(int step)
{
    SetupDialog* dialog = dialog_;
    switch (step) {
    case 2:
        // A target that cannot be used was reported; the user may correct it.
        return installer_.createTargetFolders(utf8(dialog->edit()->text())) ? 1 : 0;
    case 3: {
        MessagePump pump;
        QLineEdit* edit = dialog->edit();
        bool ok = installer_.copyFiles(utf8(edit->text()), [&](const std::string& target) {
            showWhole(edit, QString::fromStdString(target));
            pump.run();
        });
        return ok ? 1 : 2;
    }
    case 4:
        // A name that cannot be used was reported; the user may correct it.
        return installer_.takeGroupName(utf8(dialog->edit()->text())) ? 1 : 0;
    default: return 1;
    }
}

void SetupFlow::createProgramGroup()
{
    installer_.createProgramGroup();
    if (!installer_.errorFlag()) window_->update();
    installer_.announceCompletion();
    close();
}

void SetupFlow::close()
{
    if (closed_) return;
    closed_ = true;
    installer_.finish();
    window_->close();
    emit finished();
}

} // namespace setup::ui
