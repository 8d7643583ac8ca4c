#include "app/service/assets/zolt_web_assets_file_manager.h"
#include "app/service/file/zolt_file_service_impl.h"
#include "app/service/import/local_data_importer.h"
#include "app/service/import/local_data_service.h"
#include "app/service/import/space_data_importer.h"
#include "app/service/import/space_data_source_service.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/space_receivers.h"
#include "app/service/sync/zoltbak_service_impl.h"
#include "app/tests/service/import/import_test_support.h"
#include "app/utils/space_util.h"
#include "backup/src/service/storage/webdav_storage_client.h"
#include "backup/tests/remote_peers.h"
#include "base/app_paths.h"
#include "base/error.h"
#include "base/safe_path.h"
#include "base/testing/wait.h"
#include "local_store/src/database/local_database.h"
#include "local_store/src/services/instance_map.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

namespace tavrio::test {
namespace {

using base::test::wait;

struct Logged
{
    QList<QPair<ImportLogLevel, QString>> lines;
    void attach(BaseImporter &importer)
    {
        importer.onLog = [this](ImportLogLevel level, const QString &message) { lines.append({level, message}); };
    }
    bool has(const QString &message) const
    {
        return std::any_of(lines.begin(), lines.end(), [&](const auto &line) { return line.second == message; });
    }
};

class SourceImportTest : public ImportTest
{
protected:
    // Syncs the current space through a WebDAV folder of its own and adds a
    // second device of it over the same folder; gives that device's space
    // id, or nothing without rclone.
    std::optional<QString> connectOtherDevice()
    {
        auto *peer = backup::test::WebDavPeer::instance();
        if (!peer)
            return std::nullopt;
        SpaceReceivers::install();
        const QString remote = backup::test::uniqueName("import");
        backup::WebDAVStorageClient top(peer->server->baseUrl(), QStringLiteral("u"), QStringLiteral("p"));
        wait(top.createFolder(remote));
        const QString server =
            QStringLiteral(R"({"url":"%1/%2","username":"u","password":"p"})").arg(peer->server->baseUrl(), remote);
        SpaceConfig here = *wait(SpaceConfigService::instance().queryConfig(spaceId));
        here.serverType = QStringLiteral("webdav");
        here.serverConfig = server;
        wait(SpaceConfigService::instance().updateConfig(here));
        const QString otherDevice = QStringLiteral("bbbbbbbb-0000-4000-8000-00000000000b");
        SpaceConfig there;
        there.uuid = otherDevice;
        there.storagePath = home.file(QStringLiteral("other-device"));
        there.serverType = QStringLiteral("webdav");
        there.serverConfig = server;
        wait(SpaceConfigService::instance().addConfig(there));
        return otherDevice;
    }
    // Pushes this device's rows and takes them in on the other until `done`.
    bool reachesOtherDevice(const QString &otherDevice, const std::function<bool()> &done)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < 60000) {
            wait(ZoltbakServiceImpl::getInstance(spaceId).uploadAllData(false));
            wait(ZoltbakServiceImpl::getInstance(otherDevice).downloadAllData());
            settle(50);
        }
        return done();
    }
    QString documentsDb() const { return base::documentsDir() + QStringLiteral("/tavrio_local.db"); }
    QString currentRows(const QString &table, const QString &where = QStringLiteral("1"))
    {
        settle();
        if (!QFileInfo::exists(databasePath()))
            return QStringLiteral("0");
        return sqlValue(databasePath(), QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2;").arg(table, where));
    }
};

TEST_F(SourceImportTest, NoDocumentsDatabaseGivesNoUsersAndCreatesNoFile)
{
    EXPECT_TRUE(wait(LocalDataService::instance().getLocalUsers()).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(documentsDb()));
    EXPECT_TRUE(wait(LocalDataService::instance().getDataStats(1, documentsDb())).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(documentsDb()));
}

TEST_F(SourceImportTest, LocalUsersAreListedNewestFirstWithTheirOwnCounts)
{
    makeSchema(documentsDb());
    QString seed = userRow(1, QStringLiteral("old@x.cn"), 1000) + userRow(2, QString(), 2000);
    for (int i = 0; i < 12; ++i)
        seed += noteRow(newUuid(), 1, QStringLiteral("n%1").arg(i));
    seed += noteRow(newUuid(), 2, QStringLiteral("other"));
    runSql(documentsDb(), seed);
    const auto users = wait(LocalDataService::instance().getLocalUsers());
    ASSERT_EQ(users.size(), 2);
    EXPECT_EQ(users[0].sourceName(), QStringLiteral("用户 2"));
    EXPECT_EQ(users[1].sourceName(), QStringLiteral("old@x.cn"));
    EXPECT_EQ(users[1].compactSummary(), QStringLiteral("📝 12"));
    EXPECT_EQ(users[0].compactSummary(), QStringLiteral("📝 1"));
    // A missing table counts 0 without failing the rest.
    runSql(documentsDb(), QStringLiteral("DROP TABLE zolt_task_node_record;"));
    EXPECT_EQ(wait(LocalDataService::instance().getDataStats(1, documentsDb())).noteCount, 12);
}

TEST_F(SourceImportTest, OtherSpacesSkipTheCurrentOneAndCountLiveNotesOnly)
{
    const QString first = addSpace(QStringLiteral("s1"), QStringLiteral("一"));
    addSpace(QStringLiteral("s2"), QStringLiteral("二"));
    addSpace(QStringLiteral("s3"), QString());
    wait(SpaceConfigService::instance().updateCurrentSpace(QStringLiteral("s2")));
    makeSchema(first);
    runSql(first, noteRow(newUuid(), 1, QStringLiteral("a")) + noteRow(newUuid(), 1, QStringLiteral("b"), true)
                      + taskRow(newUuid(), 1, QStringLiteral("t")));
    const auto spaces = wait(SpaceDataSourceService::instance().getOtherSpaces());
    QStringList ids;
    for (const auto &space : spaces)
        ids << space.spaceId();
    // "sp" is the fixture's own space, listed first.
    EXPECT_EQ(ids, (QStringList{QStringLiteral("sp"), QStringLiteral("s1"), QStringLiteral("s3")}));
    EXPECT_EQ(spaces[1].stats(), (DataStats{1, 1, 0, 0, 0}));
    EXPECT_EQ(spaces[2].sourceName(), QStringLiteral("未命名空间"));
    // A space never opened holds nothing, and counting it does not create its file.
    EXPECT_TRUE(spaces[2].stats().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(wait(SpaceDataSourceService::instance().getSpaceDatabasePath(QStringLiteral("s3")))));
}

TEST_F(SourceImportTest, LocalUserImportTakesOnlyThatUsersRowsDeletedOnesIncluded)
{
    makeSchema(documentsDb());
    const QString kept = newUuid();
    const QString gone = newUuid();
    runSql(documentsDb(), userRow(1, QStringLiteral("me@x.cn"), 1) + userRow(2, QStringLiteral("you@x.cn"), 2)
                              + noteRow(kept, 1, QStringLiteral("mine")) + noteRow(gone, 1, QStringLiteral("old"), true)
                              + noteRow(newUuid(), 2, QStringLiteral("theirs")) + taskRow(newUuid(), 1, QStringLiteral("t")));
    const QString before = sha256sum(documentsDb());
    LocalDataImporter importer(
        LocalImportSource(1, documentsDb(), QStringLiteral("me@x.cn"), std::nullopt, DataStats{2, 1, 0, 0, 0}));
    Logged logged;
    logged.attach(importer);
    wait(importer.prepare());
    const ImportResult result = wait(importer.import());
    ASSERT_TRUE(result.success) << result.toString().toStdString();
    EXPECT_EQ(result.imported, 3);
    EXPECT_EQ(result.total, 3);
    EXPECT_EQ(result.typeCounts.value(QStringLiteral("note")), 2);
    EXPECT_TRUE(logged.has(QStringLiteral("已导入 2 条笔记")));
    EXPECT_EQ(currentRows(QStringLiteral("zolt_note")), QStringLiteral("2"));
    EXPECT_EQ(currentRows(QStringLiteral("zolt_note"), QStringLiteral("uuid = '%1' AND deleted = 1").arg(gone)), QStringLiteral("1"));
    EXPECT_EQ(currentRows(QStringLiteral("zolt_task")), QStringLiteral("1"));
    EXPECT_EQ(sha256sum(documentsDb()), before);
}

TEST_F(SourceImportTest, MissingUserFailsBeforeAnyRowIsWritten)
{
    makeSchema(documentsDb());
    runSql(documentsDb(), userRow(1, QStringLiteral("me@x.cn"), 1) + noteRow(newUuid(), 9, QStringLiteral("x")));
    LocalDataImporter importer(LocalImportSource(9, documentsDb(), std::nullopt, std::nullopt, DataStats{1}));
    Logged logged;
    logged.attach(importer);
    const ImportResult result = wait(importer.import());
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.errorMessage, QStringLiteral("用户不存在"));
    EXPECT_TRUE(logged.has(QStringLiteral("用户不存在: 9")));
    EXPECT_EQ(currentRows(QStringLiteral("zolt_note")), QStringLiteral("0"));
}

TEST_F(SourceImportTest, ImagesAreClaimedOnceByFolderAndNameWithExactExtension)
{
    const QString root = base::documentsDir() + QStringLiteral("/tavrio");
    const auto image = [&](const QString &folder, const QString &name) {
        QDir().mkpath(root + u'/' + folder);
        QFile file(root + u'/' + folder + u'/' + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("png bytes");
    };
    const QString claimed = newUuid();
    const QString loud = newUuid();
    const QString mismatched = newUuid();
    image(claimed, claimed + QStringLiteral(".jpg"));
    image(loud, loud + QStringLiteral(".JPG"));
    image(mismatched, QStringLiteral("other.png"));
    makeSchema(documentsDb());
    runSql(documentsDb(), userRow(1, QStringLiteral("me@x.cn"), 1)
                              + noteRow(newUuid(), 1, QStringLiteral("a"), false, QStringLiteral("[img ") + claimed + u']')
                              + noteRow(newUuid(), 1, QStringLiteral("b"), false, claimed + loud + mismatched));
    LocalDataImporter importer(LocalImportSource(1, documentsDb(), std::nullopt, std::nullopt, DataStats{2}));
    wait(importer.prepare());
    ASSERT_EQ(importer.candidateImages().size(), 1);
    EXPECT_EQ(importer.candidateImages()[0].first, claimed);
    const ImportResult result = wait(importer.import());
    ASSERT_TRUE(result.success);
    ASSERT_EQ(importer.pendingImages().size(), 1);
    EXPECT_EQ(currentRows(QStringLiteral("zolt_file_info"), QStringLiteral("uuid = '%1'").arg(claimed)), QStringLiteral("1"));
    EXPECT_EQ(currentRows(QStringLiteral("zolt_file_info")), QStringLiteral("1"));
}

TEST_F(SourceImportTest, OtherSpaceImportCopiesEveryUsersRowsAndLeavesTheSourceAsItWas)
{
    const QString source = addSpace(QStringLiteral("s1"), QStringLiteral("来源"));
    makeSchema(source);
    const QString fileUuid = newUuid();
    runSql(source, noteRow(newUuid(), 1, QStringLiteral("a")) + noteRow(newUuid(), 2, QStringLiteral("b"), true)
                       + taskRow(newUuid(), 3, QStringLiteral("t"))
                       + QStringLiteral("INSERT INTO zolt_file_info (uuid, name, path, size, createdOn, modifiedOn) VALUES "
                                        "('%1', 'x.png', '', 1, 1, 1);\n").arg(fileUuid));
    const QString before = sha256sum(source);
    SpaceDataImporter importer(SpaceImportSource(QStringLiteral("s1"), QStringLiteral("来源"), QString(), DataStats{1, 1, 0, 0, 1}, std::nullopt));
    Logged logged;
    logged.attach(importer);
    QList<double> progress;
    importer.onProgress = [&](double f, const QString &) { progress << f; };
    wait(importer.prepare());
    const ImportResult result = wait(importer.import());
    ASSERT_TRUE(result.success) << result.toString().toStdString();
    EXPECT_EQ(result.imported, 3);
    EXPECT_EQ(result.failed, 1);
    EXPECT_EQ(result.total, 4);
    EXPECT_TRUE(logged.has(QStringLiteral("文件 ") + fileUuid + QStringLiteral(" 的 path 为空，跳过")));
    EXPECT_TRUE(logged.has(QStringLiteral("成功导入 3 条数据，失败 1 条")));
    EXPECT_EQ(currentRows(QStringLiteral("zolt_note")), QStringLiteral("2"));
    EXPECT_EQ(currentRows(QStringLiteral("zolt_task")), QStringLiteral("1"));
    // The file row is merged all the same.
    EXPECT_EQ(currentRows(QStringLiteral("zolt_file_info")), QStringLiteral("1"));
    EXPECT_EQ(sha256sum(source), before);
    EXPECT_FALSE(progress.isEmpty());
    EXPECT_DOUBLE_EQ(progress.last(), 1.0);
}

TEST_F(SourceImportTest, OtherSpaceWithoutDatabaseFailsPrepare)
{
    const QString path = addSpace(QStringLiteral("s1"), QStringLiteral("空"));
    SpaceDataImporter importer(SpaceImportSource(QStringLiteral("s1"), QStringLiteral("空"), QString(), {}, std::nullopt));
    try {
        wait(importer.prepare());
        FAIL() << "prepare succeeded";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("空间数据库不存在: ") + path);
    }
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(SourceImportTest, OlderSchemaIsMigratedAsACopy)
{
    makeSchema(documentsDb());
    runSql(documentsDb(), userRow(1, QStringLiteral("me@x.cn"), 1) + noteRow(newUuid(), 1, QStringLiteral("a"))
                              + QStringLiteral("ALTER TABLE zolt_project DROP COLUMN gitUrl; PRAGMA user_version = 29;"));
    const QString before = sha256sum(documentsDb());
    LocalDataImporter importer(LocalImportSource(1, documentsDb(), std::nullopt, std::nullopt, DataStats{1}));
    wait(importer.prepare());
    const ImportResult result = wait(importer.import());
    EXPECT_TRUE(result.success) << result.toString().toStdString();
    EXPECT_EQ(result.imported, 1);
    EXPECT_EQ(sha256sum(documentsDb()), before);
    EXPECT_EQ(sqlValue(documentsDb(), QStringLiteral("PRAGMA user_version;")), QStringLiteral("29"));
}

// The batch import (the import wizards, desktop and phone) writes past the
// receivers: it tells open pages itself and links what the rows' tags name.
TEST_F(SourceImportTest, ABatchImportAnnouncesItsRowsAndTagsThem)
{
    const QString source = addSpace(QStringLiteral("s2"), QStringLiteral("来源"));
    makeSchema(source);
    const QString note = newUuid(), task = newUuid();
    runSql(source, noteRow(note, 1, QStringLiteral("a")) + taskRow(task, 1, QStringLiteral("t"))
                       + QStringLiteral("UPDATE zolt_task SET tags = 'exp'; UPDATE zolt_note SET tags = 'exp';\n"));
    SpaceDataImporter importer(SpaceImportSource(QStringLiteral("s2"), QStringLiteral("来源"), QString(), DataStats{1, 1, 0, 0, 0}, std::nullopt));
    wait(importer.prepare());
    ASSERT_TRUE(wait(importer.import()).success);
    settle();
    auto announced = [&](ZoltbakDataType type, const QString &id) {
        const auto list = eventsOf(type);
        return std::any_of(list.begin(), list.end(), [&](const DataChangeEvent &e) { return e.dataUuids.contains(id); });
    };
    EXPECT_TRUE(announced(ZoltbakDataType::note, note));
    EXPECT_TRUE(announced(ZoltbakDataType::task, task));
    EXPECT_EQ(currentRows(QStringLiteral("zolt_tag_relation r JOIN zolt_tag t ON t.uuid = r.tagUuid"),
                          QStringLiteral("r.deleted = 0 AND t.name = 'exp' AND r.targetType = 'task'")),
              QStringLiteral("1"));
}

// The tag step names every row of the kind at once: past the statement's
// variable cap it goes in slices and the import says it went through.
TEST_F(SourceImportTest, ABatchImportPastTheVariableCapTagsEveryRow)
{
    const QString source = addSpace(QStringLiteral("s2"), QStringLiteral("来源"));
    makeSchema(source);
    QString seed = QStringLiteral("BEGIN;\n");
    for (int i = 0; i < 1200; ++i)
        seed += taskRow(newUuid(), 1, QStringLiteral("t%1").arg(i));
    runSql(source, seed + QStringLiteral("UPDATE zolt_task SET tags = 'exp';\nCOMMIT;\n"));
    capBoundVariables(databasePath(), 999);
    SpaceDataImporter importer(SpaceImportSource(QStringLiteral("s2"), QStringLiteral("来源"), QString(), DataStats{0, 1200}, std::nullopt));
    Logged logged;
    logged.attach(importer);
    wait(importer.prepare());
    const ImportResult result = wait(importer.import());
    ASSERT_TRUE(result.success) << result.toString().toStdString();
    EXPECT_EQ(result.imported, 1200);
    EXPECT_EQ(result.failed, 0);
    EXPECT_TRUE(logged.has(QStringLiteral("已导入 1200 个任务")));
    EXPECT_EQ(currentRows(QStringLiteral("zolt_tag_relation r JOIN zolt_tag t ON t.uuid = r.tagUuid"),
                          QStringLiteral("r.deleted = 0 AND t.name = 'exp' AND r.targetType = 'task'")),
              QStringLiteral("1200"));
}

// A tag step that fails fails the kind's step, and the rows it merged still
// go to the space's other devices: two homes of one space over WebDAV.
TEST_F(SourceImportTest, ATagStepThatFailsStillHandsTheRowsToTheOtherDevice)
{
    const auto other = connectOtherDevice();
    if (!other)
        GTEST_SKIP() << "rclone is not installed: no WebDAV server to test against";
    const QString otherDevice = *other;
    const QString source = addSpace(QStringLiteral("s2"), QStringLiteral("来源"));
    makeSchema(source);
    const QString task = newUuid();
    runSql(source, taskRow(task, 1, QStringLiteral("带标签")) + QStringLiteral("UPDATE zolt_task SET tags = 'exp';\n"));
    wait(local_store::LocalDatabase::getInstance(databasePath()));
    runSql(databasePath(), QStringLiteral("CREATE TRIGGER refuse_links BEFORE INSERT ON zolt_tag_relation "
                                          "BEGIN SELECT RAISE(ABORT, 'links refused'); END;"));
    SpaceDataImporter importer(SpaceImportSource(QStringLiteral("s2"), QStringLiteral("来源"), QString(), DataStats{0, 1}, std::nullopt));
    Logged logged;
    logged.attach(importer);
    wait(importer.prepare());
    const ImportResult result = wait(importer.import());
    EXPECT_EQ(result.failed, 1) << result.toString().toStdString();
    EXPECT_TRUE(std::any_of(logged.lines.begin(), logged.lines.end(), [](const auto &line) {
        return line.first == ImportLogLevel::error && line.second.startsWith(QStringLiteral("导入任务失败: "))
            && line.second.contains(QStringLiteral("links refused"));
    }));
    EXPECT_EQ(currentRows(QStringLiteral("zolt_task"), QStringLiteral("uuid = '%1'").arg(task)), QStringLiteral("1"));

    const QString otherDb = wait(SpaceUtil::getDatabasePath(otherDevice));
    const auto arrived = [&] {
        const auto rows = wait(local_store::queryRows(otherDb, QStringLiteral("SELECT name FROM zolt_task WHERE uuid = ?"), {task}));
        return rows.size() == 1;
    };
    EXPECT_TRUE(reachesOtherDevice(otherDevice, arrived)) << "the imported task never reached the other device";
}

// Pictures a batch import brings from another space or another local user
// join this space's assets, so they are uploaded and show on the space's
// other device, by their bytes; a row naming a file outside the source's own
// data takes nothing of this device along.
TEST_F(SourceImportTest, PicturesABatchImportBringsReachTheOtherDevice)
{
    const auto other = connectOtherDevice();
    if (!other)
        GTEST_SKIP() << "rclone is not installed: no WebDAV server to test against";
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    const auto fileRow = [](const QString &uuid, const QString &name, const QString &path, qint64 userId) {
        QString quoted = path;
        quoted.replace(u'\'', QStringLiteral("''"));
        return QStringLiteral("INSERT INTO zolt_file_info (uuid, userId, name, path, size, createdOn, modifiedOn) "
                              "VALUES ('%1', %2, '%3', '%4', 10, 1, 1);\n")
            .arg(uuid)
            .arg(userId)
            .arg(name, quoted);
    };
    const QString dataRoot = base::documentsDir() + QStringLiteral("/tavrio");
    const QString secret = home.file(QStringLiteral("私人/secret.txt"));
    write(secret, "not for the storage");
    struct Brought
    {
        const char *how;
        QString uuid;
        QByteArray bytes;
    };
    QList<Brought> pictures;
    QStringList refused;
    auto picture = [&](const char *how) {
        Brought b{how, newUuid(), QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(1500, how[0])};
        pictures.append(b);
        return b;
    };

    // Another space of this device: a picture in its assets, and a row that
    // names a file elsewhere on the device.
    const QString spaceDb = addSpace(QStringLiteral("s3"), QStringLiteral("另一个空间"));
    makeSchema(spaceDb);
    const Brought fromSpace = picture("another space's asset");
    write(home.file(QStringLiteral("spaces/s3/assets/")) + fromSpace.uuid + QStringLiteral("/空间图.png"),
          fromSpace.bytes);
    refused << newUuid();
    runSql(spaceDb,
           fileRow(fromSpace.uuid, QStringLiteral("空间图.png"),
                   home.file(QStringLiteral("spaces/s3/assets/")) + fromSpace.uuid + QStringLiteral("/空间图.png"), 1)
               + fileRow(refused.last(), QStringLiteral("secret.txt"), secret, 1)
               + noteRow(newUuid(), 1, QStringLiteral("带图"), false, fromSpace.uuid));
    SpaceDataImporter spaceImporter(SpaceImportSource(QStringLiteral("s3"), QStringLiteral("另一个空间"), QString(),
                                                      DataStats{1, 0, 0, 0, 2}, std::nullopt));
    Logged spaceLog;
    spaceLog.attach(spaceImporter);
    wait(spaceImporter.prepare());
    const ImportResult fromOtherSpace = wait(spaceImporter.import());
    ASSERT_TRUE(fromOtherSpace.success) << fromOtherSpace.toString().toStdString();
    EXPECT_EQ(fromOtherSpace.typeCounts.value(QStringLiteral("file")), 1);
    EXPECT_TRUE(spaceLog.has(QStringLiteral("文件不在来源空间的资源目录中，跳过: ") + secret));

    // Another local user: a file of its data and a loose picture a note names,
    // and a row that names a file outside its data.
    makeSchema(documentsDb());
    const Brought attached = picture("local user's file");
    const Brought loose = picture("local user's loose picture");
    write(dataRoot + u'/' + attached.uuid + QStringLiteral("/附件.png"), attached.bytes);
    write(dataRoot + u'/' + loose.uuid + u'/' + loose.uuid + QStringLiteral(".png"), loose.bytes);
    refused << newUuid();
    runSql(documentsDb(),
           userRow(1, QStringLiteral("me@x.cn"), 1)
               + fileRow(attached.uuid, QStringLiteral("附件.png"),
                         dataRoot + u'/' + attached.uuid + QStringLiteral("/附件.png"), 1)
               + fileRow(refused.last(), QStringLiteral("secret.txt"), secret, 1)
               + noteRow(newUuid(), 1, QStringLiteral("旧图"), false, QStringLiteral("[img ") + loose.uuid + u']'));
    LocalDataImporter localImporter(
        LocalImportSource(1, documentsDb(), std::nullopt, std::nullopt, DataStats{1, 0, 0, 0, 2}));
    Logged localLog;
    localLog.attach(localImporter);
    wait(localImporter.prepare());
    const ImportResult fromLocalUser = wait(localImporter.import());
    ASSERT_TRUE(fromLocalUser.success) << fromLocalUser.toString().toStdString();
    EXPECT_TRUE(localLog.has(QStringLiteral("文件不在来源的数据目录中，跳过: ") + secret));

    for (const Brought &b : std::as_const(pictures)) {
        const auto here = wait(ZoltFileServiceImpl::getInstance(spaceId).queryFile(b.uuid));
        ASSERT_TRUE(here) << b.how;
        EXPECT_TRUE(base::isInside(spacePath + QStringLiteral("/assets"), here->path.value_or(QString())))
            << b.how << ": " << here->path.value_or(QString()).toStdString();
    }
    for (const QString &uuid : std::as_const(refused)) {
        const auto here = wait(ZoltFileServiceImpl::getInstance(spaceId).queryFile(uuid));
        EXPECT_FALSE(here && base::isInside(spacePath + QStringLiteral("/assets"), here->path.value_or(QString())));
    }
    // The other device shows each picture as an editor would: looked up, then read.
    const auto bytesOn = [&](const QString &uuid) -> std::optional<QByteArray> {
        ZoltWebAssetsFileManager assets(*other);
        if (!wait(assets.getFileInfo(uuid)))
            return std::nullopt;
        return wait(assets.readFile(uuid));
    };
    for (const Brought &b : std::as_const(pictures)) {
        EXPECT_TRUE(reachesOtherDevice(*other, [&] { return bytesOn(b.uuid) == b.bytes; }))
            << b.how << " never showed on the other device";
    }
    for (const QString &uuid : std::as_const(refused))
        EXPECT_NE(bytesOn(uuid), QByteArray("not for the storage"));
}

} // namespace
} // namespace tavrio::test
