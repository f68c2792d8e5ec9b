#pragma once

#include "setup/core/installer.h"
#include "setup/ui/setup_dialog.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace setup::ui {

class BackgroundWindow;

// What the edits of D2, D3 and D4 show on opening.
struct FlowDefaults {
    QString target;
    QString source;
    QString group;
};

// The installer's sequence over its background window: the four dialogs
// one after the other, each modal, centred on the background; a cancel or
// a failure in step 3 closes the window at once, a target or group name
// that cannot be used keeps its dialog open, step 5 creates the program
// group and closes the window. The work of each step is the installer's.
class SetupFlow : public QObject {
    Q_OBJECT
public:
    SetupFlow(Installer& installer, FlowDefaults defaults, QObject* parent = nullptr);
    ~SetupFlow() override;

    // Shows the background maximised, opens the conversation with the
    // program manager and posts step 1.
    void start();

    BackgroundWindow* window() const { return window_; }
    // The dialog now open, or null.
    SetupDialog* currentDialog() const { return dialog_; }

signals:
    void finished();

private:
    void postStep(int step);
    void runStep(int step);
    int continueStep(int step);
    void createProgramGroup();
    void centreDialog();
    void close();

    Installer& installer_;
    FlowDefaults defaults_;
    BackgroundWindow* window_;
    QPointer<SetupDialog> dialog_;
    bool closed_ = false;
};

} // namespace setup::ui
