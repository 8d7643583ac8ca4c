#include "agent/tests/lan/lan_test_support.h"

#include "agent/src/device/impl/file_transfer_token_manager.h"
#include "agent/src/lan/lan_local_address.h"
#include "agent/src/lan/lan_security.h"

#include "base/testing/wait.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace agent::test {

bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        // The condition is tested before the deadline, so it runs at least once even with a
        // timeout of 0, and a result that comes during the last 5 ms turn still counts.
        if (clock.elapsed() > timeoutMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool MessageLog::hasContent(const QString &content) const
{
    for (const auto &m : messages) {
        if (m.content == content)
            return true;
    }
    return false;
}

int MessageLog::countOfType(LanMessageType type) const
{
    int n = 0;
    for (const auto &m : messages)
        n += m.type == type ? 1 : 0;
    return n;
}

std::optional<LanMessage> MessageLog::firstOfType(LanMessageType type) const
{
    for (const auto &m : messages) {
        if (m.type == type)
            return m;
    }
    return std::nullopt;
}

void LanLoopbackTest::SetUp()
{
    _home = std::make_unique<base::test::TempHome>();
    setLanLocalIpv4ForTesting(QStringLiteral("127.0.0.1"));
    FileTransferTokenManager::resetForTesting();
    LanHostServiceImpl::resetForTesting();
    LanClientServiceImpl::resetForTesting();
    _secret = lan_security::loadOrCreatePairingSecret(_home->file(QStringLiteral("pairing.secret")));
    QObject::connect(&host(), &LanHostServiceImpl::messageReceived, &_context,
                     [this](const LanMessage &m) { _hostLog.messages.push_back(m); });
}

void LanLoopbackTest::TearDown()
{
    // Clients are reset before the host stops. The short settle runs what is still queued before
    // the host singleton is reset, and the home folder goes last because the host's storage and
    // identity paths lie in it.
    LanClientServiceImpl::resetForTesting();
    if (host().isRunning())
        base::test::wait(host().stop());
    settle(20);
    LanHostServiceImpl::resetForTesting();
    FileTransferTokenManager::resetForTesting();
    setLanLocalIpv4ForTesting(std::nullopt);
    _home.reset();
}

LanHostSettings LanLoopbackTest::hostSettings() const
{
    LanHostSettings s;
    s.address = QStringLiteral("127.0.0.1");
    s.port = 0;
    s.pairingSecret = _secret;
    s.identityDir = _home->file(QStringLiteral("lan"));
    return s;
}

void LanLoopbackTest::startHost(LanHostSettings settings)
{
    base::test::wait(host().start(std::move(settings), _home->file(QStringLiteral("storage"))));
    ASSERT_TRUE(host().isRunning());
}

LanClientSettings LanLoopbackTest::clientSettings() const
{
    LanClientSettings s;
    s.pairingSecret = _secret;
    s.pinnedFingerprint = LanHostServiceImpl::instance().certificateFingerprint();
    s.reconnectDelayMs = 100;
    s.handshakeTimeoutMs = 3000;
    return s;
}

MessageLog &LanLoopbackTest::watch(LanClientServiceImpl &client)
{
    // Each log sits behind its own pointer, so the returned reference and the address held by the
    // lambda stay valid when _logs grows.
    _logs.push_back(std::make_unique<MessageLog>());
    MessageLog *log = _logs.back().get();
    QObject::connect(&client, &LanClientServiceImpl::messageReceived, &_context,
                     [log](const LanMessage &m) { log->messages.push_back(m); });
    return *log;
}

LanClientServiceImpl &LanLoopbackTest::connectedClient(const QString &deviceId, const QString &topic)
{
    LanClientServiceImpl &client = LanClientServiceImpl::getInstance(deviceId, topic);
    client.configure(clientSettings());
    base::test::wait(client.connect(QStringLiteral("127.0.0.1"), host().hostPort()));
    // A finished connect on the client does not show that the host lists the device, so this waits
    // for the host's side too. A timeout is recorded as a failure, but the reference is still
    // returned.
    EXPECT_TRUE(waitUntil([&] { return registered(deviceId); }));
    return client;
}

bool LanLoopbackTest::registered(const QString &deviceId)
{
    for (const auto &c : host().clients()) {
        if (c.deviceId == deviceId)
            return true;
    }
    return false;
}

} // namespace agent::test
