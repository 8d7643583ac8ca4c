/*
 * Checks how device B reports an object of A that arrives with a matching checksum but cannot be
 * decrypted. Both homes share one key and reach a WebDAV server through a proxy. A stores a real
 * message or picture, then the proxy answers GET requests for the encrypted objects with random
 * bytes and checksums made from them. B's read has to fail with a reason naming the object, and
 * the same read has to succeed once the proxy passes the real bytes on.
 */
#include "app/service/assets/zolt_web_assets_file_manager.h"
#include "app/service/file/zolt_file_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/sync_service_impl.h"
#include "app/tests/widgets/status_bar/storage_answers.h"
#include "app/widgets/status_bar/global_status_bar.h"
#include "app/widgets/status_bar/global_status_bar_controller.h"
#include "backup/src/utils/zoltbak_crypt_util.h"
#include "base/testing/wait.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QUrl>

namespace tavrio::test {

using base::test::wait;
using Request = backup::test::ScriptedHttpServer::Request;
using Reply = backup::test::ScriptedHttpServer::Reply;

namespace {

const QString kKeyId = QStringLiteral("kid-undecryptable");
// Built from the key id above, which must stay defined first: globals of one file are initialised
// in the order they are written.
const QString kRoot = QStringLiteral("tavrio/private/") + kKeyId;

// Chooses how B reads the object: a message comes in through a download task, an asset is fetched
// when its file info is asked for.
enum class Object { message, asset };

} // namespace

// An encrypted space's two homes through the fault proxy: an object of A
// whose bytes pass their checksum but are no file the space's key wrote.
class UndecryptableObjectTest : public TwoHomesQueueTest, public ::testing::WithParamInterface<Object>
{
protected:
    void TearDown() override
    {
        proxy.reset();
        TwoHomesQueueTest::TearDown();
    }
    // Gives a space the private key setting. It runs for A and B with the same id and secret, so B
    // can read what A writes, and the objects land under the private root above.
    void encrypt(const QString &space)
    {
        auto config = wait(SpaceConfigService::instance().queryConfig(space));
        ASSERT_TRUE(config);
        config->keyConfig = base::jsonToString(
            base::Json{{"isPublic", false}, {"secretKey", base::toStd(kKeyId)}, {"secret", "共同的密钥"}});
        wait(SpaceConfigService::instance().updateConfig(*config));
    }

    std::unique_ptr<backup::test::FaultyProxy> proxy;
};

// The reason says the file cannot be decrypted and what that means, naming
// it, on B's status bar; once the storage gives the real bytes it is read.
TEST_P(UndecryptableObjectTest, ReadsAsUndecryptableNamingTheObjectAndIsReadOnceMended)
{
    const Object object = GetParam();
    if (webDavServer().isEmpty())
        GTEST_SKIP() << "rclone is not installed: no WebDAV server to test against";
    proxy = std::make_unique<backup::test::FaultyProxy>(webDavServer());
    ASSERT_TRUE(useWebDav(proxy->url()));
    addHomes(serverType, server);
    encrypt(a);
    encrypt(b);
    // B completes one download before A writes anything, which shows that the encrypted setup
    // works without a fault.
    ASSERT_EQ(runTask(b, SyncOperation::download).status, SyncTaskStatus::completed);

    const QString title = QStringLiteral("解密测试");
    const QByteArray picture = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(700, 'k');
    QString note;
    QString fileId;
    QString mark;
    QStringList keys;
    if (object == Object::message) {
        note = createNote(a, title);
        ASSERT_FALSE(note.isEmpty());
        keys = keysUnder(*storage, kRoot + QStringLiteral("/messages/") + a, QStringLiteral(".enc"));
        mark = QStringLiteral("的消息文件 ");
    } else {
        const auto made = wait(ZoltWebAssetsFileManager(a).createFile(QStringLiteral("密图.png"), picture));
        ASSERT_TRUE(made);
        fileId = made->uuid;
        // A's queue has to be empty before B downloads, otherwise B might not yet find the record
        // that is queried next.
        ASSERT_TRUE(driveUntil([&] { return wait(SyncServiceImpl::getInstance(a).getPendingTasks()).isEmpty(); }));
        ASSERT_EQ(runTask(b, SyncOperation::download).status, SyncTaskStatus::completed);
        const auto record = wait(ZoltFileServiceImpl::getInstance(b).queryFile(fileId));
        ASSERT_TRUE(record);
        keys = keysUnder(*storage, kRoot + QStringLiteral("/assets"), QStringLiteral(".enc"));
        mark = record->name.value_or(QString());
    }
    ASSERT_FALSE(keys.isEmpty()) << "A stored nothing encrypted";
    // Bytes of the stored size, with checksums that name them.
    QHash<QString, QByteArray> answers;
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    QRandomGenerator random(163);
    for (const QString &key : keys) {
        // With the size kept and the checksum matching, neither can be the reason for rejecting
        // the object, which leaves the decryption. The buffer starts uninitialised and the loop
        // below fills all of it.
        QByteArray bytes(wait(storage->readFile(key)).value_or(QByteArray()).size(), Qt::Uninitialized);
        for (char &c : bytes)
            c = char(random.bounded(256));
        answers.insert(key, bytes);
        answers.insert(key + QStringLiteral(".sha256"),
                       QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    }
    proxy->setFault([answers](const Request &request) -> std::optional<Reply> {
        if (request.method != "GET")
            return std::nullopt;
        const QString path = QUrl::fromPercentEncoding(request.target);
        // The order of the hash does not matter, as a path ending in ".enc" cannot also end in
        // ".enc.sha256" and so matches one entry at most.
        for (auto it = answers.constBegin(); it != answers.constEnd(); ++it) {
            if (path.endsWith(it.key()))
                return Reply{200, it.value(), {}};
        }
        return std::nullopt;
    });
    StatusBarWindow shown(b);
    // One read serves both halves of the test and compares content, not just success: the note's
    // title or the picture's bytes. Without an asset the path is empty, the file does not open and
    // the read counts as failed.
    const auto read = [&] {
        if (object == Object::message)
            return runTask(b, SyncOperation::download).status == SyncTaskStatus::completed
                   && noteTitle(b, note) == title;
        const auto asset = wait(ZoltWebAssetsFileManager(b).getFileInfo(fileId));
        QFile file(asset ? asset->path : QString());
        return file.open(QIODevice::ReadOnly) && file.readAll() == picture;
    };

    EXPECT_FALSE(read());
    // Shows that the replaced bytes were really served, so the failed read is not down to
    // something else.
    EXPECT_GT(proxy->faults(), 0);
    ASSERT_TRUE(driveUntil([&] { return !shown.bar->controller()->failureReason().isEmpty(); }));
    const QString reason = shown.bar->controller()->failureReason();
    EXPECT_TRUE(reason.contains(backup::ZoltbakCryptUtil::kUndecryptable) && reason.contains(mark))
        << reason.toStdString();

    proxy->setFault({});
    // The earlier failure must not stick: B has to fetch the object again and get the true
    // content.
    EXPECT_TRUE(read());
    EXPECT_TRUE(driveUntil([&] { return shown.bar->controller()->failureReason().isEmpty(); }))
        << shown.bar->controller()->failureReason().toStdString();
}

INSTANTIATE_TEST_SUITE_P(WebDav, UndecryptableObjectTest, ::testing::Values(Object::message, Object::asset),
                         [](const auto &info) { return info.param == Object::message ? "Message" : "Asset"; });

} // namespace tavrio::test
