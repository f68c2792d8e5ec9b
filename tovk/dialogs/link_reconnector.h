#pragma once

#include <QObject>
#include <QTimer>

namespace tovk {

class DeviceLink;

// Follows the link's condition for the windows and, while the link is
// broken, looks for its device again once a second, so that a USB adapter
// plugged back in is taken up without a click. It only ever reopens the
// device the link had (same path or same serial number).
class LinkReconnector : public QObject {
    Q_OBJECT
public:
    explicit LinkReconnector(DeviceLink& link, QObject* parent = nullptr);
    ~LinkReconnector() override;

    static constexpr int kPeriodMs = 1000;
    // Runs only while the link is broken.
    const QTimer& timer() const { return timer_; }

public slots:
    // One look for the device, as the timer does it.
    void tryNow();

signals:
    // The link's condition or status text changed.
    void conditionChanged();

private:
    void follow();

    DeviceLink& link_;
    QTimer timer_;
    int observer_ = 0;
};

} // namespace tovk
