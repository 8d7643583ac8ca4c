/*
 * Starts local WebDAV and S3 servers on demand and shares each one between the tests of a process.
 * The first instance() call starts a server and keeps it in a static slot; later calls return the
 * same peer, or null when there is no server. A global test environment empties the slots at the
 * end, which stops the processes. Helpers build on a running peer to make folders, run the aws
 * program and create names that do not collide.
 */
#include "backup/tests/remote_peers.h"

#include "backup/src/service/storage/webdav_storage_client.h"
#include "base/testing/listening_process.h"
#include "base/testing/wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTcpServer>
#include <QUuid>

#include <gtest/gtest.h>

namespace backup::test {

// Listening on port 0 lets the system choose a free port. The probe closes on return, so the port
// is free but not reserved for the caller. Returns 0 when listening fails.
int freeLoopbackPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

// Asks the process to end and gives it three seconds, then kills it and waits up to two more, so
// that no server is left running behind the tests.
PeerServer::~PeerServer()
{
    if (_process.state() != QProcess::NotRunning) {
        _process.terminate();
        if (!_process.waitForFinished(3000)) {
            _process.kill();
            _process.waitForFinished(2000);
        }
    }
}

// Null has two meanings here: a program that is not installed gives it quietly, so callers can
// skip, while one that fails to start also records a test failure.
std::unique_ptr<PeerServer> PeerServer::start(const QString &program, const QStringList &arguments, int port)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return nullptr;
    auto server = std::unique_ptr<PeerServer>(new PeerServer);
    server->_port = port;
    server->_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Standard output is dropped, but errors still reach the test's own error output.
    server->_process.setStandardOutputFile(QProcess::nullDevice());
    base::test::endWithThisProcess(server->_process);
    server->_process.start(path, arguments);
    // Installed but not answering is a failure, not a reason to skip.
    if (!server->_process.waitForStarted(5000)
        || base::test::untilListening(server->_process, port, std::chrono::seconds(20)) != base::test::Listening::yes) {
        ADD_FAILURE() << program.toStdString() << " is installed but did not start on port " << port;
        return nullptr;
    }
    return server;
}

std::unique_ptr<PeerServer> PeerServer::startOnFreePort(const QString &program,
                                                        const std::function<QStringList(int)> &arguments)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return nullptr;
    auto server = std::unique_ptr<PeerServer>(new PeerServer);
    server->_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server->_process.setStandardOutputFile(QProcess::nullDevice());
    // The argument list is built from the port handed to the callback, so the server listens where
    // it is expected. A result of 0 means that no start succeeded.
    server->_port = base::test::startOnFreePort(server->_process, [&](QProcess &process, int port) {
        process.start(path, arguments(port));
    });
    if (server->_port != 0)
        return server;
    ADD_FAILURE() << program.toStdString() << " is installed but did not start";
    return nullptr;
}

QString PeerServer::baseUrl() const
{
    // Has no trailing slash; callers add one before a folder name.
    return QStringLiteral("http://127.0.0.1:%1").arg(_port);
}

namespace {

// A static inside a function is built on first use, so it does not depend on the order in which
// globals are set up. The reference lets instance() fill the slot and the environment empty it.
std::unique_ptr<WebDavPeer> &webDavSlot()
{
    static std::unique_ptr<WebDavPeer> peer;
    return peer;
}

std::unique_ptr<S3Peer> &s3Slot()
{
    static std::unique_ptr<S3Peer> peer;
    return peer;
}

// Stops the servers while the application object still exists.
class PeersEnvironment final : public ::testing::Environment
{
public:
    void TearDown() override
    {
        // An emptied slot makes the next instance() call start a new server.
        webDavSlot().reset();
        s3Slot().reset();
    }
};

// The variable exists only to have the registration run before main. GoogleTest owns the
// environment and deletes it.
[[maybe_unused]] const auto *registered = ::testing::AddGlobalTestEnvironment(new PeersEnvironment);

} // namespace

WebDavPeer *WebDavPeer::instance()
{
    auto &peer = webDavSlot();
    // The peer is stored even when its server is null, so a missing or failing program is tried
    // once and not again for each test.
    if (!peer) peer = [] {
        auto p = std::make_unique<WebDavPeer>();
        const QString root = p->root.path();
        p->server = PeerServer::startOnFreePort(QStringLiteral("rclone"), [&root](int port) {
            return QStringList{QStringLiteral("serve"), QStringLiteral("webdav"), root,
                               QStringLiteral("--addr"), QStringLiteral("127.0.0.1:%1").arg(port),
                               QStringLiteral("--user"), QStringLiteral("u"), QStringLiteral("--pass"),
                               QStringLiteral("p"), QStringLiteral("--config"), QString(root + "/none.conf"),
                               QStringLiteral("--log-level"), QStringLiteral("ERROR")};
        });
        return p;
    }();
    return peer->server ? peer.get() : nullptr;
}

// Needs a peer obtained from instance(), since server is used without a null check. The server
// serves root, so url and localPath name the same folder: a test can write over HTTP and look at
// the result on disk.
WebDavPeer::Folder WebDavPeer::makeFolder(const char *prefix) const
{
    Folder folder;
    folder.name = uniqueName(prefix);
    folder.url = server->baseUrl() + u'/' + folder.name;
    folder.localPath = root.path() + u'/' + folder.name;
    backup::WebDAVStorageClient top(server->baseUrl(), QStringLiteral("u"), QStringLiteral("p"));
    base::test::wait(top.createFolder(folder.name));
    return folder;
}

S3Peer *S3Peer::instance()
{
    auto &peer = s3Slot();
    if (!peer) peer = [] {
        auto p = std::make_unique<S3Peer>();
        p->server = PeerServer::startOnFreePort(QStringLiteral("moto_server"), [](int port) {
            return QStringList{QStringLiteral("-H"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                               QString::number(port)};
        });
        return p;
    }();
    return peer->server ? peer.get() : nullptr;
}

// Returns the program's exit code, or -1 when aws is not installed or crashed. Output is stored
// only if out is given, and is left untouched when the program is not found.
int S3Peer::aws(const QStringList &arguments, QByteArray *out) const
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("aws"));
    if (program.isEmpty())
        return -1;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("AWS_ACCESS_KEY_ID", "test");
    env.insert("AWS_SECRET_ACCESS_KEY", "test");
    env.insert("AWS_DEFAULT_REGION", "us-east-1");
    // Empty configuration and credentials files keep the user's own aws profile from changing the
    // result.
    env.insert("AWS_CONFIG_FILE", "/dev/null");
    env.insert("AWS_SHARED_CREDENTIALS_FILE", "/dev/null");
    process.setProcessEnvironment(env);
    process.start(program, QStringList{QStringLiteral("--endpoint-url"), endpoint()} + arguments);
    process.waitForFinished(120000);
    if (out)
        *out = process.readAllStandardOutput();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Twelve characters of a UUID are its first eight hex digits, a dash and three more, as in
// "blocks-1b9d6bcd-bbf". With a lowercase prefix the name fits the rules for S3 buckets as well as
// folders.
QString uniqueName(const char *prefix)
{
    return QString(QLatin1String(prefix) + u'-'
                   + QUuid::createUuid().toString(QUuid::WithoutBraces).left(12));
}

} // namespace backup::test
