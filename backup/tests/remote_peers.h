#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace backup::test {

// A loopback port nobody listens on right now.
int freeLoopbackPort();

// A server program of a test, started on loopback and stopped with the object.
class PeerServer final
{
public:
    ~PeerServer();
    // Empty when the program is not installed (the caller skips). Started
    // means the program itself listens on the port.
    static std::unique_ptr<PeerServer> start(const QString &program, const QStringList &arguments, int port);
    // The same on a port found free; tried again on another one when the
    // program ends because something else took the port first.
    static std::unique_ptr<PeerServer> startOnFreePort(const QString &program,
                                                       const std::function<QStringList(int port)> &arguments);
    int port() const { return _port; }
    QString baseUrl() const;

private:
    QProcess _process;
    int _port = 0;
};

// One rclone WebDAV server over a temporary folder, user "u", password "p",
// shared by the tests of a binary; null when rclone is missing.
struct WebDavPeer
{
    QTemporaryDir root;
    std::unique_ptr<PeerServer> server;
    static WebDavPeer *instance();

    // A folder of one test's own, made through the server: rclone keeps its
    // listing of the root for minutes, so one made on disk stays unseen.
    struct Folder
    {
        QString name;
        QString url;
        // Where the server keeps it, to look at what arrived.
        QString localPath;
    };
    Folder makeFolder(const char *prefix) const;
};

// One moto S3 server shared by the tests of a binary; null when moto is missing.
struct S3Peer
{
    std::unique_ptr<PeerServer> server;
    static S3Peer *instance();
    QString endpoint() const { return server->baseUrl(); }
    // "aws" with dummy credentials against the peer; exit code and stdout.
    int aws(const QStringList &arguments, QByteArray *out = nullptr) const;
};

// A bucket or folder name of its own for each test.
QString uniqueName(const char *prefix);

} // namespace backup::test
