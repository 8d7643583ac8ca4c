#include "base/testing/listening_process.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// A loopback listener of this process.
class HeldPort
{
public:
    HeldPort()
    {
        _fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(_fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0 && ::listen(_fd, 4) == 0
            && ::getsockname(_fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
            _port = ntohs(address.sin_port);
    }
    ~HeldPort() { release(); }
    void release()
    {
        if (_fd >= 0)
            ::close(_fd);
        _fd = -1;
    }
    int port() const { return _port; }

private:
    int _fd = -1;
    int _port = 0;
};

QStringList httpServer(int port)
{
    return {QStringLiteral("-m"), QStringLiteral("http.server"), QString::number(port), QStringLiteral("--bind"),
            QStringLiteral("127.0.0.1")};
}

TEST(ListeningProcess, AListenerCountsOnlyForTheProcessThatHoldsIt)
{
    HeldPort held;
    ASSERT_NE(held.port(), 0);
    EXPECT_TRUE(base::test::processListensOn(QCoreApplication::applicationPid(), held.port()));
    QProcess other;
    other.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(other.waitForStarted());
    EXPECT_FALSE(base::test::processListensOn(other.processId(), held.port()));
    held.release();
    EXPECT_FALSE(base::test::processListensOn(QCoreApplication::applicationPid(), held.port()));
    other.kill();
    other.waitForFinished();
}

// A server told to use a port another program holds ends: that is not a
// started server, though the port answers. On a free port it is.
TEST(ListeningProcess, AServerIsStartedOnlyWhereItListensItself)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        GTEST_SKIP() << "python3 is absent: no server to start";
    HeldPort held;
    ASSERT_NE(held.port(), 0);
    QProcess late;
    late.setProcessChannelMode(QProcess::MergedChannels);
    late.start(python, httpServer(held.port()));
    ASSERT_TRUE(late.waitForStarted());
    EXPECT_EQ(base::test::untilListening(late, held.port(), 60s), base::test::Listening::ended);

    QProcess server;
    server.setProcessChannelMode(QProcess::MergedChannels);
    const int port = base::test::startOnFreePort(
        server, [&](QProcess &process, int port) { process.start(python, httpServer(port)); }, 60s);
    ASSERT_NE(port, 0);
    EXPECT_TRUE(base::test::processListensOn(server.processId(), port));
    server.kill();
    server.waitForFinished();
}

} // namespace
