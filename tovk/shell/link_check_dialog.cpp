/*
 * Runs the link check on one COM port and writes its steps into a read-only report. runCheck frees
 * the port if the program's link holds it, lends checkLink a port object of its own and a clock
 * whose waits process events, then lets the link open its port again. All this happens inside one
 * call on the GUI thread, so running_ and the disabled button keep the dialog open until the check
 * has returned.
 */
#include "tovk/shell/link_check_dialog.h"

#include "clock/clock.h"
#include "serial/serial_port.h"
#include "tovk/device/device_link.h"
#include "tovk/device/link_check.h"
#include "tovk/device/program_settings.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tovk {

namespace {

// The steady clock, but its waits keep the window painted and its button
// answering.
class EventPumpingClock final : public kubel::Clock {
public:
    std::uint32_t milliseconds() const override { return steady_.milliseconds(); }
    void sleepMilliseconds(std::uint32_t ms) override
    {
        // processEvents returns once no event is waiting, so the loop repeats it until the time is
        // up, each time allowing at most the rest: of 100 ms with 30 gone, 70.
        const std::uint32_t start = steady_.milliseconds();
        while (steady_.elapsedSince(start) < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, int(ms - steady_.elapsedSince(start)));
    }

private:
    kubel::SteadyClock steady_;
};

} // namespace

LinkCheckDialog::LinkCheckDialog(const ProgramSettings& settings, DeviceLink& link, int comNumber, QWidget* parent)
    : QDialog(parent), settings_(settings), link_(link), comNumber_(comNumber)
{
    setWindowTitle(QStringLiteral("Verbindung prüfen: COM%1").arg(comNumber));
    auto* column = new QVBoxLayout(this);
    report_ = new QPlainTextEdit(this);
    report_->setObjectName(QStringLiteral("linkCheckReport"));
    report_->setReadOnly(true);
    report_->setMinimumSize(560, 260);
    column->addWidget(report_);
    close_ = new QPushButton(QStringLiteral("&Schließen"), this);
    close_->setObjectName(QStringLiteral("closeLinkCheck"));
    close_->setEnabled(false);
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);
    column->addWidget(close_, 0, Qt::AlignRight);
}

int LinkCheckDialog::runCheck()
{
    running_ = true;
    // The program's link may hold the port; the check needs it alone.
    const std::string com = "COM" + std::to_string(comNumber_);
    // Port codes count from 0, so COM3 is code 2. A link on another port or in another mode is
    // left alone.
    const bool hadPort = link_.state().portCode == comNumber_ - 1;
    if (hadPort) link_.closeDeviceLink();

    LinkCheckSetup setup;
    setup.comNumber = comNumber_;
    setup.reportStep = [this](const LinkCheckStep& step) { append(QString::fromStdString(formatLinkCheckStep(step))); };
    setup.ask = [this](const std::string& text) { append(QStringLiteral("         ") + QString::fromStdString(text)); };
    EventPumpingClock clock;
    const std::unique_ptr<kubel::serial::SerialPort> port = kubel::serial::makeSystemSerialPort();
    const LinkCheckResult result = checkLink(setup, clock, *port, settingsLayers(settings_));
    append(result == LinkCheckResult::Ok ? QStringLiteral("Alles in Ordnung.")
                                         : QStringLiteral("Die Prüfung ist gescheitert."));
    // Closed before the link opens the same device again, so that the link finds it free.
    port->close();
    if (hadPort) link_.openDeviceLink(com);

    running_ = false;
    close_->setEnabled(true);
    close_->setDefault(true);
    close_->setFocus(Qt::OtherFocusReason);
    return static_cast<int>(result);
}

QString LinkCheckDialog::reportText() const
{
    return report_->toPlainText();
}

void LinkCheckDialog::reject()
{
    // Escape and the title bar's close button arrive here. Clicks are handled during the clock's
    // waits, while runCheck is still using this object, so the request is dropped until it ends.
    if (!running_) QDialog::reject();
}

void LinkCheckDialog::append(const QString& line)
{
    report_->appendPlainText(line);
    // Paints the line at once; keys and clicks stay queued for a later pass.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace tovk
