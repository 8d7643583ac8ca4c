/*
 * Runs client services against a host on the loopback address, all in one process, and checks
 * which messages reach which device. A client's connect() finishes before the host has accepted
 * its proof, so tests wait for registration separately. watch() collects what a client reports,
 * both notices and relayed messages, and tests wait on those logs; a check that something did not
 * arrive usually follows a short pause. getInstance() keeps one client per device id, so a second
 * holder of the same id has to be created detached. Time limits are tested either on a fixed clock
 * or with short intervals.
 */
#include "agent/tests/lan/lan_test_support.h"

#include "agent/src/entity/binary_chunk_frame.h"
#include "agent/src/entity/lan_device_info.h"
#include "agent/src/lan/lan_chunk_service.h"
#include "agent/src/lan/lan_security.h"
#include "agent/tests/agent_test_support.h"
#include "agent/tests/lan/tcp_link_proxy.h"

#include "base/clock.h"
#include "base/testing/wait.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHostInfo>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QWebSocket>

#include <algorithm>

using namespace agent;
using namespace agent::test;

namespace {

// A message the host relays to the topic that tells of no employee.
LanMessage topicMessage(const QString &content)
{
    // Each call takes a new id, so two messages with equal content are still different messages.
    LanMessage m = LanMessage::make(LanMessageType::zoltbakSync);
    m.id = newUuid();
    m.content = content;
    return m;
}

} // namespace

TEST_F(LanLoopbackTest, PairedClientsRegisterAndRelayUnderTheirProvedIds)
{
    startHost(hostSettings());
    EXPECT_NE(host().hostPort(), 0);
    EXPECT_EQ(host().certificateFingerprint().size(), 64);
    // The log is attached before the client connects, because the notice of joining and the
    // device's own deviceOnline message come during that step. The connected client below has the
    // same device id and is therefore the same object.
    MessageLog &logA = watch(LanClientServiceImpl::getInstance(QStringLiteral("dev-a"), QStringLiteral("t")));
    LanClientServiceImpl &a = connectedClient(QStringLiteral("dev-a"));
    LanClientServiceImpl &b = connectedClient(QStringLiteral("dev-b"));
    MessageLog &logB = watch(b);
    EXPECT_TRUE(logA.hasContent(QStringLiteral("已加入局域网 127.0.0.1:") + QString::number(host().hostPort())));

    LanMessage forged = topicMessage(QStringLiteral("hello"));
    // The sender claims to be another device. The receiver must still see dev-a, the id proved at
    // registration, whatever the message says.
    forged.fromId = QStringLiteral("someone-else");
    EXPECT_TRUE(base::test::wait(a.sendLanMessage(forged)));
    ASSERT_TRUE(waitUntil([&] { return logB.hasContent(QStringLiteral("hello")); }));
    EXPECT_EQ(logB.firstOfType(LanMessageType::zoltbakSync)->fromId, QStringLiteral("dev-a"));

    // Routed to one device by its id; never echoed to the sender.
    LanMessage rpc = LanMessage::make(LanMessageType::rpcRequest);
    rpc.content = QStringLiteral("{}");
    rpc.toDeviceId = QStringLiteral("dev-b");
    base::test::wait(a.sendLanMessage(rpc));
    ASSERT_TRUE(waitUntil([&] { return logB.countOfType(LanMessageType::rpcRequest) == 1; }));
    EXPECT_EQ(logA.countOfType(LanMessageType::rpcRequest), 0);

    // Chunk frames reach the device they name.
    std::vector<BinaryChunkEvent> chunks;
    // The handler is in place before the frame is sent, and the frame itself carries the request
    // id and the target device.
    QObject::connect(&b, &LanClientServiceImpl::binaryChunkReceived, &_context,
                     [&](const BinaryChunkEvent &e) { chunks.push_back(e); });
    a.sendBinaryMessage(buildBinaryFrame(true, QByteArray("abc"), QStringLiteral("req-1"), QStringLiteral("dev-b")));
    ASSERT_TRUE(waitUntil([&] { return !chunks.empty(); }));
    EXPECT_EQ(chunks[0].requestId, QStringLiteral("req-1"));
    EXPECT_EQ(chunks[0].data, QByteArray("abc"));

    // deviceOnline reached the registering device itself, with its record.
    auto online = logA.firstOfType(LanMessageType::deviceOnline);
    ASSERT_TRUE(online);
    EXPECT_EQ(LanDeviceInfo::fromMap(base::parseJson(*online->content)).id, QStringLiteral("dev-a"));
    // Pings serve the connection alone and must not surface among the messages the host reports.
    for (const auto &m : _hostLog.messages)
        EXPECT_NE(m.type, LanMessageType::ping);
}

TEST_F(LanLoopbackTest, RegistrationWithoutTheSecretIsRefusedAndNothingIsRelayed)
{
    startHost(hostSettings());
    LanClientServiceImpl &a = connectedClient(QStringLiteral("dev-a"));
    MessageLog &logA = watch(a);

    LanClientServiceImpl &intruder = LanClientServiceImpl::getInstance(QStringLiteral("dev-a-impostor"),
                                                                       QStringLiteral("t"));
    LanClientSettings wrong = clientSettings();
    wrong.pairingSecret = QByteArray(32, 'x');
    intruder.configure(wrong);
    MessageLog &logI = watch(intruder);
    // Connecting works even with the wrong secret; the refusal comes later, as the answer to the
    // registration. The test therefore waits for the notice in the log and expects no exception
    // here.
    base::test::wait(intruder.connect(QStringLiteral("127.0.0.1"), host().hostPort()));
    // Sent without waiting for registration. The host must not pass it on, which the check on
    // dev-a's log confirms after a pause.
    base::test::wait(intruder.sendLanMessage(topicMessage(QStringLiteral("from intruder"))));
    ASSERT_TRUE(waitUntil([&] { return logI.hasContent(QStringLiteral("配对失败，不再重连")); }));
    EXPECT_TRUE(logI.hasContent(QStringLiteral("配对密钥不匹配，主机拒绝了连接")));
    settle(200);
    EXPECT_FALSE(logA.hasContent(QStringLiteral("from intruder")));
    // A refused pairing is final. Trying again with the same secret could only fail again, so no
    // reconnect may be scheduled.
    EXPECT_FALSE(intruder.hasReconnectPending());
    EXPECT_FALSE(registered(QStringLiteral("dev-a-impostor")));
    EXPECT_EQ(host().clients().size(), 1u);
}

// An open socket is not a registration: the wait ends with the host's answer.
TEST_F(LanLoopbackTest, TheRegistrationWaitEndsWithTheHostsAnswer)
{
    startHost(hostSettings());
    // The error is the text expected from waiting for the registration; an empty one means that
    // the wait ends without an exception.
    struct Case
    {
        const char *id;
        bool rightSecret;
        const char *error;
    };
    const Case cases[] = {{"dev-a", true, ""}, {"dev-x", false, "配对密钥不匹配，主机拒绝了连接"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        LanClientServiceImpl &client = LanClientServiceImpl::getInstance(QString::fromLatin1(c.id),
                                                                         QStringLiteral("t"));
        LanClientSettings settings = clientSettings();
        if (!c.rightSecret)
            settings.pairingSecret = QByteArray(32, 'x');
        client.configure(settings);
        base::test::wait(client.connect(QStringLiteral("127.0.0.1"), host().hostPort()));
        // Holds for the right secret as well: the socket is open, but the host's answer has not
        // been handled yet.
        EXPECT_FALSE(client.isRegistered());
        QString error;
        // The text stays empty if nothing is thrown, so one comparison serves both the accepted
        // and the refused case.
        try {
            base::test::wait(client.waitForRegistration());
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
        EXPECT_EQ(error, QString::fromUtf8(c.error));
        EXPECT_EQ(client.isRegistered(), c.rightSecret);
        // The host's list must agree with what the client believes about itself.
        EXPECT_EQ(registered(QString::fromLatin1(c.id)), c.rightSecret);
    }
}

TEST_F(LanLoopbackTest, AnImpostorOfAnIdDoesNotKickItButTheRealDeviceAgainDoes)
{
    startHost(hostSettings());
    LanClientServiceImpl &a = connectedClient(QStringLiteral("dev-a"));
    MessageLog &logA = watch(a);

    // getInstance() would return the very object that is already connected as dev-a. A detached
    // client gives a second, independent device under the same id.
    auto impostor = LanClientServiceImpl::createDetachedForTesting(QStringLiteral("dev-a"), QStringLiteral("t"));
    LanClientSettings wrong = clientSettings();
    wrong.pairingSecret = QByteArray(32, 'y');
    impostor->configure(wrong);
    MessageLog &logI = watch(*impostor);
    base::test::wait(impostor->connect(QStringLiteral("127.0.0.1"), host().hostPort()));
    ASSERT_TRUE(waitUntil([&] { return logI.hasContent(QStringLiteral("配对失败，不再重连")); }));
    // The old link may be replaced only after the newcomer has proved itself. Otherwise a peer
    // without the secret could push a device out just by naming its id.
    EXPECT_FALSE(logA.hasContent(QStringLiteral("kicked:duplicate_login")));
    EXPECT_TRUE(a.isConnected());

    // The same id again, now with the right secret, as when a device comes back while its old link
    // still stands. This time the older link has to give way.
    auto second = LanClientServiceImpl::createDetachedForTesting(QStringLiteral("dev-a"), QStringLiteral("t"));
    second->configure(clientSettings());
    MessageLog &log2 = watch(*second);
    base::test::wait(second->connect(QStringLiteral("127.0.0.1"), host().hostPort()));
    ASSERT_TRUE(waitUntil([&] { return logA.hasContent(QStringLiteral("已被踢下线，不再重连")); }));
    // Flattens the log to its texts, with an empty string for a message without content, so that
    // positions can be compared.
    std::vector<QString> seen;
    for (const auto &m : logA.messages)
        seen.push_back(m.content.value_or(QString()));
    // Gives the index of the first match, or the length of the list if the text is absent. A
    // missing earlier text therefore fails the comparisons below instead of passing them.
    auto at = [&](const QString &text) { return std::find(seen.begin(), seen.end(), text) - seen.begin(); };
    // The expected order is the notice for the user, then the single kick signal, then the notice
    // that no reconnect follows.
    EXPECT_LT(at(QStringLiteral("已被踢下线：相同 deviceId 在其他位置登录")),
              at(QStringLiteral("kicked:duplicate_login")));
    EXPECT_LT(at(QStringLiteral("kicked:duplicate_login")), at(QStringLiteral("已被踢下线，不再重连")));
    EXPECT_EQ(std::count(seen.begin(), seen.end(), QStringLiteral("kicked:duplicate_login")), 1);
    // If the kicked client reconnected, it would push out the newer one, and the two could go on
    // replacing each other.
    EXPECT_FALSE(a.hasReconnectPending());
    ASSERT_TRUE(waitUntil([&] { return log2.countOfType(LanMessageType::deviceOnline) == 1; }));
    // The new link takes the place of the old one, so the id is counted once.
    EXPECT_EQ(host().clients().size(), 1u);
}

TEST_F(LanLoopbackTest, AClientWithTheWrongFingerprintRefusesTheHost)
{
    startHost(hostSettings());
    LanClientServiceImpl &c = LanClientServiceImpl::getInstance(QStringLiteral("dev-c"));
    LanClientSettings s = clientSettings();
    // Has the length of a real fingerprint but does not match the host's certificate.
    s.pinnedFingerprint = QString(64, u'0');
    c.configure(s);
    MessageLog &log = watch(c);
    // A wrong fingerprint fails connect() itself, unlike a wrong secret, because the client judges
    // the certificate before it takes part in pairing.
    try {
        base::test::wait(c.connect(QStringLiteral("127.0.0.1"), host().hostPort()));
        ADD_FAILURE() << "connected to an unpinned host";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("主机证书指纹不匹配"));
    }
    EXPECT_TRUE(log.hasContent(QStringLiteral("连接失败: 主机证书指纹不匹配")));
    EXPECT_FALSE(c.isConnected());
}

TEST_F(LanLoopbackTest, SilentRegisteredClientsAreDroppedByTheHeartbeat)
{
    base::FixedClock clock(qint64(1'700'000'000'000) * 1000);
    base::Clock::setCurrentForTesting(&clock);
    LanHostSettings settings = hostSettings();
    // The timer looks at the clients every 50 ms of real time, but their silence is measured on
    // the fixed clock. Only advancing that clock makes a client look silent.
    settings.heartbeatIntervalMs = 50;
    startHost(settings);
    LanClientServiceImpl &a = LanClientServiceImpl::getInstance(QStringLiteral("dev-a"), QStringLiteral("t"));
    LanClientSettings quiet = clientSettings();
    // One ping an hour means none during the test, so after registering this client sends nothing
    // more.
    quiet.pingIntervalMs = 3'600'000;
    a.configure(quiet);
    base::test::wait(a.connect(QStringLiteral("127.0.0.1"), host().hostPort()));
    ASSERT_TRUE(waitUntil([&] { return registered(QStringLiteral("dev-a")); }));
    LanClientServiceImpl &b = connectedClient(QStringLiteral("dev-b"));
    MessageLog &logB = watch(b);

    clock.advanceMs(10'000); // exactly 10 s is not silent
    // Long enough for several rounds of the 50 ms timer, so the client has really been examined at
    // exactly 10 s and kept.
    settle(150);
    EXPECT_TRUE(registered(QStringLiteral("dev-a")));
    // Now at 10.5 s, past the limit, so the next round drops it.
    clock.advanceMs(500);
    ASSERT_TRUE(waitUntil([&] { return !registered(QStringLiteral("dev-a")); }));
    // The host's notice uses the machine name the client reported, not its device id, and falls
    // back to "Unknown" if the system gives none.
    const QString name = QHostInfo::localHostName().isEmpty() ? QStringLiteral("Unknown") : QHostInfo::localHostName();
    EXPECT_TRUE(_hostLog.hasContent(QStringLiteral("客户端 ") + name + QStringLiteral(" 心跳超时，已断开")));
    ASSERT_TRUE(waitUntil([&] { return logB.countOfType(LanMessageType::deviceOffline) >= 1; }));
    // The fixed clock is a local variable, so it must not stay installed once this function
    // returns.
    base::Clock::setCurrentForTesting(nullptr);
}

// A client busy sending is alive though its ping is late (its loop is busy);
// one that sends nothing at all is still dropped (the test above).
TEST_F(LanLoopbackTest, AClientThatKeepsSendingIsNotDroppedForALatePing)
{
    base::FixedClock clock(qint64(1'700'000'000'000) * 1000);
    base::Clock::setCurrentForTesting(&clock);
    LanHostSettings settings = hostSettings();
    settings.heartbeatIntervalMs = 50;
    startHost(settings);
    LanClientServiceImpl &a = LanClientServiceImpl::getInstance(QStringLiteral("dev-a"), QStringLiteral("t"));
    LanClientSettings late = clientSettings();
    // Keeps pings out of the test entirely, so that ordinary messages are what can keep the client
    // registered.
    late.pingIntervalMs = 3'600'000;
    a.configure(late);
    base::test::wait(a.connect(QStringLiteral("127.0.0.1"), host().hostPort()));
    ASSERT_TRUE(waitUntil([&] { return registered(QStringLiteral("dev-a")); }));
    LanClientServiceImpl &b = connectedClient(QStringLiteral("dev-b"));
    MessageLog &logA = watch(a);
    MessageLog &logB = watch(b);

    // Neither has pinged since it registered; both send something at 6 s.
    clock.advanceMs(6'000);
    base::test::wait(a.sendLanMessage(topicMessage(QStringLiteral("from a"))));
    base::test::wait(b.sendLanMessage(topicMessage(QStringLiteral("from b"))));
    // Arrival at the other client proves that the host has handled each message while the clock
    // still reads 6 s. If the clock moved on earlier, the host could record them at 10.5 s and the
    // test would show less than it claims.
    ASSERT_TRUE(waitUntil([&] { return logB.hasContent(QStringLiteral("from a")); }));
    ASSERT_TRUE(waitUntil([&] { return logA.hasContent(QStringLiteral("from b")); }));
    clock.advanceMs(4'500); // 10.5 s without a ping, 4.5 s since each last sent
    settle(150);
    // Both are past the 10 s limit counted from registration, but only 4.5 s from their last
    // message, so any traffic must count as a sign of life and not just a ping.
    EXPECT_TRUE(registered(QStringLiteral("dev-a")));
    EXPECT_TRUE(registered(QStringLiteral("dev-b")));
    base::Clock::setCurrentForTesting(nullptr);
}

// A link that goes silent without closing (a pulled cable, a frozen host)
// reads as fallen once its pings go unanswered, and comes back when the
// network does; a quiet link whose host answers stays up.
TEST_F(LanLoopbackTest, ALinkThatGoesSilentFallsAndComesBackWithTheNetwork)
{
    startHost(hostSettings());
    // The client connects to the proxy and the proxy to the host. This lets the test stop the
    // traffic without closing either connection, something it could not do on a direct link.
    TcpLinkProxy link(host().hostPort());
    LanClientServiceImpl &a = LanClientServiceImpl::getInstance(QStringLiteral("dev-a"), QStringLiteral("t"));
    LanClientSettings quick = clientSettings();
    // Quick pings, but enough of them that the host in this same busy
    // process answers in time whenever the link carries.
    quick.pingIntervalMs = 100;
    // With one ping every 100 ms, ten unanswered ones mean that a dead link is noticed after about
    // one second.
    quick.unansweredPingsBeforeDrop = 10;
    a.configure(quick);
    MessageLog &logA = watch(a);
    base::test::wait(a.connect(QStringLiteral("127.0.0.1"), link.port()));
    ASSERT_TRUE(waitUntil([&] { return registered(QStringLiteral("dev-a")); }));

    // Idles for 10 × 100 ms, as long as it takes to run through the allowed unanswered pings.
    // Staying connected shows that the answers are being counted.
    settle(10 * quick.pingIntervalMs);
    EXPECT_TRUE(a.isConnected()) << "nothing but pings went over it";
    EXPECT_FALSE(logA.hasContent(QStringLiteral("已断开局域网连接")));

    link.stall();
    // No close ever reaches the client, so it can learn of the loss only from its own count of
    // unanswered pings.
    ASSERT_TRUE(waitUntil([&] { return !a.isConnected(); }, 20000));
    // Unlike a kick or a refused pairing, a lost link is worth trying again, so a reconnect has to
    // be waiting.
    EXPECT_TRUE(a.hasReconnectPending());
    EXPECT_TRUE(logA.hasContent(QStringLiteral("已断开局域网连接")));

    link.restore();
    // The client must be registered again and not merely connected, since a socket alone receives
    // no relayed messages.
    ASSERT_TRUE(waitUntil([&] { return a.isConnected() && a.isRegistered(); }, 15000));
    EXPECT_TRUE(waitUntil([&] { return registered(QStringLiteral("dev-a")); }));
}

// A large transfer over a slow network holds the host's answers to the pings
// behind it: the frames that arrive meanwhile show the link carries.
TEST_F(LanLoopbackTest, ALinkBusyWithALargeTransferIsNotTakenForSilent)
{
    startHost(hostSettings());
    TcpLinkProxy link(host().hostPort());
    LanClientServiceImpl &a = LanClientServiceImpl::getInstance(QStringLiteral("dev-a"), QStringLiteral("t"));
    LanClientSettings quick = clientSettings();
    // Quick pings, but enough of them that the host in this same busy
    // process answers in time whenever the link carries.
    quick.pingIntervalMs = 100;
    quick.unansweredPingsBeforeDrop = 10;
    a.configure(quick);
    MessageLog &logA = watch(a);
    base::test::wait(a.connect(QStringLiteral("127.0.0.1"), link.port()));
    ASSERT_TRUE(waitUntil([&] { return registered(QStringLiteral("dev-a")); }));
    // The sender connects straight to the host, so only the receiver's side of the path is slowed.
    LanClientServiceImpl &b = connectedClient(QStringLiteral("dev-b"), QStringLiteral("t"));
    // The connection below is tied to this local object and ends with the test, so the handler
    // cannot write to the local result afterwards.
    QObject receiver;
    std::optional<BinaryChunkEvent> received;
    QObject::connect(&a, &LanClientServiceImpl::binaryChunkReceived, &receiver,
                     [&](const BinaryChunkEvent &event) { received = event; });

    // Many times the pings the link may let pass unanswered go by before it is through.
    link.paceDownstream(300 * 1024);
    // 16 MiB is 16384 KiB, about 55 times the 300 KiB given as the pace, so the frame occupies the
    // link for a long time.
    const QByteArray payload(16 * 1024 * 1024, 'x');
    b.sendBinaryMessage(buildBinaryFrame(true, payload, QStringLiteral("req-1"), QStringLiteral("dev-a")));
    // Also stops waiting when the link drops, so a failure shows at once instead of after the full
    // minute.
    ASSERT_TRUE(waitUntil([&] { return received || !a.isConnected(); }, 60000));
    EXPECT_TRUE(a.isConnected());
    EXPECT_FALSE(logA.hasContent(QStringLiteral("已断开局域网连接")));
    ASSERT_TRUE(received);
    // The frame must arrive whole; a link that merely stayed up would not be enough.
    EXPECT_EQ(received->data.size(), payload.size());
}

TEST_F(LanLoopbackTest, TheHundredAndFirstQueuedMessageIsDropped)
{
    // The capture has to exist before the messages are sent, or the warning would be printed
    // unseen.
    ConsoleCapture console;
    LanClientServiceImpl &c = LanClientServiceImpl::getInstance(QStringLiteral("dev-q"));
    // No host is running, so each message is kept for later. A result of true here means accepted
    // into the queue, not delivered.
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(base::test::wait(c.sendLanMessage(topicMessage(QString::number(i)))));
    // The queue is full at 100 and the new message is the one refused; those already waiting stay.
    // It has a type of its own, so the warning shows which message was dropped.
    EXPECT_FALSE(base::test::wait(c.sendLanMessage(LanMessage::make(LanMessageType::text))));
    EXPECT_EQ(c.pendingCount(), 100u);
    EXPECT_TRUE(console.contains(QStringLiteral("LAN消息缓存队列已满(100)，丢弃消息: LanMessageType.text")));
}

TEST_F(LanLoopbackTest, ReconnectsAfterTheHostComesBackAndFlushesTheQueueInOrder)
{
    startHost(hostSettings());
    // The port is kept so that the host can return at the same address, the one to which the
    // clients try to reconnect.
    const quint16 port = host().hostPort();
    LanClientServiceImpl &b = connectedClient(QStringLiteral("dev-b"));
    MessageLog &logB = watch(b);
    LanClientServiceImpl &a = connectedClient(QStringLiteral("dev-a"));
    MessageLog &logA = watch(a);
    // The host keeps nothing for a device not back yet: b must rejoin before a flushes.
    LanClientSettings later = clientSettings();
    later.reconnectDelayMs = 1500;
    // Given to a client that is already connected; the delay matters at its next reconnect.
    // Waiting 1500 ms leaves the other client time to register first.
    a.configure(later);

    base::test::wait(host().stop());
    // The client must have noticed the loss before the next messages are sent. Until then they
    // could be written to the dying connection and lost instead of queued.
    ASSERT_TRUE(waitUntil([&] { return logA.hasContent(QStringLiteral("已断开局域网连接")); }));
    EXPECT_TRUE(base::test::wait(a.sendLanMessage(topicMessage(QStringLiteral("q1")))));
    EXPECT_TRUE(base::test::wait(a.sendLanMessage(topicMessage(QStringLiteral("q2")))));

    LanHostSettings again = hostSettings();
    again.port = port;
    startHost(again);
    ASSERT_TRUE(waitUntil(
        [&] { return logA.hasContent(QStringLiteral("重连成功")) && logB.hasContent(QStringLiteral("重连成功")); },
        8000));
    // The second message is the last to arrive, so once it is there the first must already be in
    // the log if the order was kept.
    ASSERT_TRUE(waitUntil([&] { return logB.hasContent(QStringLiteral("q2")); }));
    std::vector<QString> order;
    // The log also holds notices and device messages, so only the type used by the queued messages
    // is compared.
    for (const auto &m : logB.messages) {
        if (m.type == LanMessageType::zoltbakSync)
            order.push_back(*m.content);
    }
    EXPECT_EQ(order, (std::vector<QString>{QStringLiteral("q1"), QStringLiteral("q2")}));
    EXPECT_EQ(a.pendingCount(), 0u);

    // After disconnect no reconnect happens.
    base::test::wait(a.disconnect());
    EXPECT_TRUE(logA.hasContent(QStringLiteral("已离开局域网")));
    settle(300);
    EXPECT_FALSE(a.isConnected());
}

TEST_F(LanLoopbackTest, AnnouncedFilesDownloadByBaseNameThroughSingleUseTickets)
{
    startHost(hostSettings());
    LanClientServiceImpl &a = connectedClient(QStringLiteral("dev-a"));
    LanClientServiceImpl &b = connectedClient(QStringLiteral("dev-b"));
    MessageLog &logB = watch(b);

    // The name is not ASCII on purpose: it has to pass through the upload and reach the cache's
    // record unchanged.
    const QString source = _home->file(QStringLiteral("报告.txt"));
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("file body 123");
    // Closing writes the content to disk before the upload reads the file by its path.
    f.close();
    // The upload returns the id under which the host cached the file. The host is in this process,
    // so its record can be looked at directly: 13 bytes, with the SHA-256 of the same content.
    const QString fileId = base::test::wait(a.uploadFile(source));
    auto meta = host().fileCache().getMetadata(fileId);
    ASSERT_TRUE(meta);
    EXPECT_EQ(meta->fileName, QStringLiteral("报告.txt"));
    EXPECT_EQ(meta->fileSize, 13);
    EXPECT_EQ(meta->sha256,
              QString::fromLatin1(QCryptographicHash::hash("file body 123", QCryptographicHash::Sha256).toHex()));

    LanMessage announce = LanMessage::make(LanMessageType::file);
    announce.fileId = fileId;
    // The announced name tries to climb out of the folder. Only its last part may be used for the
    // saved file.
    announce.fileName = QStringLiteral("../../evil.txt");
    base::test::wait(a.sendLanMessage(announce));
    // The receiver fetches an announced file by itself. Its notice repeats the name as announced,
    // while the file is saved under "evil.txt", with the id in front of it.
    ASSERT_TRUE(waitUntil([&] { return logB.hasContent(QStringLiteral("文件已下载: ../../evil.txt")); }));
    const QString landed = QDir::tempPath() + QStringLiteral("/lan_download_") + fileId + QStringLiteral("_evil.txt");
    QFile got(landed);
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    EXPECT_EQ(got.readAll(), QByteArray("file body 123"));
    // The download lands in the system's temporary folder, outside the test's own home, so it is
    // removed by hand.
    got.remove();
    // The id is reduced to its last part in the same way, "a/../b" becoming "b", and a missing
    // name is replaced by "file".
    EXPECT_EQ(lanDownloadPath(QStringLiteral("a/../b"), std::nullopt),
              QDir::tempPath() + QStringLiteral("/lan_download_b_file"));

    base::test::wait(a.disconnect());
    // Messages sent without a link are queued, but an upload needs the host right away and fails.
    EXPECT_THROW(base::test::wait(a.uploadFile(source)), base::Error);
}

TEST_F(LanLoopbackTest, NoPeerMayRegisterUnderTheHostId)
{
    startHost(hostSettings());
    // This client holds the right secret, so it is the id alone that gets it refused. A peer
    // registered under the host's id could be mistaken for the host.
    LanClientServiceImpl &fake = LanClientServiceImpl::getInstance(host().hostId());
    fake.configure(clientSettings());
    MessageLog &log = watch(fake);
    base::test::wait(fake.connect(QStringLiteral("127.0.0.1"), host().hostPort()));
    ASSERT_TRUE(waitUntil([&] { return log.hasContent(QStringLiteral("配对失败，不再重连")); }));
    EXPECT_FALSE(registered(host().hostId()));
}

TEST_F(LanLoopbackTest, OneClientPerDeviceIdKeepsItsFirstTopic)
{
    LanClientServiceImpl &first = LanClientServiceImpl::getInstance(QStringLiteral("dev-t"), QStringLiteral("one"));
    // The device id alone selects the client. The topic counts only when the client is first
    // created, so the second one is ignored without an error.
    LanClientServiceImpl &again = LanClientServiceImpl::getInstance(QStringLiteral("dev-t"), QStringLiteral("two"));
    EXPECT_EQ(&first, &again);
    EXPECT_EQ(again.topic(), QStringLiteral("one"));
    EXPECT_FALSE(again.isConnected());
}

namespace agent::test {
namespace {

// The device list answers only a registered link that proves who it is; an
// unregistered device never shows in it.
TEST_F(LanLoopbackTest, TheDeviceListAnswersOnlyAuthenticatedLinks)
{
    startHost(hostSettings());
    LanClientServiceImpl &a = connectedClient(QStringLiteral("dev-a"));
    connectedClient(QStringLiteral("dev-b"));
    const QUrl url = a.hostUrl(QStringLiteral("api/devices/online"));

    // The client adds the proof of its own link to this request, whereas the plain service further
    // down sends only the headers it is given.
    const auto [status, body] = base::test::wait(a.httpGet(url, 5000));
    ASSERT_EQ(status, 200) << body.toStdString();
    QStringList ids;
    const base::Json listed = base::parseJson(body);
    for (const auto &device : listed["devices"])
        ids << base::fromStd(device["id"].get<std::string>());
    // Sorted because the order in which the host lists its devices is not part of what is tested.
    ids.sort();
    EXPECT_EQ(ids, (QStringList{QStringLiteral("dev-a"), QStringLiteral("dev-b")})) << body.toStdString();

    // A stranger on the same TLS host: no headers, a known id with a made-up
    // proof, a proof for an id that has no link.
    const QString forged = lan_security::registrationProof(QByteArray("not the secret"), QStringLiteral("n"),
                                                           QStringLiteral("dev-a"));
    const QList<QList<std::pair<QByteArray, QByteArray>>> strangers = {
        {},
        {{"X-Device-Id", "dev-a"}, {"X-Device-Proof", forged.toLatin1()}},
        {{"X-Device-Id", "dev-z"}, {"X-Device-Proof", forged.toLatin1()}},
    };
    // Uses the proper client settings, so the host's certificate is accepted and the 403 comes
    // from the route itself, not from a failed connection.
    LanChunkService stranger(clientSettings());
    for (const auto &headers : strangers) {
        const auto [code, answer] = base::test::wait(stranger.get(url, 5000, headers));
        EXPECT_EQ(code, 403);
        // The refusal must not give away which devices are online, not even the id the stranger
        // named.
        EXPECT_FALSE(answer.contains("dev-a"));
    }
}

} // namespace
} // namespace agent::test

namespace agent::test {
namespace {

// Starts a TLS connection and sends nothing of its own over it. The call returns before the
// handshake is done, which completes while the caller waits. Verification is off because the
// host's certificate is self-signed. The caller owns the socket, and dropping it ends the link.
std::unique_ptr<QSslSocket> silentLink(quint16 port)
{
    auto socket = std::make_unique<QSslSocket>();
    socket->setPeerVerifyMode(QSslSocket::VerifyNone);
    socket->connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
    return socket;
}

// Counts each state but fully unconnected as open, including connecting and closing. A link that
// has just been started is therefore open already, and one being closed stays open until it is
// done.
bool isOpen(const QSslSocket &socket)
{
    return socket.state() != QAbstractSocket::UnconnectedState;
}

// Links past the cap from one address are closed at once, long before any
// deadline; the ones within it stay. Each link finishes its handshake before
// the next starts, so the order of admission is the order of the links.
TEST_F(LanLoopbackTest, LinksPastTheCapAreClosedAtOnce)
{
    LanHostSettings settings = hostSettings();
    // Far beyond the test: whatever closes here is the cap.
    settings.registrationTimeoutMs = 3'600'000;
    settings.maxLinksPerAddress = 20;
    startHost(settings);
    std::vector<std::unique_ptr<QSslSocket>> silent;
    for (int i = 0; i < 30; ++i) {
        silent.push_back(silentLink(host().hostPort()));
        QSslSocket &link = *silent.back();
        // Accepts either outcome, because a link over the cap may be closed before its handshake
        // completes and would then never become encrypted.
        ASSERT_TRUE(waitUntil([&] { return link.isEncrypted() || !isOpen(link); }, 60'000)) << i;
        // Counting starts at 0, so index 20 is the 21st link and the first one over the cap of 20.
        if (i >= 20)
            ASSERT_TRUE(waitUntil([&] { return !isOpen(link); }, 60'000)) << i;
    }
    // Looks at all the links again at the end: refusing the last ten must not have cost any of the
    // first twenty their place.
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(isOpen(*silent[size_t(i)]), i < 20) << i;
}

// Links that never speak are closed at the deadline, and a paired client
// still gets in and stays meanwhile.
TEST_F(LanLoopbackTest, SilentLinksAreClosedAtTheDeadlineWhileTheHostServes)
{
    LanHostSettings settings = hostSettings();
    // Long enough for a paired client on a busy machine to register in.
    settings.registrationTimeoutMs = 2000;
    startHost(settings);
    std::vector<std::unique_ptr<QSslSocket>> silent;
    for (int i = 0; i < 10; ++i)
        silent.push_back(silentLink(host().hostPort()));
    const auto open = [&] {
        return std::count_if(silent.begin(), silent.end(), [](const auto &s) { return isOpen(*s); });
    };
    // The host closes them after 2 s; the wait of a minute is only an upper bound for a slow
    // machine.
    ASSERT_TRUE(waitUntil([&] { return open() == 0; }, 60'000)) << open();

    // Upgraded to a WebSocket but never registered: closed as well, while a
    // paired client registers in time and outlives the deadline.
    QWebSocket unregistered;
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    unregistered.setSslConfiguration(tls);
    // The bare socket completes the upgrade but never answers the challenge, so a successful
    // upgrade must not count as registration.
    unregistered.open(QUrl(QStringLiteral("wss://127.0.0.1:%1/ws").arg(host().hostPort())));
    ASSERT_TRUE(waitUntil([&] { return unregistered.state() == QAbstractSocket::ConnectedState; }, 60'000));
    // Connects after the unregistered socket, while that socket's deadline is still running.
    LanClientServiceImpl &paired = connectedClient(QStringLiteral("dev-a"));
    EXPECT_TRUE(waitUntil([&] { return unregistered.state() == QAbstractSocket::UnconnectedState; }, 60'000));
    // The paired client's deadline timer expires before this one, so it has
    // run by the time this returns.
    settle(settings.registrationTimeoutMs + 200);
    EXPECT_TRUE(paired.isConnected());
    EXPECT_TRUE(registered(QStringLiteral("dev-a")));
}

} // namespace
} // namespace agent::test

// A message or a chunk addressed to a device of another topic goes nowhere;
// within the topic it arrives.
TEST_F(LanLoopbackTest, AForwardToADeviceOfAnotherTopicIsRefused)
{
    startHost(hostSettings());
    LanClientServiceImpl &a = connectedClient(QStringLiteral("dev-a"), QStringLiteral("t"));
    LanClientServiceImpl &other = connectedClient(QStringLiteral("dev-x"), QStringLiteral("other"));
    LanClientServiceImpl &mate = connectedClient(QStringLiteral("dev-m"), QStringLiteral("t"));
    MessageLog &logX = watch(other);
    MessageLog &logM = watch(mate);
    std::vector<BinaryChunkEvent> chunksX;
    QObject::connect(&other, &LanClientServiceImpl::binaryChunkReceived, &_context,
                     [&](const BinaryChunkEvent &e) { chunksX.push_back(e); });
    // The forbidden target comes first. Both go out over the same link, so when the permitted
    // message arrives the host should already have dealt with the other one.
    for (const QString &to : {QStringLiteral("dev-x"), QStringLiteral("dev-m")}) {
        LanMessage rpc = LanMessage::make(LanMessageType::rpcRequest);
        rpc.content = QStringLiteral("{}");
        rpc.toDeviceId = to;
        base::test::wait(a.sendLanMessage(rpc));
        a.sendBinaryMessage(buildBinaryFrame(true, QByteArray("abc"), QStringLiteral("req-") + to, to));
    }
    ASSERT_TRUE(waitUntil([&] { return logM.countOfType(LanMessageType::rpcRequest) == 1; }));
    // Gives anything wrongly forwarded time to arrive before its absence is checked.
    settle(200);
    EXPECT_EQ(logX.countOfType(LanMessageType::rpcRequest), 0);
    EXPECT_TRUE(chunksX.empty());
}

// Large texts are decoded off the UI thread; what follows them still reaches
// the handlers after them, binary frames included.
TEST_F(LanLoopbackTest, LargeMessagesKeepTheirPlaceAmongWhatFollowsThem)
{
    startHost(hostSettings());
    LanClientServiceImpl &a = connectedClient(QStringLiteral("dev-a"));
    LanClientServiceImpl &b = connectedClient(QStringLiteral("dev-b"));
    std::vector<QString> seen;
    std::vector<bool> decoded;
    // Only the type sent by this test is recorded. Notices and device messages would otherwise
    // disturb the expected sequence.
    QObject::connect(&b, &LanClientServiceImpl::messageReceived, &_context, [&](const LanMessage &m) {
        if (m.type != LanMessageType::zoltbakSync)
            return;
        // Twelve characters are enough to tell the messages apart, and they keep a failure from
        // printing 300000. The large text is padded with spaces so that its first twelve hold no
        // filler.
        seen.push_back(m.content->left(12));
        decoded.push_back(m.decodedContent != nullptr);
        // Content that was decoded ahead must equal what a handler would get by parsing the text
        // itself.
        if (m.decodedContent)
            EXPECT_EQ(*m.decodedContent, base::parseJson(*m.content));
    });
    // Frames go into the same list as the messages, so their place among them is recorded too.
    QObject::connect(&b, &LanClientServiceImpl::binaryChunkReceived, &_context,
                     [&](const BinaryChunkEvent &e) { seen.push_back(QString::fromLatin1(e.data)); });

    const QString filler(300000, u'x');
    // The filler sits inside a JSON string that is closed again at the end, so the whole is valid
    // JSON as well as large.
    const QString bigJson = QStringLiteral(R"({"a":"big-json","b":")") + filler + QStringLiteral("\"}");
    const QString bigText = QStringLiteral("big-text    ") + filler;
    EXPECT_TRUE(base::test::wait(a.sendLanMessage(topicMessage(bigJson))));
    // Sent right behind a large message. It needs far less work, so it would overtake the large
    // one if the receiver did not hold it back.
    EXPECT_TRUE(base::test::wait(a.sendLanMessage(topicMessage(QStringLiteral("small-1")))));
    a.sendBinaryMessage(buildBinaryFrame(true, QByteArray("frame"), QStringLiteral("req-1"), QStringLiteral("dev-b")));
    EXPECT_TRUE(base::test::wait(a.sendLanMessage(topicMessage(bigText))));
    EXPECT_TRUE(base::test::wait(a.sendLanMessage(topicMessage(QStringLiteral("small-2")))));
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 5; }, 15000)) << seen.size();
    EXPECT_EQ(seen, (std::vector<QString>{bigJson.left(12), "small-1", "frame", "big-text    ", "small-2"}));
    // The JSON content came decoded; text that is no JSON is left to its handler.
    EXPECT_EQ(decoded, (std::vector<bool>{true, false, false, false}));
}
