#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace tovk {

class DeviceLink;
struct ProgramSettings;

// "Verbindung prüfen" of the settings dialog: the check of link_check.h on
// COMn, its steps written into the window as they end. The program's own
// link lets go of that port for the check and takes it again afterwards.
// The window stays responsive while the check waits (for the start button,
// between the outputs); it can be closed only when the check has ended.
class LinkCheckDialog : public QDialog {
    Q_OBJECT
public:
    LinkCheckDialog(const ProgramSettings& settings, DeviceLink& link, int comNumber, QWidget* parent = nullptr);

    // Runs the check; the window shows it as it goes. The result as
    // LinkCheckResult's number, 0 when all is well.
    int runCheck();

    QString reportText() const;

protected:
    void reject() override;

private:
    void append(const QString& line);

    const ProgramSettings& settings_;
    DeviceLink& link_;
    int comNumber_;
    bool running_ = false;
    QPlainTextEdit* report_ = nullptr;
    QPushButton* close_ = nullptr;
};

} // namespace tovk
