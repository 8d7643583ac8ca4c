/*
 * Runs the wizard's storage connection test against local folders, a fake cloud server and, where
 * they are installed, rclone and moto_server. Some tests hand a storage client straight to
 * StorageConnectionTest::run, which reports failure by throwing; others fill a SpaceWizardCore
 * form, call testConnection and read the resulting status, message and toasts. The fixture
 * rebuilds config, user service and fake server for each test, and its wizard and runTest helpers
 * carry the form through. Beyond the result, the tests check what is left in the storage: the
 * test's own file must go, and files that were there before must stay.
 */
#include "app/service/backup/zoltbak_util.h"
#include "app/service/cloud_storage/cloud_storage_deployment.h"
#include "app/service/cloud_storage/tavrio_storage.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/user/cloud_config_store.h"
#include "app/tests/service/content/content_test_fixture.h"
#include "app/tests/view/desktop/settings/space/wizard/wizard_test_support.h"
#include "app/view/desktop/settings/space/wizard/space_wizard_core.h"
#include "app/view/desktop/settings/space/wizard/storage_connection_test.h"
#include "backup/src/config/zoltbak_config.h"
#include "backup/src/service/storage/file_storage_client.h"
#include "backup/src/service/storage/minio_storage_client.h"
#include "backup/src/service/storage/s3_client.h"
#include "backup/src/service/storage/webdav_storage_client.h"
#include "backup/tests/remote_peers.h"
#include "base/error.h"
#include "base/reset_registry.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"
#include "cloud_client/src/user_service.h"
#include "cloud_client/tests/fakes/fake_cloud_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tavrio;
using base::test::wait;
using cloud_client::test::FakeCloudServer;
using tavrio::test::CloudObjects;

namespace {

// A folder storage whose read-back is bent one way.
class BentStorage final : public backup::ZoltbakStorageClientService
{
public:
    // The first three bends return wrong bytes, differing in length or only in content; nothing
    // returns no bytes for a file that does exist. The two kinds must lead to different errors.
    enum class Bend { none, oneMore, oneLess, oneChanged, nothing };
    BentStorage(const QString &root, Bend bend) : _files(root), _bend(bend) {}

    // All operations except readFile go unchanged to the real folder, so the test file is truly
    // written and deleted and the tests can look for leftovers on disk.
    QCoro::Task<void> createFolder(QString path) override { return _files.createFolder(path); }
    QCoro::Task<void> deleteFile(QString path) override { return _files.deleteFile(path); }
    QCoro::Task<void> deleteFolder(QString path) override { return _files.deleteFolder(path); }
    QCoro::Task<QList<backup::ZoltbakStorageFile>> listFiles(QString path) override { return _files.listFiles(path); }
    QCoro::Task<void> downloadFile(QString remote, QString local) override
    {
        return _files.downloadFile(remote, local);
    }
    QCoro::Task<void> uploadFile(QString remote, QString local) override { return _files.uploadFile(remote, local); }
    QCoro::Task<void> writeFile(QString path, QByteArray bytes) override { return _files.writeFile(path, bytes); }
    QCoro::Task<std::optional<QByteArray>> readFile(QString path) override
    {
        // A file that is really absent is reported as such whatever the bend, since there are no
        // bytes to alter.
        std::optional<QByteArray> bytes = co_await _files.readFile(path);
        if (!bytes)
            co_return bytes;
        switch (_bend) {
        case Bend::oneMore: bytes->append('!'); break;
        case Bend::oneLess: bytes->chop(1); break;
        // Flips the lowest bit of the fourth byte and keeps the length, so a check of size alone
        // would miss it. In content starting with "Tavrio" the "r" (0x72) becomes "s" (0x73). The
        // file must hold at least four bytes.
        case Bend::oneChanged: (*bytes)[3] = char((*bytes)[3] ^ 1); break;
        case Bend::nothing: co_return std::nullopt;
        case Bend::none: break;
        }
        co_return bytes;
    }

private:
    backup::FileStorageClient _files;
    Bend _bend;
};

// Gives each test its own home, fake server and singletons. Tests build a form with wizard(), run
// it with runTest() and then read toasts.
class StorageConnectionTestTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The reset comes first, because the lines below configure the singletons and a later
        // reset would undo that.
        base::resetAllForTesting();
        wait(ConfigServiceImpl::instance().init(home.file("config")));
        auto &users = cloud_client::UserServiceImpl::instance();
        users.setConfigStore(&CloudConfigStore::instance());
        // Points the official server at the fake one, so official forms stay on this machine.
        users.setOfficialServerUrl(server.baseUrl());
        // The base address ends in a slash, so "files/" can be appended directly.
        ConfigServiceImpl::instance().writeConfig(CloudStorageDeployment::kAssetHostKey,
                                                  QVariant(server.baseUrl() + QStringLiteral("files/")));
        server.addAccount("a@example.com", "secret-pw", 7);
        cloud.install(server);
        QDir().mkpath(home.file("space"));
    }
    void TearDown() override
    {
        // The creator is registered through a static function and would outlive the test that set
        // it, along with the folder path it captured. Removing it here also covers a test that
        // stopped early on a failed assertion.
        backup::ZoltbakStorageClientService::unregisterCreator("webdav");
        // Work the wizard started lands in this test's home before it goes.
        test::resetAppSingletonsForTesting();
    }

    // A wizard with a folder and a chosen type whose form `fill` completes.
    std::unique_ptr<SpaceWizardCore> wizard(const QString &type, const std::function<void(SpaceServerFields &)> &fill)
    {
        auto core = std::make_unique<SpaceWizardCore>();
        core->setNameText(QStringLiteral("测试"));
        core->setFolderPath(home.file("space"));
        core->selectServerType(type);
        // The fields are edited after the type is chosen, so what fill writes replaces anything
        // the selection has filled in by itself.
        core->editFields(fill);
        return core;
    }

    // Runs the wizard's test; the toasts it asked for in `toasts`.
    void runTest(SpaceWizardCore &core)
    {
        // The spy is connected before the test starts, so a toast sent right away is caught too.
        QSignalSpy toastSpy(&core, &SpaceWizardCore::toastRequested);
        wait(core.testConnection());
        // Emptied on each run, so a test that calls runTest twice sees only the toasts of the last
        // run.
        toasts.clear();
        for (const auto &args : toastSpy)
            toasts << args.at(0).toString();
    }

    // Declared first and therefore destroyed last, after the server and the objects below it.
    base::test::TempHome home;
    FakeCloudServer server;
    CloudObjects cloud;
    QStringList toasts;
};

} // namespace

TEST_F(StorageConnectionTestTest, AFolderStoragePassesAndKeepsNoTestFolder)
{
    const QString root = home.file("folder-storage");
    QDir().mkpath(root);
    backup::FileStorageClient files(root);
    // There is no result to check: a failed run throws, so returning at all means it passed.
    wait(StorageConnectionTest::run(files));
    EXPECT_FALSE(QDir(root).exists(StorageConnectionTest::kFolder));
    EXPECT_TRUE(StorageConnectionTest::content().startsWith("Tavrio Connection Test - "));
}

TEST_F(StorageConnectionTestTest, AFolderThatHeldTheUsersFilesKeepsThem)
{
    struct Case
    {
        const char *name;
        // Paths relative to the storage root. With an empty list tavrio_test exists but holds
        // nothing.
        QStringList before;
        bool folderStays;
    };
    // What counts is whether the folder still holds something, not who made it: an empty
    // tavrio_test that was there before the run is removed as well.
    const QList<Case> cases = {
        {"a file of the user's", {"tavrio_test/mine.txt"}, true},
        {"a sub-folder of the user's", {"tavrio_test/notes/a.md"}, true},
        {"an empty folder", {}, false},
    };
    for (const Case &c : cases) {
        const QString root = home.file(QStringLiteral("held-") + QString::fromLatin1(c.name));
        QDir().mkpath(root + QStringLiteral("/tavrio_test"));
        for (const QString &path : c.before) {
            // absolutePath gives the parent directory, so for tavrio_test/notes/a.md the notes
            // folder is made before the file is opened.
            QDir().mkpath(QFileInfo(root + u'/' + path).absolutePath());
            // The file object ends with this loop pass, which flushes and closes it before the
            // connection test starts.
            QFile file(root + u'/' + path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("keep me");
        }
        backup::FileStorageClient files(root);
        wait(StorageConnectionTest::run(files));
        EXPECT_EQ(QDir(root).exists(StorageConnectionTest::kFolder), c.folderStays) << c.name;
        // kFile is a path from the storage root, so the root is all that has to be put before it.
        EXPECT_FALSE(QFile::exists(root + u'/' + StorageConnectionTest::kFile)) << c.name;
        for (const QString &path : c.before) {
            QFile file(root + u'/' + path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.name;
            EXPECT_EQ(file.readAll(), "keep me") << c.name;
        }
    }
    // A failed test leaves the user's file too.
    const QString root = home.file("held-bent");
    QDir().mkpath(root + QStringLiteral("/tavrio_test"));
    QFile mine(root + QStringLiteral("/tavrio_test/mine.txt"));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("keep me");
    // This object stays in scope during the run, so it is closed by hand to get its bytes onto the
    // disk first.
    mine.close();
    BentStorage bent(root, BentStorage::Bend::oneMore);
    // The bent read-back makes the run throw after its file was written, so cleaning up has to
    // work on the failing path too.
    EXPECT_THROW(wait(StorageConnectionTest::run(bent)), base::Error);
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/tavrio_test/mine.txt")));
    EXPECT_FALSE(QFile::exists(root + u'/' + StorageConnectionTest::kFile));
}

TEST_F(StorageConnectionTestTest, ABentReadBackFailsAndTheFolderGoesAnyway)
{
    using Bend = BentStorage::Bend;
    struct Case
    {
        const char *name;
        Bend bend;
        QString error;
    };
    // Wrong bytes of any kind report a mismatch; only a read that returns nothing reports a failed
    // read.
    const QList<Case> cases = {
        {"one byte more", Bend::oneMore, StorageConnectionTest::kMismatch},
        {"one byte less", Bend::oneLess, StorageConnectionTest::kMismatch},
        {"one byte changed", Bend::oneChanged, StorageConnectionTest::kMismatch},
        {"nothing read", Bend::nothing, StorageConnectionTest::kReadFailed},
    };
    for (const Case &c : cases) {
        const QString root = home.file(QString::fromLatin1(c.name));
        QDir().mkpath(root);
        BentStorage storage(root, c.bend);
        try {
            wait(StorageConnectionTest::run(storage));
            // Without this line a run that threw nothing would skip the catch block and the case
            // would pass unnoticed.
            ADD_FAILURE() << c.name << " passed";
        } catch (const base::Error &e) {
            EXPECT_EQ(e.message(), c.error) << c.name;
        }
        // Reached after the error has been caught, so it shows that the folder is removed although
        // the run failed.
        EXPECT_FALSE(QDir(root).exists(StorageConnectionTest::kFolder)) << c.name;
    }
    // Through a wizard the message is the user's line, and the status says failed.
    const QString root = home.file("bent-wizard");
    QDir().mkpath(root);
    // The creator ignores the settings it is given and returns the bent folder storage, so the
    // address typed below serves only to complete the form and is not contacted.
    backup::ZoltbakStorageClientService::registerCreator(
        "webdav", [root](const base::Json &) { return std::make_shared<BentStorage>(root, Bend::oneChanged); });
    auto core = wizard(SpaceServerType::webdav, [](SpaceServerFields &f) {
        f.webdavUrl = "http://127.0.0.1:9/dav";
        f.webdavUsername = "u";
        f.webdavPassword = "p";
    });
    runTest(*core);
    EXPECT_EQ(core->connectionTestStatus(), ConnectionTestStatus::failed);
    // The wizard puts its own prefix and "Exception: " before the error's text, and the toast
    // carries the same full line.
    EXPECT_EQ(core->connectionTestMessage(), "连接测试失败: Exception: 数据一致性校验失败");
    EXPECT_EQ(toasts, QStringList{"连接测试失败: Exception: 数据一致性校验失败"});
    EXPECT_FALSE(QDir(root).exists(StorageConnectionTest::kFolder));
}

TEST_F(StorageConnectionTestTest, AnIncompleteFormDoesNotStartATest)
{
    // The user name and password are left out. The wizard must refuse before it starts, so the
    // status stays idle rather than failed, and a toast is the only sign.
    auto core = wizard(SpaceServerType::webdav, [](SpaceServerFields &f) { f.webdavUrl = "http://x"; });
    runTest(*core);
    EXPECT_EQ(core->connectionTestStatus(), ConnectionTestStatus::idle);
    EXPECT_EQ(toasts, QStringList{"请先完成服务器配置"});
}

TEST_F(StorageConnectionTestTest, WebDavAgainstRclone)
{
    // A null peer means that rclone cannot be run here; the test is then skipped and does not
    // fail.
    auto *peer = backup::test::WebDavPeer::instance();
    if (!peer)
        GTEST_SKIP() << "rclone is not installed: no WebDAV server to test against";
    const QString folder = backup::test::uniqueName("wizard");
    // Made through the server: rclone keeps its listing of the root for minutes.
    backup::WebDAVStorageClient top(peer->server->baseUrl(), QStringLiteral("u"), QStringLiteral("p"));
    base::test::wait(top.createFolder(folder));
    auto core = wizard(SpaceServerType::webdav, [&](SpaceServerFields &f) {
        // The blanks around the address check that the wizard trims it before connecting.
        f.webdavUrl = " " + peer->server->baseUrl() + "/" + folder + " ";
        f.webdavUsername = "u";
        f.webdavPassword = "p";
    });
    runTest(*core);
    EXPECT_EQ(core->connectionTestStatus(), ConnectionTestStatus::success)
        << core->connectionTestMessage()->toStdString();
    // On success the message and the toast differ: the message adds that the server settings are
    // right, the toast is the short form.
    EXPECT_EQ(core->connectionTestMessage(), "连接测试成功！服务器配置正确。");
    EXPECT_EQ(toasts, QStringList{"连接测试成功"});
    // Looks at the folder rclone serves on disk, not through the server, so a cached listing
    // cannot hide a leftover.
    EXPECT_FALSE(QDir(peer->root.filePath(folder)).exists(StorageConnectionTest::kFolder));

    // The server's own "tavrio_test" with a file of the user's in it stays, file and all.
    base::test::wait(top.createFolder(folder + "/tavrio_test"));
    base::test::wait(top.writeFile(folder + "/tavrio_test/mine.txt", "keep me"));
    runTest(*core);
    EXPECT_EQ(core->connectionTestStatus(), ConnectionTestStatus::success)
        << core->connectionTestMessage()->toStdString();
    EXPECT_EQ(base::test::wait(top.readFile(folder + "/tavrio_test/mine.txt")), QByteArray("keep me"));
    // The user's file keeps the folder alive, so the test's own file is looked up by itself to
    // show that it was removed.
    EXPECT_EQ(base::test::wait(top.readFile(folder + "/" + StorageConnectionTest::kFile)), std::nullopt);

    // The same wizard is used again with one field changed, so the earlier success must be
    // replaced by failed.
    core->editFields([](SpaceServerFields &f) { f.webdavPassword = "wrong"; });
    runTest(*core);
    EXPECT_EQ(core->connectionTestStatus(), ConnectionTestStatus::failed);
    EXPECT_TRUE(core->connectionTestMessage()->startsWith("连接测试失败: "))
        << core->connectionTestMessage()->toStdString();
    // The password never reaches what the user is shown.
    EXPECT_FALSE(core->connectionTestMessage()->contains("wrong"));
}

TEST_F(StorageConnectionTestTest, S3AndMinioAgainstMoto)
{
    auto *peer = backup::test::S3Peer::instance();
    if (!peer)
        GTEST_SKIP() << "moto_server is not installed: no S3 server to test against";
    // Both sub-types run against the same peer, each with a new bucket, so objects left by one
    // cannot affect the other.
    for (const QString &subType : {SpaceServerType::s3, SpaceServerType::minio}) {
        const QString bucket = backup::test::uniqueName("wizard");
        // This client makes the bucket the wizard needs and later lists it independently of the
        // wizard's own client.
        backup::MinioStorageClient maker(peer->endpoint(), "test", "test", bucket, std::nullopt);
        wait(maker.s3().createBucket());
        auto core = wizard(SpaceServerType::s3, [&](SpaceServerFields &f) {
            f.s3Endpoint = peer->endpoint().mid(QStringLiteral("http://").size());
            f.s3AccessKey = "test";
            f.s3SecretKey = "test";
            f.s3Bucket = bucket;
        });
        // The server type is s3 in both passes; the sub-type alone tells minio apart, and it has
        // to reach the stored JSON.
        core->setS3SubType(subType);
        runTest(*core);
        EXPECT_EQ(core->connectionTestStatus(), ConnectionTestStatus::success)
            << subType.toStdString() << ": " << core->connectionTestMessage()->toStdString();
        EXPECT_TRUE(core->serverConfigJson()->contains("\"s3SubType\":\"" + subType + "\""));
        // Lists from the root of the bucket, so a leftover test file or folder entry would show up
        // here.
        EXPECT_TRUE(wait(maker.listFiles(QString())).isEmpty()) << subType.toStdString();
    }
}

TEST_F(StorageConnectionTestTest, PrivateServerSignsInAndCleansUp)
{
    auto core = wizard(SpaceServerType::privateServer, [&](SpaceServerFields &f) {
        // Cuts the closing slash off the address, which the reader is expected to restore further
        // down.
        f.privateUrl = server.baseUrl().chopped(1);
        f.privateEmail = "a@example.com";
        f.privatePassword = "secret-pw";
    });
    runTest(*core);
    EXPECT_EQ(core->connectionTestStatus(), ConnectionTestStatus::success)
        << core->connectionTestMessage()->toStdString();
    // The fake server keeps uploads in this collection, so it is empty only if the test removed
    // what it had sent.
    EXPECT_TRUE(cloud.objects.isEmpty());

    // The reader puts the "/" back that the typed address left out.
    SpaceConfig space;
    space.uuid = QStringLiteral("reader");
    space.storagePath = home.file("space");
    space.serverType = SpaceServerType::privateServer;
    space.serverConfig = core->serverConfigJson();
    const auto config = wait(ZoltbakUtil::createConfig(space));
    ASSERT_TRUE(config && config->storage);
    // The cast is unchecked and relies on a private server's storage being a TavrioStorage.
    EXPECT_EQ(std::static_pointer_cast<TavrioStorage>(config->storage)->serverUrl(), server.baseUrl());

    core->editFields([](SpaceServerFields &f) { f.privatePassword = "nope"; });
    // A new reset and an unused config folder keep anything stored by the first sign-in from
    // standing in for the wrong password. The wizard object itself survives with its form.
    base::resetAllForTesting();
    wait(ConfigServiceImpl::instance().init(home.file("config2")));
    // The reset dropped the store set in SetUp, so it is set again. The official address is not,
    // because this form carries its own.
    cloud_client::UserServiceImpl::instance().setConfigStore(&CloudConfigStore::instance());
    runTest(*core);
    EXPECT_EQ(core->connectionTestStatus(), ConnectionTestStatus::failed);
    // A refused sign-in already stops the creation of the client, so the message speaks of that
    // and not of a read or a mismatch.
    EXPECT_EQ(core->connectionTestMessage(), "连接测试失败: Exception: 创建客户端失败，请检查配置");
}

TEST_F(StorageConnectionTestTest, OfficialNeedsTheSignedInAccountOfItsEmail)
{
    // The form is filled in but nobody is signed in. The status is failed and not idle, so the
    // form counted as complete and the run stopped only at creating the client.
    auto signedOut = wizard(SpaceServerType::official, [](SpaceServerFields &f) {
        f.officialEmail = "b@example.com";
        f.officialPassword = "pw";
    });
    runTest(*signedOut);
    EXPECT_EQ(signedOut->connectionTestStatus(), ConnectionTestStatus::failed);
    EXPECT_EQ(signedOut->connectionTestMessage(), "连接测试失败: Exception: 创建客户端失败，请检查配置");

    ASSERT_TRUE(wait(cloud_client::UserServiceImpl::instance().login("a@example.com", "secret-pw")));
    // Nothing is typed, so the email expected below can come only from the account signed in on
    // the line before.
    auto signedIn = wizard(SpaceServerType::official, [](SpaceServerFields &) {});
    EXPECT_EQ(signedIn->fields().officialEmail, "a@example.com");
    runTest(*signedIn);
    EXPECT_EQ(signedIn->connectionTestStatus(), ConnectionTestStatus::success)
        << signedIn->connectionTestMessage()->toStdString();
    // The record names the account but keeps its password empty; the run succeeds through the
    // existing sign-in.
    EXPECT_TRUE(signedIn->serverConfigJson()->contains(R"("email":"a@example.com","password":"")"));
    EXPECT_TRUE(cloud.objects.isEmpty());
}
