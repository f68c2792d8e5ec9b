#pragma once

#include <QObject>

class QSocketNotifier;

namespace tovk {

// SIGTERM, SIGHUP and SIGINT as a Qt signal: the handler only writes a
// byte into a pipe, and the event loop reads it and emits
// terminationRequested, where the program may save and end. A second
// signal before the program ended ends it at once, as usual. One object
// for the program's whole run.
class TerminationWatch : public QObject {
    Q_OBJECT
public:
    explicit TerminationWatch(QObject* parent = nullptr);
    ~TerminationWatch() override;

signals:
    void terminationRequested(int signalNumber);

private:
    void readSignal();

    QSocketNotifier* notifier_ = nullptr;
};

} // namespace tovk
