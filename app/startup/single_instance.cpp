/*
 * Lets one process own a data root and turns later starts into a request to show its window. The
 * lock file alone decides who is primary; the local socket only carries the message, "activate"
 * one way and "ok" back. Both sides derive the socket name from the same root, so they meet
 * without further configuration. The primary emits a signal for each request, and
 * bringWindowForward() does the restacking of windows.
 */
#include "app/startup/single_instance.h"

#include "base/console.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QWidget>

#include <cstdio>

namespace tavrio {

namespace {

// Resolves links and dots so that two spellings of an existing root give the same lock file and
// socket name. canonicalPath() is empty for a directory that does not exist, hence the absolute
// path as a fallback.
QString canonicalRoot(const QString &root)
{
    const QString canonical = QDir(root).canonicalPath();
    return QDir::cleanPath(canonical.isEmpty() ? QDir(root).absolutePath() : canonical);
}

} // namespace

SingleInstance::SingleInstance(QString dataRoot, QObject *parent)
    : QObject(parent), _root(canonicalRoot(dataRoot)), _name(serverName(_root)),
      _lock(QDir(_root).filePath(QStringLiteral("instance.lock")))
{
    // A lock left by a process that died is taken over at once.
    _lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::serverName(const QString &dataRoot)
{
    // Sixteen hex digits keep the name at 23 characters however long the root path is; local
    // socket names have a tight length limit on some systems.
    const QByteArray hash =
        QCryptographicHash::hash(canonicalRoot(dataRoot).toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral("tavrio-") + QString::fromLatin1(hash);
}

SingleInstance::Role SingleInstance::claim(int handOverTimeoutMs)
{
    QDir().mkpath(_root);
    // Taking the lock must come before listen(), which removes any socket of the same name and
    // would otherwise cut off a running primary. A failed hand-over changes only the log, not the
    // role.
    if (_lock.tryLock(0)) {
        listen();
        return Role::primary;
    }
    if (!handOver(handOverTimeoutMs))
        std::fprintf(stderr, "[SingleInstance] another instance holds %s but did not answer\n", qPrintable(_root));
    return Role::secondary;
}

bool SingleInstance::handOver(int timeoutMs)
{
    // The first process may still be starting: try until the deadline.
    const QDeadlineTimer deadline(timeoutMs);
    // All waits share one deadline: if connecting uses 2900 of 3000 ms, about 100 ms remain for
    // the write and the reply. The floor of 1 ms covers a deadline that runs out between the check
    // and the wait. Each round uses a fresh socket.
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(_name);
        if (socket.waitForConnected(int(std::max<qint64>(1, deadline.remainingTime())))) {
            socket.write(kActivate);
            if (socket.waitForBytesWritten(int(std::max<qint64>(1, deadline.remainingTime())))) {
                // The reply may arrive in pieces, so this waits until its three bytes are there or
                // a wait fails.
                while (socket.bytesAvailable() < kAcknowledged.size()
                       && socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())))) {
                }
                if (socket.readAll().startsWith(kAcknowledged))
                    return true;
            }
        }
        QThread::msleep(50);
    }
    return false;
}

void SingleInstance::listen()
{
    _server = std::make_unique<QLocalServer>();
    _server->setSocketOptions(QLocalServer::UserAccessOption);
    // Holding the lock means any socket of that name is left from a crash.
    QLocalServer::removeServer(_name);
    if (!_server->listen(_name)) {
        std::fprintf(stderr, "[SingleInstance] cannot listen on %s: %s\n", qPrintable(_name),
                     qPrintable(_server->errorString()));
        return;
    }
    connect(_server.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = _server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                // A partial line stays in the socket's buffer until a later readyRead completes
                // it.
                if (!socket->canReadLine())
                    return;
                if (socket->readLine() == kActivate) {
                    socket->write(kAcknowledged);
                    // Sent before the signal is emitted, so the waiting process does not depend on
                    // how long the connected slots take.
                    socket->flush();
                    base::printLine(QStringLiteral("[SingleInstance] a second start brought the window forward"));
                    Q_EMIT activationRequested();
                }
                socket->disconnectFromServer();
            });
        }
    });
}

void bringWindowForward(QWidget *window)
{
    if (window->isMinimized())
        window->showNormal();
    window->show();
    window->raise();
    // The window's own dialogs go back above it: raised alone it would hide
    // them, and behind a modal one it takes no clicks.
    QWidget *const modal = QApplication::activeModalWidget();
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (QWidget *top : tops) {
        if (top == window || top == modal || !top->isVisible() || top->isMinimized())
            continue;
        // A dialog may be parented to a widget deep inside the window, so the parent's top-level
        // window is compared.
        const QWidget *owner = top->parentWidget() ? top->parentWidget()->window() : nullptr;
        if (owner == window)
            top->raise();
    }
    // An open popup is raised last in both branches, so it stays above the window and the modal
    // dialog.
    QWidget *const popup = QApplication::activePopupWidget();
    if (modal && modal->isVisible()) {
        modal->raise();
        if (popup)
            popup->raise();
        modal->activateWindow();
        return;
    }
    if (popup)
        popup->raise();
    window->activateWindow();
}

} // namespace tavrio
