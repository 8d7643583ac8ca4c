#include "app/service/archive/space_archive_reader.h"
#include "app/service/archive/zip_export_service.h"
#include "app/service/assets/zolt_web_assets_file_manager.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/file/zolt_file_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/data_cache_service_impl.h"
#include "app/service/sync/space_receivers.h"
#include "app/service/sync/sync_service_impl.h"
#include "app/service/sync/zoltbak_service_impl.h"
#include "app/service/tag/row_map_json.h"
#include "app/tests/service/content/content_test_fixture.h"
#include "app/tests/support/sync_steps.h"
#include "app/tests/support/webdav_space.h"
#include "app/utils/space_util.h"
#include "backup/src/utils/gzip_util.h"
#include "backup/tests/remote_peers.h"
#include "base/safe_path.h"
#include "base/testing/wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QUuid>

#include <algorithm>

using namespace tavrio;
using base::test::wait;

namespace {

using test::settle;
using test::syncUntil;

// Two devices of one user over one WebDAV folder; a picture pasted on A.
class TwoDevicesAssetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto *peer = backup::test::WebDavPeer::instance();
        if (!peer)
            GTEST_SKIP() << "rclone is not installed: no WebDAV server to test against";
        const auto folder = peer->makeFolder("assets");
        remoteRoot = folder.localPath;
        start();
        for (const QString &id : {a, b})
            wait(SpaceConfigService::instance().addConfig(test::webDavSpace(id, home.file(id), folder.url)));
    }
    void TearDown() override
    {
        settle(100);
        test::resetAppSingletonsForTesting();
    }
    // A fresh process over the same homes.
    void start()
    {
        test::resetAppSingletonsForTesting();
        wait(ConfigServiceImpl::instance().init(home.file("config")));
        SpaceReceivers::install();
    }
    bool until(const std::function<bool()> &done, const std::function<void()> &step = {})
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 30000) {
            if (step)
                step();
            settle(50);
            if (done())
                return true;
        }
        return false;
    }
    std::optional<local_store::ZoltFileInfo> record(const QString &space, const QString &id)
    {
        return wait(ZoltFileServiceImpl::getInstance(space).queryFile(id));
    }
    // What an editor does to show the picture: look it up, then read it.
    // The size read, -1 when nothing could be read (the editor's grey box).
    qsizetype view(const QString &space, const QString &id, const QByteArray &expected)
    {
        ZoltWebAssetsFileManager assets(space);
        if (!wait(assets.getFileInfo(id)))
            return -1;
        const auto bytes = wait(assets.readFile(id));
        if (!bytes)
            return -1;
        return *bytes == expected ? bytes->size() : -2;
    }
    QStringList remoteFiles(const QString &under = {})
    {
        QStringList out;
        QDirIterator it(remoteRoot + under, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << it.next();
        return out;
    }
    // Every stored object, unpacked where it is gzip, that holds the text.
    QStringList remoteObjectsHolding(const QString &text)
    {
        QStringList out;
        for (const QString &path : remoteFiles()) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            QByteArray bytes = file.readAll();
            if (path.endsWith(".gz"))
                bytes = backup::GZipUtil::decompressBytes(bytes);
            if (bytes.contains(text.toUtf8()))
                out << path.mid(remoteRoot.size());
        }
        return out;
    }

    base::test::TempHome home;
    const QString a = QStringLiteral("aaaaaaaa-0000-4000-8000-0000000000a2");
    const QString b = QStringLiteral("bbbbbbbb-0000-4000-8000-0000000000b2");
    QString remoteRoot;
};

} // namespace

TEST_F(TwoDevicesAssetsTest, APicturePastedOnOneDeviceShowsOnTheOtherFromOneDownload)
{
    const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(3000, 'p');
    const auto pasted = wait(ZoltWebAssetsFileManager(a).createFile(QStringLiteral("粘贴.png"), png));
    ASSERT_TRUE(pasted);
    const QString id = pasted->uuid;
    const QString pathOnA = record(a, id)->path.value_or(QString());
    ASSERT_TRUE(until([&] { return !remoteFiles("/tavrio/public/assets").isEmpty(); })) << "the upload never ended";
    ASSERT_TRUE(syncUntil(a, b, [&] { return record(b, id).has_value(); }));

    ASSERT_EQ(view(b, id, png), png.size());
    const QString pathOnB = record(b, id)->path.value_or(QString());
    EXPECT_TRUE(base::isInside(home.file(b) + "/assets", pathOnB)) << pathOnB.toStdString();

    // Shown again, and after a restart, from the copy made by the first download.
    for (const QString &object : remoteFiles("/tavrio/public/assets"))
        QFile::remove(object);
    EXPECT_EQ(view(b, id, png), png.size());
    start();
    EXPECT_EQ(view(b, id, png), png.size());
    EXPECT_EQ(record(b, id)->path, pathOnB);

    // B's own change of the row reaches A without B's folder in it.
    auto onB = *record(b, id);
    onB.usage = QStringLiteral("note");
    wait(ZoltFileServiceImpl::getInstance(b).updateFile(onB));
    ASSERT_TRUE(syncUntil(b, a, [&] { return record(a, id)->usage == QStringLiteral("note"); }));
    EXPECT_EQ(record(a, id)->path, pathOnA);
    EXPECT_EQ(view(a, id, png), png.size());
    EXPECT_EQ(remoteObjectsHolding(home.file(b)), QStringList{});
}

// B takes in the row of a picture and is closed before anything shows it: the first
// look after the restart, made before the space's client is up, still fetches it.
TEST_F(TwoDevicesAssetsTest, APictureReceivedBeforeARestartIsFetchedByTheFirstLookAfterIt)
{
    const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(2000, 'q');
    const auto pasted = wait(ZoltWebAssetsFileManager(a).createFile(QStringLiteral("启动前.png"), png));
    ASSERT_TRUE(pasted);
    const QString id = pasted->uuid;
    ASSERT_TRUE(until([&] { return !remoteFiles("/tavrio/public/assets").isEmpty(); })) << "the upload never ended";
    ASSERT_TRUE(syncUntil(a, b, [&] { return record(b, id).has_value(); }));
    ASSERT_EQ(record(b, id)->path.value_or(QString()), QString());

    start();
    EXPECT_EQ(view(b, id, png), png.size());
    EXPECT_TRUE(base::isInside(home.file(b) + "/assets", record(b, id)->path.value_or(QString())));
}

// B's ZIP export of pictures it has the rows of but not the bytes: one that
// reached the storage is fetched for the archive; one whose bytes are nowhere
// is left out and named in the result. The archive holds every file it counts.
TEST_F(TwoDevicesAssetsTest, AZipExportFetchesPicturesNotOnTheDeviceYetAndNamesWhatItCannot)
{
    const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(2500, 'z');
    const auto pasted = wait(ZoltWebAssetsFileManager(a).createFile(QStringLiteral("导出前.png"), png));
    ASSERT_TRUE(pasted);
    const QString id = pasted->uuid;
    ASSERT_TRUE(until([&] { return !remoteFiles("/tavrio/public/assets").isEmpty(); })) << "the upload never ended";
    ASSERT_TRUE(syncUntil(a, b, [&] { return record(b, id).has_value(); }));
    ASSERT_EQ(record(b, id)->path.value_or(QString()), QString());
    // A row whose bytes never reached the storage.
    local_store::ZoltFileInfo lost;
    lost.uuid = QStringLiteral("dddddddd-0000-4000-8000-0000000000d2");
    lost.name = QStringLiteral("从未上传.png");
    lost.size = 10;
    lost.createdOn = lost.modifiedOn = 1700000000000;
    wait(ZoltFileServiceImpl::getInstance(b).mergeRows(ZoltbakDataType::file, {rowMapToJson(lost.toMap())}));
    ASSERT_TRUE(record(b, lost.uuid));

    wait(SpaceConfigService::instance().updateCurrentSpace(b));
    EXPECT_EQ(wait(ZipExportService::instance().getDataStats()).fileCount, 2);
    const QString zip = home.file(QStringLiteral("b.zip"));
    ZipExportConfig config;
    config.onProgress = [](double, const QString &) {};
    const ZipExportResult result = wait(ZipExportService::instance().exportToZip(zip, config));
    ASSERT_TRUE(result.isSuccess) << result.errorMessage.value_or(QString()).toStdString();
    EXPECT_EQ(result.stats.fileCount, 1);
    EXPECT_EQ(result.skipped,
              QStringList{QStringLiteral("文件 从未上传.png：本设备上没有它的内容，也未能从同步存储取回，已跳过")});

    const auto archive = SpaceArchiveReader::open(zip);
    const auto *content = archive->find(QStringLiteral("files/content/") + id + QStringLiteral(".bin"));
    ASSERT_TRUE(content);
    EXPECT_EQ(archive->read(*content), png);
    EXPECT_EQ(archive->withPrefix(QStringLiteral("files/meta/"), QStringLiteral(".json")).size(), 1u);
    EXPECT_EQ(archive->withPrefix(QStringLiteral("files/content/"), QStringLiteral(".bin")).size(), 1u);
    // The fetch keeps its copy: the picture shows on B without another download.
    EXPECT_TRUE(base::isInside(home.file(b) + "/assets", record(b, id)->path.value_or(QString())));
}

// Pictures that never had a file task reach the other device by their bytes:
// those made while a space had no storage, pasted or brought in as an import
// does, once the server dialog has set sync up; and those a batch import
// brings into a synced space, with the import's sync. A later round sends
// none of them again.
TEST_F(TwoDevicesAssetsTest, PicturesMadeBeforeSyncWasSetUpReachTheOtherDevice)
{
    const auto folder = backup::test::WebDavPeer::instance()->makeFolder("before");
    wait(SpaceConfigService::instance().updateConfig(test::webDavSpace(b, home.file(b), folder.url)));
    struct Made
    {
        QString id;
        QByteArray bytes;
    };
    const auto paste = [&](const QString &space, const char *name, char fill) {
        const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(1500, fill);
        const auto made = wait(ZoltWebAssetsFileManager(space).createFile(QString::fromUtf8(name), png));
        EXPECT_TRUE(made);
        return Made{made ? made->uuid : QString(), png};
    };
    // As the imports do: the file into the assets, then its record.
    const auto import = [&](const QString &space, char fill) {
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const QByteArray bytes = QByteArray("\xff\xd8\xff", 3) + QByteArray(900, fill);
        const QString target = home.file(space) + "/assets/" + id + "/" + id + ".jpg";
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile out(target);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();
        local_store::ZoltFileInfo info;
        info.uuid = id;
        info.name = id + ".jpg";
        info.path = target;
        info.size = bytes.size();
        info.storageType = QStringLiteral("local");
        wait(ZoltFileServiceImpl::getInstance(space).createFile(info));
        return Made{id, bytes};
    };

    const QString setUp = QStringLiteral("cccccccc-0000-4000-8000-0000000000c1");
    const QString imported = QStringLiteral("cccccccc-0000-4000-8000-0000000000c2");
    SpaceConfig local;
    local.uuid = setUp;
    local.storagePath = home.file(setUp);
    wait(SpaceConfigService::instance().addConfig(local));
    wait(SpaceConfigService::instance().addConfig(test::webDavSpace(imported, home.file(imported), folder.url)));
    QList<Made> made;
    made << paste(setUp, "设置前.png", 'd') << import(setUp, 'i') << import(imported, 'b');

    // The server dialog: the storage saved, the space packed, its upload queued.
    wait(SpaceConfigService::instance().updateConfig(test::webDavSpace(setUp, home.file(setUp), folder.url)));
    ASSERT_TRUE(wait(DataCacheServiceImpl(setUp).packLocalData()));
    ASSERT_FALSE(wait(SyncServiceImpl::getInstance(setUp).syncCachedData()).isEmpty());
    // The batch import's sync of what it brought.
    ASSERT_FALSE(wait(SyncServiceImpl::getInstance(imported).syncData(SyncOperation::syncImport)).isEmpty());

    const auto idle = [&] {
        for (const QString &space : {setUp, imported}) {
            if (SyncServiceImpl::getInstance(space).isRunning()
                || !wait(SyncServiceImpl::getInstance(space).getPendingTasks()).isEmpty())
                return false;
        }
        return true;
    };
    ASSERT_TRUE(until(idle));
    for (const QString &space : {setUp, imported}) {
        const auto tasks = wait(SyncServiceImpl::getInstance(space).getAllTasks());
        const auto files = std::find_if(tasks.begin(), tasks.end(), [](const SyncTask &t) {
            return t.type == SyncTaskType::file && t.targetUuids.isEmpty();
        });
        ASSERT_NE(files, tasks.end());
        EXPECT_EQ(files->status, SyncTaskStatus::completed) << files->errorMessage.value_or(QString()).toStdString();
        EXPECT_EQ(files->progress, 100);
    }
    ASSERT_TRUE(until(
        [&] {
        return std::all_of(made.begin(), made.end(), [&](const Made &m) { return record(b, m.id).has_value(); });
        },
        [&] { wait(ZoltbakServiceImpl::getInstance(b).downloadAllData()); }));
    for (const Made &m : made)
        EXPECT_EQ(view(b, m.id, m.bytes), m.bytes.size()) << m.id.toStdString();

    // Held already: the next 立即同步 sends nothing again.
    QMap<QString, QDateTime> stored;
    QDirIterator it(folder.localPath + "/tavrio/public/assets", QDir::Files);
    while (it.hasNext()) {
        const QString path = it.next();
        stored.insert(path, QFileInfo(path).lastModified());
    }
    ASSERT_EQ(stored.size(), 2 * made.size()) << "each picture and its digest";
    ASSERT_FALSE(wait(SyncServiceImpl::getInstance(imported).syncData(SyncOperation::sync)).isEmpty());
    ASSERT_TRUE(until(idle));
    for (auto object = stored.begin(); object != stored.end(); ++object)
        EXPECT_EQ(QFileInfo(object.key()).lastModified(), object.value()) << object.key().toStdString();
}
