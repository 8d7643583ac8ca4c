/*
 * Downloads a file through a card over a real loopback connection between two device clients, with
 * no scripted client in between. SetUp starts the host, connects dev-a and dev-b, and puts a file
 * in dev-b's shared folder; the tests then start the download from dev-a and check the cached copy
 * or the failure. The clients come from getInstance and the snapshot table is global, so each test
 * resets both ends of its run.
 */
#include "agent/src/device/app_context.h"
#include "agent/src/device/device_client.h"
#include "agent/src/device/impl/device_agent_manager.h"
#include "agent/src/device/impl/device_rpc_handler.h"
#include "agent/tests/lan/lan_test_support.h"
#include "app/tests/widgets/ai/file_message/file_card_fixtures.h"
#include "app/widgets/ai/file_message/file_card_snapshot.h"
#include "app/widgets/ai/file_message/file_message_card.h"
#include "app/widgets/ai/file_message/file_message_card_state.h"
#include "app/widgets/ai/file_message/file_row_view.h"
#include "base/reset_registry.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QTest>

namespace tavrio {
namespace {

using base::Json;

// A file that cannot be opened reads as empty, so the digest comparison in the test fails instead
// of the helper.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Two device clients of one space on a loopback host: dev-b holds the file,
// the card runs on dev-a's client.
class FileCardRealDownloadTest : public agent::test::LanLoopbackTest
{
protected:
    void SetUp() override
    {
        base::resetAllForTesting();
        agent::test::LanLoopbackTest::SetUp();
        FileCardSnapshots::resetForTesting();
        // The host has to run before device() is called, which copies its port into the client
        // config.
        startHost(hostSettings());
        a = &device(QStringLiteral("dev-a"));
        b = &device(QStringLiteral("dev-b"));
        base::test::wait(a->connect());
        base::test::wait(b->connect());
        // When this wait fails, the test body is skipped but TearDown still runs, with the factory
        // and the shared folder not yet set up.
        ASSERT_TRUE(agent::test::waitUntil(
            [&] { return registered(QStringLiteral("dev-a")) && registered(QStringLiteral("dev-b")); }));
        // The factory reads the fixture when it is called, so TearDown clears it before the
        // clients are taken down.
        FileTransferClient::setFactoryForTesting([this] { return FileTransferClient::forDevice(*a); });
        shared = _home->file(QStringLiteral("shared-b"));
        b->context().rpcHandler().fileRoots().addFolder(shared);
        // 300,000 bytes plus 6 for the two UTF-8 characters make 300,006, and 300,006 / 1024 =
        // 292.97, the "293.0 KB" expected on the card.
        bytes = QByteArray(300'000, 'q') + QByteArray("尾部", 6);
        test::writeBytes(shared + QStringLiteral("/周报 v2.pdf"), bytes);
    }

    void TearDown() override
    {
        FileTransferClient::setFactoryForTesting({});
        for (agent::DeviceClient *client : {a, b}) {
            // The pointers are still null if SetUp stopped before device() returned.
            if (!client || !client->isInitialized())
                continue;
            // Clients leave while the host is still up; the host is stopped only after both are
            // gone.
            base::test::wait(client->disconnect());
            base::test::wait(client->context().agentManager().disposeAll());
        }
        agent::test::settle(30);
        if (host().isRunning())
            base::test::wait(host().stop());
        FileCardSnapshots::resetForTesting();
        base::resetAllForTesting();
        agent::test::LanLoopbackTest::TearDown();
    }

    agent::DeviceClient &device(const QString &id)
    {
        agent::DeviceClient &client = agent::DeviceClient::getInstance(id);
        client.setClientSettings(clientSettings());
        agent::DeviceClientConfig config;
        config.storagePath = _home->file(id);
        config.host = QStringLiteral("127.0.0.1");
        config.port = host().hostPort();
        config.topic = QStringLiteral("t");
        base::test::wait(client.initialize(config));
        return client;
    }

    ChatMessage message(const QString &sha256) const
    {
        return test::fileMessage(Json{{"fileId", "file-1"},
                                      {"fileName", "周报 v2.pdf"},
                                      {"fileSize", bytes.size()},
                                      {"filePath", base::toStd(shared + QStringLiteral("/周报 v2.pdf"))},
                                      {"fromDeviceId", "dev-b"},
                                      {"sha256", base::toStd(sha256)}});
    }

    QString digest() const
    {
        return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    }

    agent::DeviceClient *a = nullptr;
    agent::DeviceClient *b = nullptr;
    QString shared;
    QByteArray bytes;
};

TEST_F(FileCardRealDownloadTest, TheCardFetchesTheFileFromTheOtherDeviceIntoTheCacheWithAnEqualDigest)
{
    // Both devices share this machine, so the source path exists on disk here too; the message
    // must still count as remote because it names dev-b.
    FileMessageCard card(message(digest()), FileMessageCard::isLocalFileMessage(message(digest())));
    card.resize(360, 88);
    card.show();
    EXPECT_FALSE(card.state().isLocalFile());
    auto *row = qobject_cast<FileRowView *>(card.content());
    ASSERT_TRUE(row);
    QTest::mouseClick(row, Qt::LeftButton);
    ASSERT_TRUE(test::waitFor([&] { return card.state().fileState() == FileDownloadState::completed; }, 20000));
    // The path is dereferenced only after the completed state was asserted.
    const QString path = *card.state().localPath();
    EXPECT_TRUE(path.endsWith(QStringLiteral("/Documents/file_cache/file-1_周报 v2.pdf"))) << path.toStdString();
    EXPECT_EQ(QString::fromLatin1(QCryptographicHash::hash(readAll(path), QCryptographicHash::Sha256).toHex()),
              digest());
    // The content is asked for again, since the card may show another widget once the state has
    // changed.
    row = qobject_cast<FileRowView *>(card.content());
    ASSERT_TRUE(row);
    EXPECT_EQ(row->detailTexts(), QStringList{QStringLiteral("293.0 KB · 下载完成")});
    // A card made again for the message starts completed from the table.
    FileMessageCard again(message(digest()), false);
    EXPECT_EQ(again.state().localPath(), path);
}

TEST_F(FileCardRealDownloadTest, ADigestMismatchFailsTheCardAndLeavesNoFile)
{
    // A digest of the right length, 64 hex digits, that differs from that of the bytes sent.
    FileMessageCardState state(message(QString(64, u'0')), false);
    base::test::wait(state.startDownload(), std::chrono::milliseconds(20000));
    EXPECT_EQ(state.fileState(), FileDownloadState::failed);
    EXPECT_EQ(state.errorMessage(), QStringLiteral("文件校验失败: SHA256 不匹配"));
    // Nothing may stay under the final cache name, or a later card would find it and start as
    // completed.
    EXPECT_FALSE(QFile::exists(_home->file(QStringLiteral("Documents/file_cache/file-1_周报 v2.pdf"))));
}

} // namespace
} // namespace tavrio
