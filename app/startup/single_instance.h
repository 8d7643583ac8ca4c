#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QWidget;

namespace tavrio {

// One process per data root. The first start takes a lock file in the data
// root and listens on a local socket named after a hash of that root; a later
// start with the same root finds the lock taken, asks the first process over
// the socket to bring its window forward, and is told to exit.
class SingleInstance final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SingleInstance)

public:
    explicit SingleInstance(QString dataRoot, QObject *parent = nullptr);
    ~SingleInstance() override;

    enum class Role { primary, secondary };
    // Primary: this process owns the root and listens for later starts.
    // Secondary: another process owns it and was asked to come forward (or
    // could not be reached, which still means it runs).
    Role claim(int handOverTimeoutMs = 3000);

    static QString serverName(const QString &dataRoot);

    static inline const QByteArray kActivate = QByteArrayLiteral("activate\n");
    static inline const QByteArray kAcknowledged = QByteArrayLiteral("ok\n");

Q_SIGNALS:
    // A later start asked this process's window to come forward.
    void activationRequested();

private:
    bool handOver(int timeoutMs);
    void listen();

    QString _root;
    QString _name;
    QLockFile _lock;
    std::unique_ptr<QLocalServer> _server;
};

// Shows the window again, restored and raised with its open dialogs above it;
// the keyboard goes to its modal dialog when one is open, else to the window.
void bringWindowForward(QWidget *window);

} // namespace tavrio
