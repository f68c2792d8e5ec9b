#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace tovk {

// One running copy of the program per user: the first copy listens on a
// local socket; a later copy connects, asks it to come to the front and ends.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `key` names the socket; the program uses instanceKey().
    explicit SingleInstance(QString key, QObject* parent = nullptr);
    ~SingleInstance() override;

    // The socket name of tovk for the user running it on this display.
    static QString instanceKey();

    // True when another copy is running; it has been asked to activate its
    // window. Waits at most `timeoutMs` for it to answer.
    bool activateRunningInstance(int timeoutMs = 1000);

    // Makes this copy the one that later starts find. A socket left behind
    // by a copy that crashed is taken over.
    bool listen();

signals:
    // A later start asked this copy to bring its window to the front.
    void activationRequested();

private:
    void acceptConnections();

    QString key_;
    QLocalServer* server_ = nullptr;
};

} // namespace tovk
