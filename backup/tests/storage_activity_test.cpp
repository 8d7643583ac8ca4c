#include "backup/src/service/storage/file_storage_client.h"
#include "backup/src/service/storage/storage_activity.h"
#include "backup/src/service/storage/storage_failure.h"
#include "backup/src/service/storage/zoltbak_storage_client_service.h"
#include "backup/tests/test_support.h"
#include "base/testing/wait.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace backup;
using namespace backup::test;
using base::test::wait;

namespace {

class Recorder final : public StorageActivity::Watcher
{
public:
    Recorder() { StorageActivity::addWatcher(this); }
    ~Recorder() override { StorageActivity::removeWatcher(this); }
    void requestBegan(const StorageActivity::Request &request) override
    {
        began << QString("%1 %2 %3 %4")
                     .arg(storageStepName(request.step), storageVerbName(request.verb), storedKindName(request.kind),
                          request.clientId);
        ++open;
    }
    void requestEnded(const StorageActivity::Request &request, bool failed) override
    {
        ended << QString("%1 %2").arg(storedKindName(request.kind), failed ? "failed" : "done");
        --open;
    }
    QStringList began, ended;
    int open = 0;
};

} // namespace

// Every path the engine lays out has its kind; the reader's own objects are
// told apart where the path names a device.
TEST(StorageActivityTest, EachPathOfTheLayoutHasItsKind)
{
    const struct
    {
        const char *path;
        StoredKind kind;
    } cases[] = {
        {"tavrio/public/devices", StoredKind::devicesFolder},
        {"tavrio/public/devices/dev-a/device_info.json", StoredKind::ownDeviceRecord},
        {"tavrio/public/devices/dev-b/device_info.json", StoredKind::deviceRecord},
        {"tavrio/public/messages", StoredKind::messagesFolder},
        {"tavrio/public/messages/dev-b", StoredKind::messageFolder},
        {"tavrio/public/messages/dev-a/", StoredKind::ownMessageFolder},
        {"tavrio/public/messages/dev-b/msg.lock", StoredKind::lock},
        {"tavrio/public/messages/dev-a/msg.lock", StoredKind::ownLock},
        {"tavrio/public/messages/dev-b/2024-03-01-09.msg-0.gz", StoredKind::message},
        {"tavrio/private/kid/messages/dev-b/2024-03-01-09.msg-0.gz.enc.sha256", StoredKind::messageSidecar},
        {"tavrio/public/messages/dev-a/2024-03-01-09.msg-0.gz", StoredKind::ownMessage},
        {"tavrio/public/messages/dev-a/2024-03-01-09.msg-0.gz.sha256", StoredKind::ownMessageSidecar},
        {"tavrio/public/indexes/data", StoredKind::indexesFolder},
        {"tavrio/public/indexes/data/dev-b", StoredKind::index},
        {"tavrio/private/kid/indexes/data/dev-a", StoredKind::ownIndex},
        {"tavrio/public/data/2024-03-01/9/x.gz", StoredKind::block},
        {"tavrio/public/data/2024/x.gz.sha256", StoredKind::blockSidecar},
        {"tavrio/public/assets", StoredKind::assetsFolder},
        {"tavrio/public/assets/p.png", StoredKind::asset},
        {"tavrio/private/kid/assets/p.png.enc.sha256", StoredKind::assetSidecar},
        {"tavrio/public/elsewhere/x", StoredKind::unknown},
        {"x.txt", StoredKind::unknown},
    };
    for (const auto &c : cases)
        EXPECT_STREQ(storedKindName(storedKindOf(c.path, "dev-a")), storedKindName(c.kind)) << c.path;
}

// A client handed out for a step tells each request as it begins and as it
// ends, one that failed as failed; the bare client of a configuration tells nothing.
TEST(StorageActivityTest, EachRequestOfAStepIsToldAsItBeginsAndEnds)
{
    QTemporaryDir dir;
    base::FixedClock clock;
    ZoltbakConfig config = fileConfig("dev-a", dir.filePath("a"), dir.filePath("storage"), &clock);
    auto storage = std::make_shared<CountingStorage>(std::make_shared<FileStorageClient>(dir.filePath("storage")));
    storage->notFound = {"tavrio/public/messages/dev-b"};
    config.storage = storage;
    Recorder recorder;
    auto reads = ZoltbakStorageClientService::getInstance(config, StorageStep::messageRead);
    wait(reads->readFile("tavrio/public/messages/dev-b/msg.lock"));
    EXPECT_THROW(wait(reads->listFiles("tavrio/public/messages/dev-b")), HttpStatusError);
    wait(ZoltbakStorageClientService::getInstance(config)->readFile("tavrio/public/indexes/data/dev-b"));
    EXPECT_EQ(recorder.began, QStringList({"messageRead read lock dev-a", "messageRead list messageFolder dev-a"}));
    EXPECT_EQ(recorder.ended, QStringList({"lock done", "messageFolder failed"}));
    EXPECT_EQ(recorder.open, 0);
}

// An answer no storage gives to the request says that it did not come from one.
TEST(StorageActivityTest, AnAnswerThatIsNoStoragesSaysSo)
{
    EXPECT_EQ(storageStatusText(200), "收到的不是存储服务的应答（200）：地址指向的可能是网页或登录页");
    EXPECT_EQ(storageStatusText(301), "收到的不是存储服务的应答（301 重定向）：地址可能有误，或已迁往别处");
    EXPECT_EQ(storageStatusText(405), "存储服务拒绝了请求（405）");
    EXPECT_EQ(storageStatusText(503), "存储服务出错（503）");
}
