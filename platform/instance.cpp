#include "platform/real.h"

#include <QDir>
#include <QLocalSocket>
#include <QThread>

#include <unistd.h>

namespace zok {

namespace {

// One name per user and display, safe as a file and socket name.
QString instanceName()
{
    QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty())
        display = qEnvironmentVariable("WAYLAND_DISPLAY");
    QString name = QStringLiteral("zok-%1-%2").arg(getuid()).arg(display);
    for (QChar& c : name) {
        if (!c.isLetterOrNumber() && c != u'-')
            c = u'_';
    }
    return name;
}

constexpr QByteArrayView comeForwardRequest = "come-forward\n";

} // namespace

LockInstance::LockInstance()
    : serverName_(instanceName())
    , lock_(QDir::temp().filePath(serverName_ + QStringLiteral(".lock")))
{
    // Held for the whole run; only a dead owner makes it stale, never its age.
    lock_.setStaleLockTime(0);
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_.nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().contains(comeForwardRequest.toByteArray()) && comeForward_)
                    comeForward_();
                socket->disconnectFromServer();
            });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

bool LockInstance::claim()
{
    if (!lock_.tryLock(0))
        return false;
    listen();
    return true;
}

void LockInstance::listen()
{
    QLocalServer::removeServer(serverName_);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    server_.listen(serverName_);
}

// The running copy may have its lock but not yet its server: try for up to two seconds.
void LockInstance::askRunningCopyToComeForward()
{
    for (int attempt = 0; attempt < 40; ++attempt) {
        QLocalSocket socket;
        socket.connectToServer(serverName_);
        if (socket.waitForConnected(50)) {
            socket.write(comeForwardRequest.data(), comeForwardRequest.size());
            socket.waitForBytesWritten(500);
            socket.disconnectFromServer();
            return;
        }
        QThread::msleep(50);
    }
}

void LockInstance::onComeForwardRequest(std::function<void()> handler)
{
    comeForward_ = std::move(handler);
}

} // namespace zok
