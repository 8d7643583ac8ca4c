#include "app/service/sync/sync_service_impl.h"
#include "app/service/sync/zoltbak_service_impl.h"
#include "app/tests/service/sync_queue/two_homes_queue.h"
#include "app/utils/sha256_util.h"
#include "backup/src/service/storage/webdav_storage_client.h"
#include "backup/tests/faulty_proxy.h"
#include "base/testing/wait.h"

#include <QCryptographicHash>
#include <QPromise>

#include <qcoro/qcorofuture.h>

using namespace tavrio;
using base::test::wait;

namespace {

using Request = backup::test::ScriptedHttpServer::Request;
using Reply = backup::test::ScriptedHttpServer::Reply;

// What the storage does to A's latest edit until the test mends it.
struct Fault
{
    const char *name;
    // Damages the storage (or sets the proxy's fault); gives what mends it.
    std::function<std::function<void()>(class UnreadableStorageTest &)> apply;
    // Part of the reason the download reads failed with.
    const char *reason;
};

class UnreadableStorageTest : public test::TwoHomesQueueTest, public ::testing::WithParamInterface<Fault>
{
public:
    backup::ZoltbakStorageClientService &admin() { return *storage; }
    const QString &deviceA() const { return a; }
    // The objects of A's messages, without their checksums.
    QStringList messageFiles()
    {
        QStringList out;
        for (const auto &entry : wait(storage->listFiles(QStringLiteral("tavrio/public/messages/") + a))) {
            if (entry.path && !entry.path->endsWith(QStringLiteral(".sha256")) && entry.path->contains(".msg-"))
                out << *entry.path;
        }
        return out;
    }
    // The block objects A's index names.
    QStringList blockFiles()
    {
        QStringList out;
        for (const QString &day : folders(QStringLiteral("tavrio/public/data"))) {
            for (const QString &hour : folders(day)) {
                for (const auto &entry : wait(storage->listFiles(hour))) {
                    if (entry.path && entry.path->endsWith(QStringLiteral(".gz")))
                        out << *entry.path;
                }
            }
        }
        return out;
    }
    QStringList folders(const QString &path)
    {
        QStringList out;
        for (const auto &entry : wait(storage->listFiles(path))) {
            if (entry.path && entry.isDir.value_or(false))
                out << *entry.path;
        }
        return out;
    }
    // Puts `bytes` where `path` was, with a checksum that matches them.
    void replace(const QString &path, const QByteArray &bytes)
    {
        wait(storage->writeFile(path, bytes));
        wait(storage->writeFile(path + QStringLiteral(".sha256"),
                                QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
    }
    int requestsFor(const QString &part) const
    {
        int n = 0;
        for (const Request &request : proxy->requests())
            n += request.method == "GET" && QString::fromLatin1(request.target).contains(part);
        return n;
    }

    std::unique_ptr<backup::test::FaultyProxy> proxy;
};

} // namespace

// A's edit stays behind while the storage cannot give it: every download of
// B reads failed with why and asks again, and once the storage gives it the
// next download brings the edit, and the failures before it are settled.
TEST_P(UnreadableStorageTest, ADownloadThatCannotReadAnotherDevicesDataReadsFailedUntilItCan)
{
    if (s3Endpoint().isEmpty())
        GTEST_SKIP() << "moto_server is not installed: no S3 server to test against";
    proxy = std::make_unique<backup::test::FaultyProxy>(s3Endpoint());
    ASSERT_TRUE(useS3(proxy->url()));
    addHomes(serverType, server);
    const QString note = createNote(a, QStringLiteral("初稿"));
    wait(ZoltbakServiceImpl::getInstance(a).uploadAllData(false));
    ASSERT_EQ(runTask(b, SyncOperation::download).status, SyncTaskStatus::completed);
    ASSERT_EQ(noteTitle(b, note), QStringLiteral("初稿"));

    // The edit's message is on the storage once A's lock moved (sends close together are bundled).
    const auto lock = [&] {
        return wait(admin().readFile(QStringLiteral("tavrio/public/messages/") + a + "/msg.lock"));
    };
    const auto before = lock();
    editNote(a, note, QStringLiteral("修改后"));
    ASSERT_TRUE(driveUntil([&] { return lock() != before; }));
    const std::function<void()> mend = GetParam().apply(*this);
    for (int round = 0; round < 2; ++round) {
        const SyncTask failed = runTask(b, SyncOperation::download);
        EXPECT_EQ(failed.status, SyncTaskStatus::failed) << round;
        EXPECT_TRUE(failed.errorMessage.value_or(QString()).contains(QString::fromUtf8(GetParam().reason)))
            << round << ": " << failed.errorMessage.value_or(QString()).toStdString();
        EXPECT_EQ(noteTitle(b, note), QStringLiteral("初稿")) << round;
    }
    mend();
    const SyncTask done = runTask(b, SyncOperation::download);
    EXPECT_EQ(done.status, SyncTaskStatus::completed) << done.errorMessage.value_or(QString()).toStdString();
    EXPECT_EQ(noteTitle(b, note), QStringLiteral("修改后"));
    for (const SyncTask &task : tasks(b))
        EXPECT_EQ(task.status, SyncTaskStatus::completed) << "not settled: " << task.toString().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, UnreadableStorageTest,
    ::testing::Values(Fault{"UnreadableMessage",
                            [](UnreadableStorageTest &t) -> std::function<void()> {
                                const QStringList files = t.messageFiles();
                                EXPECT_FALSE(files.isEmpty());
                                QHash<QString, QByteArray> kept;
                                for (const QString &path : files) {
                                    kept.insert(path, *wait(t.admin().readFile(path)));
                                    t.replace(path, QByteArray("这不是消息文件"));
                                }
                                return
                                    [&t, kept] {
        // Asked again at every download, not skipped for good.
        for (auto it = kept.begin(); it != kept.end(); ++it)
            EXPECT_GE(t.requestsFor(it.key().section(u'/', -1)), 3) << it.key().toStdString();
        for (auto it = kept.begin(); it != kept.end(); ++it)
            t.replace(it.key(), it.value());
                                    };
                            },
                            "下载消息文件失败"},
                      Fault{"MessageChecksumAnswers500",
                            [](UnreadableStorageTest &t) -> std::function<void()> {
                                t.proxy->setFault([](const Request &request) -> std::optional<Reply> {
                                    if (request.method == "GET" && request.target.contains("/messages/")
                                        && request.target.endsWith(".sha256"))
                                        return Reply{500, "<Error><Code>InternalError</Code></Error>", {}};
                                    return std::nullopt;
                                });
                                return [&t] { t.proxy->setFault({}); };
                            },
                            "处理设备消息失败"},
                      Fault{"MissingBlock",
                            [](UnreadableStorageTest &t) -> std::function<void()> {
                                // The edit only in A's blocks: they are uploaded, its messages gone.
                                wait(ZoltbakServiceImpl::getInstance(t.deviceA()).uploadAllData(false));
                                for (const QString &path : t.messageFiles()) {
                                    wait(t.admin().deleteFile(path));
                                    wait(t.admin().deleteFile(path + QStringLiteral(".sha256")));
                                }
                                QHash<QString, QByteArray> kept;
                                for (const QString &path : t.blockFiles()) {
                                    kept.insert(path, *wait(t.admin().readFile(path)));
                                    wait(t.admin().deleteFile(path));
                                }
                                EXPECT_FALSE(kept.isEmpty());
                                return [&t, kept] {
                                    for (auto it = kept.begin(); it != kept.end(); ++it)
                                        wait(t.admin().writeFile(it.key(), it.value()));
                                };
                            },
                            "个数据文件未能读取"},
                      Fault{"StorageStopped",
                            [](UnreadableStorageTest &t) -> std::function<void()> {
                                t.proxy->setFault([](const Request &) {
                                    return std::optional(backup::test::FaultyProxy::dropped());
                                });
                                return [&t] { t.proxy->setFault({}); };
                            },
                            "失败"}),
    [](const auto &info) { return std::string(info.param.name); });

namespace {

// The space's WebDAV storage with its listings held at a gate while one is set.
class GatedStorage final : public backup::ZoltbakStorageClientService
{
public:
    explicit GatedStorage(std::shared_ptr<backup::ZoltbakStorageClientService> inner) : _inner(std::move(inner)) {}
    static inline std::optional<QFuture<void>> gate;
    static inline int held = 0;

    QCoro::Task<void> createFolder(QString path) override { co_await _inner->createFolder(path); }
    QCoro::Task<void> deleteFile(QString path) override { co_await _inner->deleteFile(path); }
    QCoro::Task<void> deleteFolder(QString path) override { co_await _inner->deleteFolder(path); }
    QCoro::Task<QList<backup::ZoltbakStorageFile>> listFiles(QString path) override
    {
        if (gate) {
            ++held;
            co_await *gate;
        }
        co_return co_await _inner->listFiles(path);
    }
    QCoro::Task<void> downloadFile(QString remotePath, QString localPath) override
    {
        co_await _inner->downloadFile(remotePath, localPath);
    }
    QCoro::Task<std::optional<QByteArray>> readFile(QString path) override
    {
        co_return co_await _inner->readFile(path);
    }
    QCoro::Task<void> uploadFile(QString remotePath, QString localPath) override
    {
        co_await _inner->uploadFile(remotePath, localPath);
    }
    QCoro::Task<void> writeFile(QString path, QByteArray bytes) override { co_await _inner->writeFile(path, bytes); }

private:
    std::shared_ptr<backup::ZoltbakStorageClientService> _inner;
};

class HeldTransferTest : public test::TwoHomesQueueTest
{
protected:
    void TearDown() override
    {
        GatedStorage::gate.reset();
        backup::ZoltbakStorageClientService::unregisterCreator(QStringLiteral("webdav"));
        test::TwoHomesQueueTest::TearDown();
    }
};

} // namespace

// 立即同步 while a reload holds the download: the task waits for it and then
// downloads itself, instead of reading 完成 at once having done nothing.
TEST_F(HeldTransferTest, ADownloadThatFindsAnotherRunningWaitsForItAndThenDownloads)
{
    if (!useWebDav())
        GTEST_SKIP() << "rclone is not installed: no WebDAV server to test against";
    backup::ZoltbakStorageClientService::registerCreator(QStringLiteral("webdav"), [](const base::Json &settings) {
        return std::make_shared<GatedStorage>(backup::WebDAVStorageClient::fromSettings(settings));
    });
    addHomes(serverType, server);
    const QString first = createNote(a, QStringLiteral("重新加载前"));
    wait(ZoltbakServiceImpl::getInstance(a).uploadAllData(false));
    ASSERT_EQ(runTask(b, SyncOperation::download).status, SyncTaskStatus::completed);

    QPromise<void> open;
    open.start();
    GatedStorage::gate = open.future();
    GatedStorage::held = 0;
    auto reload = ZoltbakServiceImpl::getInstance(b).reloadAllData();
    ASSERT_TRUE(driveUntil([] { return GatedStorage::held > 0; }));
    const QString later = createNote(a, QStringLiteral("重新加载时写的"));
    wait(ZoltbakServiceImpl::getInstance(a).uploadAllData(false));
    bool doneWhileHeld = false;
    QObject watching;
    QObject::connect(&SyncServiceImpl::getInstance(b), &SyncServiceImpl::taskChanged, &watching,
                     [&](const SyncTask &task) {
        if (task.status == SyncTaskStatus::completed && GatedStorage::gate)
            doneWhileHeld = true;
    });
    const QString id = wait(SyncServiceImpl::getInstance(b).syncData(SyncOperation::download));
    // Its pauses fired as they come: a task that did not wait would end now.
    driveUntil([] { return false; }, 1500);
    EXPECT_FALSE(doneWhileHeld);
    GatedStorage::gate.reset();
    open.finish();
    wait(std::move(reload));
    ASSERT_TRUE(driveUntil([&] { return wait(SyncServiceImpl::getInstance(b).getTask(id))->isFinished(); }));
    EXPECT_EQ(wait(SyncServiceImpl::getInstance(b).getTask(id))->status, SyncTaskStatus::completed);
    EXPECT_FALSE(doneWhileHeld) << "read as done while the reload held the download";
    EXPECT_EQ(noteTitle(b, first), QStringLiteral("重新加载前"));
    EXPECT_EQ(noteTitle(b, later), QStringLiteral("重新加载时写的"));
}
