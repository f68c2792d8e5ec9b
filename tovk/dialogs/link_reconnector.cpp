/*
 * Starts and stops a retry timer from the link's condition callback and passes each report on as a
 * signal.
 */
#include "tovk/dialogs/link_reconnector.h"

#include "tovk/device/device_link.h"

namespace tovk {

LinkReconnector::LinkReconnector(DeviceLink& link, QObject* parent) : QObject(parent), link_(link)
{
    timer_.setInterval(kPeriodMs);
    connect(&timer_, &QTimer::timeout, this, &LinkReconnector::tryNow);
    observer_ = link_.addConditionObserver([this] { follow(); });
    follow();
}

LinkReconnector::~LinkReconnector()
{
    link_.removeConditionObserver(observer_);
}

void LinkReconnector::tryNow()
{
    link_.reconnect();
}

void LinkReconnector::follow()
{
    const bool broken = link_.condition() == LinkCondition::Broken;
    // Starting the timer again on a repeated Broken report would push the next attempt back by a
    // full period.
    if (broken && !timer_.isActive())
        timer_.start();
    else if (!broken)
        timer_.stop();
    emit conditionChanged();
}

} // namespace tovk
