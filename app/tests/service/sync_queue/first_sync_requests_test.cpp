#include "app/service/assets/zolt_web_assets_file_manager.h"
#include "app/service/sync/data_cache_service_impl.h"
#include "app/service/sync/sync_service_impl.h"
#include "app/tests/service/sync_queue/two_homes_queue.h"
#include "backup/tests/faulty_proxy.h"
#include "base/testing/wait.h"

#include <QUrl>

#include <cstdio>
#include <map>

using namespace tavrio;
using base::test::wait;

namespace {

using Request = backup::test::ScriptedHttpServer::Request;
using Reply = backup::test::ScriptedHttpServer::Reply;

// A home used without sync, with pictures, given a WebDAV storage that a
// counting proxy stands in front of.
class FirstSyncRequestsTest : public test::TwoHomesQueueTest
{
protected:
    bool start()
    {
        if (webDavServer().isEmpty())
            return false;
        proxy = std::make_unique<backup::test::FaultyProxy>(webDavServer());
        return useWebDav(proxy->url());
    }
    // The requests of `method` the server got since `from`, per path.
    std::map<QString, int> asked(const QByteArray &method, qsizetype from = 0) const
    {
        std::map<QString, int> out;
        const auto &requests = proxy->requests();
        for (qsizetype i = from; i < requests.size(); ++i) {
            if (requests[i].method == method)
                ++out[QUrl::fromPercentEncoding(requests[i].target)];
        }
        return out;
    }
    // 配置同步 on A, as the server dialog does, run to its end.
    void setUpSync()
    {
        giveStorage(a);
        ASSERT_TRUE(wait(DataCacheServiceImpl(a).packLocalData()));
        wait(SyncServiceImpl::getInstance(a).syncCachedData());
        ASSERT_TRUE(driveUntil([&] { return wait(SyncServiceImpl::getInstance(a).getPendingTasks()).isEmpty(); }));
        for (const SyncTask &task : tasks(a))
            EXPECT_EQ(task.status, SyncTaskStatus::completed) << task.toString().toStdString();
    }

    std::unique_ptr<backup::test::FaultyProxy> proxy;
};

} // namespace

// 配置同步 on a home with pictures made before it: every folder is made once,
// and no picture's checksum is asked for before its upload, as the storage
// has listed none of them; every picture arrives with its checksum.
TEST_F(FirstSyncRequestsTest, AFirstSyncMakesEachFolderOnceAndAsksNothingBeforeUploadingPictures)
{
    if (!start())
        GTEST_SKIP() << "rclone is not installed: no WebDAV server to test against";
    addHomes(serverType, server, true, true);
    constexpr int kPictures = 5;
    for (int i = 0; i < kPictures; ++i) {
        const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(800 + i, char('a' + i));
        ASSERT_TRUE(wait(ZoltWebAssetsFileManager(a).createFile(QStringLiteral("图%1.png").arg(i), png)));
    }
    setUpSync();

    int made = 0;
    for (const auto &[path, times] : asked("MKCOL")) {
        EXPECT_EQ(times, 1) << "made " << times << " times: " << path.toStdString();
        made += times;
    }
    std::printf("first sync of %d pictures: %d folders made, %d requests\n", kPictures, made,
                int(proxy->requests().size()));
    EXPECT_FALSE(asked("MKCOL").empty()) << "the folders were not made through the proxy";
    for (const auto &[path, times] : asked("GET"))
        EXPECT_FALSE(path.contains(QStringLiteral("/assets/"))) << "asked before its upload: " << path.toStdString();
    int stored = 0;
    int checksums = 0;
    for (const auto &entry : wait(storage->listFiles(QStringLiteral("tavrio/public/assets")))) {
        stored += entry.path && !entry.path->endsWith(QStringLiteral(".sha256"));
        checksums += entry.path && entry.path->endsWith(QStringLiteral(".sha256"));
    }
    EXPECT_EQ(stored, kPictures);
    EXPECT_EQ(checksums, kPictures);

    // The next full sync finds every folder made and every picture stored.
    const qsizetype before = proxy->requests().size();
    wait(SyncServiceImpl::getInstance(a).fullSync());
    ASSERT_TRUE(driveUntil([&] { return wait(SyncServiceImpl::getInstance(a).getPendingTasks()).isEmpty(); }));
    EXPECT_TRUE(asked("MKCOL", before).empty()) << asked("MKCOL", before).begin()->first.toStdString();
    for (const auto &[path, times] : asked("PUT", before))
        EXPECT_FALSE(path.contains(QStringLiteral("/assets/"))) << "sent again: " << path.toStdString();
}
