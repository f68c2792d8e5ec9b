#include "tovk/shell/single_instance.h"

#include <QCryptographicHash>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>

namespace tovk {

namespace {
const QByteArray kActivate = "activate\n";
}

SingleInstance::SingleInstance(QString key, QObject* parent) : QObject(parent), key_(std::move(key)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::instanceKey()
{
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty()) user = qEnvironmentVariable("USERNAME");
    // One copy per user and display: sessions of the same user on other
    // displays (a second desktop, a headless test run) are separate.
    const QString session = user + QLatin1Char('\n') + QGuiApplication::platformName() + QLatin1Char('\n') +
                            qEnvironmentVariable("DISPLAY") + QLatin1Char('\n') +
                            qEnvironmentVariable("WAYLAND_DISPLAY");
    // Hashed, so that no name part has to be valid in a socket name.
    const QByteArray hash = QCryptographicHash::hash(session.toUtf8(), QCryptographicHash::Sha1).toHex();
    return QStringLiteral("tovik-") + QString::fromLatin1(hash.left(16));
}

bool SingleInstance::activateRunningInstance(int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(key_);
    if (!socket.waitForConnected(timeoutMs)) return false;
    socket.write(kActivate);
    socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::listen()
{
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(key_)) {
        // Nobody answered activateRunningInstance, so the socket is stale.
        QLocalServer::removeServer(key_);
        if (!server_->listen(key_)) return false;
    }
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    return true;
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->readAll().contains(kActivate)) emit activationRequested();
        });
    }
}

} // namespace tovk
