/*
 * Runs the exchange between two devices, played by spaces a and b in one process, over each kind
 * of storage: a WebDAV server, an S3 server and a plain folder. SetUp turns the test parameter
 * into a server configuration or a client factory and adds both spaces. The tests then edit
 * through the services of one space, drive rounds with syncUntil and read the other space's
 * database directly. Change events of the whole process gather in one list, which tests clear
 * before the part they want to observe. The cases cover arrival, edits, deletes, conflicts, search
 * during a first download and version history.
 */
#include "app/service/config/config_service_impl.h"
#include "app/service/doc/doc_service_impl.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/space_receivers.h"
#include "app/service/sync/sync_conflict_notices.h"
#include "app/service/sync/zoltbak_row_merge_helper.h"
#include "app/service/sync/zoltbak_service_impl.h"
#include "app/service/task/task_service_impl.h"
#include "app/tests/service/content/content_test_fixture.h"
#include "app/tests/support/sync_steps.h"
#include "app/utils/space_util.h"
#include "backup/src/config/zoltbak_config.h"
#include "backup/src/service/backup/zoltbak_client_service_impl.h"
#include "backup/src/service/storage/file_storage_client.h"
#include "backup/src/service/storage/minio_storage_client.h"
#include "backup/src/service/storage/s3_client.h"
#include "backup/tests/remote_peers.h"
#include "base/box/box.h"
#include "base/box/box_store.h"
#include "base/testing/wait.h"
#include "local_store/src/services/instance_map.h"
#include "local_store/src/services/local_zolt_note_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QMap>
#include <QSet>
#include <QThread>

using namespace tavrio;
using base::test::wait;
using cloud_client::UuidValue;

namespace {

using test::settle;

// Two devices of one user: two spaces with their own uuid (the device id),
// folder and database, over one remote storage.
class TwoDevicesTest : public ::testing::TestWithParam<QString>
{
protected:
    void SetUp() override
    {
        test::resetAppSingletonsForTesting();
        wait(ConfigServiceImpl::instance().init(home.file("config")));
        SpaceReceivers::install();
        // Filled by the branch for the storage under test, then stored as text in the
        // configuration of both spaces.
        base::Json server;
        if (GetParam() == "webdav") {
            auto *peer = backup::test::WebDavPeer::instance();
            if (!peer)
                GTEST_SKIP() << "rclone is not installed: no WebDAV server to test against";
            // One folder for both devices. Its local path is kept so that a round that gives up
            // can list what was stored.
            const auto folder = peer->makeFolder("devices");
            server = {{"url", base::toStd(folder.url)}, {"username", "u"}, {"password", "p"}};
            remoteRoot = folder.localPath;
        } else if (GetParam() == "s3") {
            auto *peer = backup::test::S3Peer::instance();
            if (!peer)
                GTEST_SKIP() << "moto_server is not installed: no S3 server to test against";
            // The S3 server is a shared instance, so a bucket name of its own keeps one test's
            // objects apart from those of another.
            const QString bucket = backup::test::uniqueName("devices");
            // This client serves only to create the bucket, which has to exist before the spaces
            // below are set up to use it.
            backup::MinioStorageClient creator(peer->endpoint(), QStringLiteral("test"), QStringLiteral("test"), bucket,
                                               std::nullopt);
            wait(creator.s3().createBucket());
            server = {{"endpoint", base::toStd(peer->endpoint())},
                      {"accessKey", "test"},
                      {"secretKey", "test"},
                      {"bucket", base::toStd(bucket)}};
            // The other two parameters keep the member's default, "webdav". For the folder this is
            // only the declared type, because the client comes from the factory.
            serverType = QStringLiteral("s3");
        } else {
            const QString remote = home.file("remote");
            QDir().mkpath(remote);
            remoteRoot = remote;
            // Fills the configuration only. The factory below does not read it and builds a client
            // on the folder instead.
            server = {{"url", "http://127.0.0.1:1"}};
            // Set before the spaces are added, so it is in place for them. The folder path is
            // captured by value because the factory can be called after SetUp has returned and its
            // local variables are gone.
            ZoltbakServiceImpl::setClientFactory(
                [remote](SpaceConfig space) -> QCoro::Task<std::shared_ptr<backup::ZoltbakClientService>> {
                    backup::ZoltbakConfig config;
                    // Both fields are dereferenced, so a space must have its uuid and storagePath
                    // set; the loop below sets them. The uuid becomes the client's id and
                    // localRoot is the device's own folder, while the storage is the same remote
                    // folder for both.
                    config.id = *space.uuid;
                    config.localRoot = *space.storagePath;
                    config.storage = std::make_shared<backup::FileStorageClient>(remote);
                    co_return std::make_shared<backup::ZoltbakClientServiceImpl>(std::move(config));
                });
        }
        // The two spaces differ only in uuid and local folder. Type and server configuration are
        // the same, which puts them on one storage.
        for (const QString &id : {a, b}) {
            SpaceConfig space;
            space.uuid = id;
            space.storagePath = home.file(id);
            space.serverType = serverType;
            space.serverConfig = base::jsonToString(server);
            wait(SpaceConfigService::instance().addConfig(space));
        }
        // The notifier is one object for the process, so the changes of both devices land in the
        // same list. A test that looks for a received change has to clear the list after its local
        // edits.
        DataChangeNotifier::instance().addListener(&busOwner,
                                                   [this](const DataChangeEvent &event) -> QCoro::Task<void> {
                                                       events.append(event);
                                                       co_return;
                                                   });
    }
    void TearDown() override
    {
        settle(100);
        test::resetAppSingletonsForTesting();
    }

    // As the shared step, naming what the storage holds when it gives up.
    bool syncUntil(const QString &from, const QString &to, const std::function<bool()> &done)
    {
        // The qualification matters: an unqualified call would find this member and recurse
        // without end.
        if (test::syncUntil(from, to, done))
            return true;
        QDirIterator it(remoteRoot, QDir::Files, QDirIterator::Subdirectories);
        // Prints paths relative to the storage root, so the output shows which objects did get
        // uploaded before the wait ran out.
        while (it.hasNext())
            std::printf("remote: %s\n", qPrintable(it.next().mid(remoteRoot.size())));
        return false;
    }

    // Reads the space's database file directly instead of through a service, so flagged rows and
    // internal tables are visible too. The args fill the ? marks of the statement.
    QList<base::RowMap> rows(const QString &space, const QString &sql, QList<base::SqlValue> args)
    {
        const QString path = wait(SpaceUtil::getDatabasePath(space));
        return wait(local_store::queryRows(path, sql, std::move(args)));
    }
    // -1 when the row is missing, else its deleted flag.
    int deletedFlag(const QString &space, const QString &table, const QString &uuid)
    {
        // A table name cannot be a bound parameter and is pasted in, so it must come from the test
        // itself; the uuid is bound.
        const auto found = rows(space, "SELECT deleted FROM " + table + " WHERE uuid = ?", {uuid});
        if (found.isEmpty())
            return -1;
        const auto value = found[0].value("deleted");
        // A value that is not an integer, such as NULL, counts as not deleted. Callers therefore
        // read 0 as present and live, 1 as deleted and -1 as not arrived.
        return std::holds_alternative<qint64>(value) ? int(std::get<qint64>(value)) : 0;
    }
    // Returns the first column of the first row. A missing row, a NULL and a value that is not
    // text all give an empty string, so a wait should compare with a text that is not empty.
    QString text(const QString &space, const QString &sql, const QString &uuid)
    {
        const auto found = rows(space, sql, {uuid});
        if (found.isEmpty() || !std::holds_alternative<QString>(found[0].entries().first().second))
            return {};
        return std::get<QString>(found[0].entries().first().second);
    }
    // Waits for something already under way: unlike syncUntil it starts no round itself. The
    // condition is tried before the clock, so one that already holds returns at once; otherwise it
    // gives up after about 10 seconds.
    bool waitUntil(const std::function<bool()> &done)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done()) {
            if (timer.elapsed() > 10000)
                return false;
            settle(20);
        }
        return true;
    }
    // Counts the tag relations of an item that are not deleted, whichever tag they lead to.
    int liveRelations(const QString &space, const QString &uuid)
    {
        return rows(space, "SELECT id FROM zolt_tag_relation WHERE targetId = ? AND deleted = 0", {uuid}).size();
    }

    base::test::TempHome home;
    const QString a = QStringLiteral("aaaaaaaa-0000-4000-8000-00000000000a");
    const QString b = QStringLiteral("bbbbbbbb-0000-4000-8000-00000000000b");
    QString remoteRoot;
    QString serverType = QStringLiteral("webdav");
    QObject busOwner;
    QList<DataChangeEvent> events;
};

} // namespace

// Two rounds from A to B: the first brings new rows to B, the second an edit and several deletes
// of those same rows.
TEST_P(TwoDevicesTest, CreatedEditedAndDeletedContentArrivesOnTheOtherDevice)
{
    // Device A creates a note, a document tree and a task with items.
    cloud_client::ZoltNote note;
    note.title = QStringLiteral("第一条");
    // Notes and documents give their tags as plain text, the task below as a JSON array. The
    // relation counts checked on B cover both forms.
    note.tags = QStringLiteral("工作, 学习");
    note.noteContent = QStringLiteral("[]");
    auto created = wait(NoteServiceImpl::getInstance(a).createNote(note));
    ASSERT_TRUE(created);
    const QString noteId = created->uuid.toString();

    cloud_client::DuvuZirRepository repo;
    repo.title = QStringLiteral("知识库");
    // Repository, group and node are created in this order because each one needs the uuid of
    // those above it.
    wait(DocServiceImpl::getInstance(a).createDocRepository(repo));
    cloud_client::DuvuZirGroup group;
    group.title = QStringLiteral("分组");
    group.docRepoId = repo.uuid.toString();
    wait(DocServiceImpl::getInstance(a).createDocGroup(group));
    cloud_client::DuvuZirNode node;
    node.title = QStringLiteral("文档");
    node.docRepoId = repo.uuid.toString();
    node.docGroupId = group.uuid.toString();
    node.tags = QStringLiteral("工作");
    wait(DocServiceImpl::getInstance(a).createDocNode(node));
    const QString nodeId = node.uuid.toString();

    cloud_client::ZoltTask task;
    task.name = QStringLiteral("任务");
    task.tags = QStringLiteral(R"(["学习"])");
    wait(TaskServiceImpl::getInstance(a).createTask(task));
    const QString taskId = task.uuid.toString();
    QStringList itemIds;
    // Two items, so that one can be deleted later while the other shows what happens to an item
    // nobody deleted.
    for (int i = 0; i < 2; ++i) {
        cloud_client::ZoltTaskNode item;
        item.taskId = taskId;
        item.name = QStringLiteral("子项%1").arg(i);
        wait(TaskServiceImpl::getInstance(a).createTaskNode(item));
        itemIds << item.uuid.toString();
    }

    // deletedFlag is -1 until a row arrives, so comparing with 0 waits for it to be both present
    // and live. Repository and group are not waited for, only checked afterwards.
    ASSERT_TRUE(syncUntil(a, b, [&] {
        return deletedFlag(b, "zolt_note", noteId) == 0 && deletedFlag(b, "zolt_doc_node", nodeId) == 0
               && deletedFlag(b, "zolt_task", taskId) == 0 && deletedFlag(b, "zolt_task_node", itemIds[1]) == 0;
    }));
    EXPECT_EQ(text(b, "SELECT title FROM zolt_note WHERE uuid = ?", noteId), QStringLiteral("第一条"));
    EXPECT_EQ(deletedFlag(b, "zolt_doc_repository", repo.uuid.toString()), 0);
    EXPECT_EQ(deletedFlag(b, "zolt_doc_group", group.uuid.toString()), 0);
    // Tag relations are rebuilt on the receiving device.
    EXPECT_EQ(liveRelations(b, noteId), 2);
    // One relation each for the document and the task, against two for the note with its two tags.
    EXPECT_EQ(liveRelations(b, nodeId), 1);
    EXPECT_EQ(liveRelations(b, taskId), 1);
    // True if an update event of this type names the id. Rows that are new to B, and later the
    // deleted document node, are expected to be announced as updates as well.
    auto announced = [&](ZoltbakDataType type, const QString &id) {
        return std::any_of(events.begin(), events.end(), [&](const DataChangeEvent &e) {
            return e.dataType == type && e.changeType == DataChangeType::update && e.dataUuids.contains(id);
        });
    };
    EXPECT_TRUE(announced(ZoltbakDataType::note, noteId));
    EXPECT_TRUE(announced(ZoltbakDataType::task, taskId));

    // A edits the note and deletes the document node, the task and one item.
    created->title = QStringLiteral("改过的标题");
    wait(NoteServiceImpl::getInstance(a).updateNote(*created));
    // Three deletes at different levels: a document node, one item of the task, and the task
    // itself.
    wait(DocServiceImpl::getInstance(a).deleteDocNode(node));
    wait(TaskServiceImpl::getInstance(a).deleteTaskNodeList({itemIds[0]}));
    wait(TaskServiceImpl::getInstance(a).deleteTask({taskId}));
    // Cleared after A's own edits, so that announced() below finds only what is told from here on.
    events.clear();

    ASSERT_TRUE(syncUntil(a, b, [&] {
        return text(b, "SELECT title FROM zolt_note WHERE uuid = ?", noteId) == QStringLiteral("改过的标题")
               && deletedFlag(b, "zolt_doc_node", nodeId) == 1 && deletedFlag(b, "zolt_task", taskId) == 1
               && deletedFlag(b, "zolt_task_node", itemIds[0]) == 1;
    }));
    // Deleting the task does not flag its remaining item: itemIds[1] stays at 0 on B, while
    // itemIds[0], deleted by itself, is 1.
    EXPECT_EQ(deletedFlag(b, "zolt_task_node", itemIds[1]), 0);
    EXPECT_TRUE(announced(ZoltbakDataType::docNode, nodeId));
}

// A and B change the same note after both hold it. The later edit has to end up on both devices,
// whichever version travels first.
TEST_P(TwoDevicesTest, ConflictingEditsResolveByTheMergeRuleOnBothDevices)
{
    cloud_client::ZoltNote note;
    note.title = QStringLiteral("原稿");
    auto created = wait(NoteServiceImpl::getInstance(a).createNote(note));
    ASSERT_TRUE(created);
    const QString id = created->uuid.toString();
    const QString titleSql = QStringLiteral("SELECT title FROM zolt_note WHERE uuid = ?");
    ASSERT_TRUE(syncUntil(a, b, [&] { return text(b, titleSql, id) == QStringLiteral("原稿"); }));

    // Both edit before hearing of the other; B's edit is the later one.
    auto onA = *created;
    onA.title = QStringLiteral("A 的修改");
    wait(NoteServiceImpl::getInstance(a).updateNote(onA));
    // The merge goes by the time of the edit, so the pause makes B's clearly the later one.
    QThread::msleep(20);
    // B edits the row it received, read from its own database, not A's object.
    auto onB = *wait(NoteServiceImpl::getInstance(b).queryNoteByUuid(id));
    onB.title = QStringLiteral("B 的修改");
    wait(NoteServiceImpl::getInstance(b).updateNote(onB));
    // Lets the events of the two local edits come in before the list is cleared. One arriving late
    // would be taken for A's version reaching B.
    settle(200);
    events.clear();

    const QString winner = QStringLiteral("B 的修改");
    const QString loser = QStringLiteral("A 的修改");
    // Reads the merge history stored for the note under a key built from its id; empty when
    // nothing is stored.
    auto history = [&](const QString &space) {
        return wait(ZoltbakRowMergeHelper::getInstance(space).storedText("note." + id + ".history"))
            .value_or(QString());
    };
    // Looks for a note event whose first data entry carries the title. Events without data are
    // passed over, since indexing into them would be invalid.
    auto received = [&](const QString &title) {
        return std::any_of(events.begin(), events.end(), [&](const DataChangeEvent &e) {
            return e.dataType == ZoltbakDataType::note && !e.data.empty()
                   && e.data[0].value("title", "") == title.toStdString();
        });
    };
    // A's earlier version reaches B and loses there; B's reaches A and wins.
    ASSERT_TRUE(syncUntil(a, b, [&] { return received(loser); }));
    EXPECT_EQ(text(b, titleSql, id), winner);
    ASSERT_TRUE(syncUntil(b, a, [&] { return text(a, titleSql, id) == winner; }));
    // Sending B's version to A must leave B as it was.
    EXPECT_EQ(text(b, titleSql, id), winner);
    // The merge history keeps the version that lost.
    EXPECT_TRUE(history(a).contains(loser));
    EXPECT_TRUE(history(a).contains(winner));
    EXPECT_TRUE(history(b).contains(winner));
}

// A device that edits the version it received made its edit after the other's: no
// conflict is told. Two edits made before either heard of the other still are.
TEST_P(TwoDevicesTest, TurnTakingTellsNoConflictAndEditsMadeBesideEachOtherDo)
{
    QList<std::pair<QString, QString>> toasts; // space, message
    // Context object of the connection. It is declared after toasts and so destroyed before it,
    // which ends the connection while the captured list still exists.
    QObject owner;
    QObject::connect(&SyncConflictNotices::instance(), &SyncConflictNotices::localVersionsKept, &owner,
                     [&](const QString &space, const QStringList &, const QString &message) {
        toasts.append({space, message});
    });
    const QString titleSql = QStringLiteral("SELECT title FROM zolt_note WHERE uuid = ?");
    // Versions set aside by a conflict are the note's records marked 'sync-conflict'; records of
    // ordinary edits are left out by the filter.
    const QString keptSql = QStringLiteral(
        "SELECT title FROM zolt_note_record WHERE noteId = ? AND createBy = 'sync-conflict' ORDER BY updateTime");
    // The titles set aside for a note on one device, oldest first; an empty list means no conflict
    // was recorded there.
    auto kept = [&](const QString &space, const QString &id) {
        QStringList titles;
        for (const auto &row : rows(space, keptSql, {id}))
            titles << std::get<QString>(row.entries().first().second);
        return titles;
    };
    // Loads the version the device holds now and changes only its title, so the edit builds on
    // whatever was received last. A failed ASSERT_TRUE leaves just this lambda, not the whole
    // test.
    auto editOn = [&](const QString &space, const QString &id, const QString &title) {
        auto note = wait(NoteServiceImpl::getInstance(space).queryNoteByUuid(id));
        ASSERT_TRUE(note);
        note->title = title;
        wait(NoteServiceImpl::getInstance(space).updateNote(*note));
    };

    cloud_client::ZoltNote note;
    note.title = QStringLiteral("A 写的");
    auto created = wait(NoteServiceImpl::getInstance(a).createNote(note));
    ASSERT_TRUE(created);
    const QString id = created->uuid.toString();
    ASSERT_TRUE(syncUntil(a, b, [&] { return text(b, titleSql, id) == QStringLiteral("A 写的"); }));

    // Turns: B edits what it received, A takes it; A edits that, B takes it; then B deletes it.
    editOn(b, id, QStringLiteral("B 接着改"));
    // Each turn waits until the other device shows the new title. Without that wait the next edit
    // would be made beside the previous one and would rightly count as a conflict.
    ASSERT_TRUE(syncUntil(b, a, [&] { return text(a, titleSql, id) == QStringLiteral("B 接着改"); }));
    editOn(a, id, QStringLiteral("A 再改"));
    ASSERT_TRUE(syncUntil(a, b, [&] { return text(b, titleSql, id) == QStringLiteral("A 再改"); }));
    wait(NoteServiceImpl::getInstance(b).deleteNote({id}));
    ASSERT_TRUE(syncUntil(b, a, [&] { return deletedFlag(a, "zolt_note", id) == 1; }));
    // That nothing is told cannot be waited for, so a late notice gets a moment to come in before
    // the list is expected to be empty.
    settle(100);
    EXPECT_TRUE(toasts.isEmpty()) << toasts.value(0).second.toStdString();
    EXPECT_TRUE(kept(a, id).isEmpty());
    EXPECT_TRUE(kept(b, id).isEmpty());

    // Beside each other: both edit a second note before hearing of the other; B's is later.
    cloud_client::ZoltNote fresh;
    fresh.title = QStringLiteral("第二条");
    auto second = wait(NoteServiceImpl::getInstance(a).createNote(fresh));
    ASSERT_TRUE(second);
    const QString other = second->uuid.toString();
    ASSERT_TRUE(syncUntil(a, b, [&] { return text(b, titleSql, other) == QStringLiteral("第二条"); }));
    editOn(a, other, QStringLiteral("A 的版本"));
    // Makes B's edit the later one, so A's version is the one to be set aside.
    QThread::msleep(20);
    editOn(b, other, QStringLiteral("B 的版本"));
    settle(200);
    // Drops the events of the local edits; the search for A's version further down should meet it
    // as an arrival on B.
    events.clear();
    ASSERT_TRUE(syncUntil(b, a, [&] { return text(a, titleSql, other) == QStringLiteral("B 的版本"); }));
    // A's version lost: A keeps it and says so.
    ASSERT_TRUE(waitUntil([&] { return !toasts.isEmpty(); }));
    // The notice must name space a, the device whose version was replaced.
    EXPECT_EQ(toasts.value(0).first, a);
    EXPECT_EQ(toasts.value(0).second,
              QStringLiteral("笔记「A 的版本」在其他设备上也被修改，本机的版本已保存到它的历史记录"));
    // Exactly one record, under the title that lost. Filing it twice would make this list longer.
    EXPECT_EQ(kept(a, other), QStringList{QStringLiteral("A 的版本")});
    // A's older version reaches B and loses there: nothing of B's is replaced, nothing told.
    ASSERT_TRUE(syncUntil(a, b, [&] {
        return std::any_of(events.begin(), events.end(), [&](const DataChangeEvent &e) {
            return e.dataType == ZoltbakDataType::note && !e.data.empty()
                   && e.data[0].value("title", "") == std::string("A 的版本");
        });
    }));
    EXPECT_EQ(text(b, titleSql, other), QStringLiteral("B 的版本"));
    // Still only A's notice: B replaced nothing of its own, so it has nothing to tell.
    EXPECT_EQ(toasts.size(), 1);
}

// A new device takes the notes into an empty table and builds their search
// index once the download is through; a search finds them all the while.
TEST_P(TwoDevicesTest, ANewDeviceFindsArrivingNotesBySearchDuringAndAfterItsJoin)
{
    // Three notes that share the search word 复盘会 in their text but not in their titles, all made
    // on A before B receives anything.
    QStringList ids;
    for (int i = 0; i < 3; ++i) {
        cloud_client::ZoltNote note;
        note.title = QStringLiteral("笔记%1").arg(i);
        note.textContent = QStringLiteral("季度复盘会 第%1次").arg(i);
        auto created = wait(NoteServiceImpl::getInstance(a).createNote(note));
        ASSERT_TRUE(created);
        ids << created->uuid.toString();
    }
    // The listener below queries B's local note service by this path, so it sees the database as
    // it is in the middle of the download.
    const QString path = wait(SpaceUtil::getDatabasePath(b));
    // A row in sqlite_master means that the table exists, so the number of rows tells whether the
    // index has been created: 0 or 1.
    const QString indexSql = QStringLiteral("SELECT name FROM sqlite_master WHERE name = 'zolt_note_fts'");
    // What B looked like at one event: the ids announced, the ids a search found, and whether the
    // index existed. The -1 means that this was not asked yet.
    struct Seen
    {
        QSet<QString> arrived; // announced so far, this event's among them
        QSet<QString> found;
        qsizetype indexTables = -1;
    };
    QList<Seen> during;
    QSet<QString> arrived;
    QObject owner;
    // Added after A has made its notes, so it observes the exchange that follows. It runs a search
    // at each note update and keeps the result for checking afterwards.
    DataChangeNotifier::instance().addListener(&owner, [&](const DataChangeEvent &event) -> QCoro::Task<void> {
        if (event.dataType != ZoltbakDataType::note || event.changeType != DataChangeType::update)
            co_return;
        for (const QString &id : event.dataUuids)
            arrived.insert(id);
        Seen seen;
        // Copied before the first co_await. More ids may be added to arrived while the search is
        // suspended, and this search could not be blamed for missing them.
        seen.arrived = arrived;
        auto &notes = local_store::LocalZoltNoteService::getInstance(path);
        for (const auto &note : co_await notes.queryNoteList(QStringLiteral("复盘会"), {}, QString(), std::nullopt))
            seen.found.insert(note.uuid.toString());
        seen.indexTables = (co_await local_store::queryRows(path, indexSql, {})).size();
        during.append(seen);
    });
    ASSERT_TRUE(syncUntil(a, b, [&] {
        return std::all_of(ids.begin(), ids.end(),
                           [&](const QString &id) { return deletedFlag(b, "zolt_note", id) == 0; });
    }));
    // Without any snapshot the loop below would check nothing and still pass.
    ASSERT_FALSE(during.isEmpty());
    // A test for a subset: each announced id must be found. Finding more is fine, as a row can be
    // in the table before its event is told.
    for (const Seen &seen : std::as_const(during))
        EXPECT_TRUE(seen.found.contains(seen.arrived)) << seen.found.size() << " of " << seen.arrived.size();
    // Together with the check above, this shows that the search finds arriving notes while there
    // is no index to use.
    EXPECT_EQ(during.first().indexTables, 0) << "the index waits for the end of the first download";
    EXPECT_EQ(rows(b, indexSql, {}).size(), 1);
    // Asks the index table itself, with the word in double quotes as an FTS phrase. Its three rows
    // show that the index was filled and not merely created.
    EXPECT_EQ(rows(b, "SELECT rowid FROM zolt_note_fts WHERE zolt_note_fts MATCH '\"复盘会\"'", {}).size(), 3);
    // The ordinary search must give the same three notes now that the index exists.
    EXPECT_EQ(wait(local_store::LocalZoltNoteService::getInstance(path).queryNoteList(QStringLiteral("复盘会"), {},
                                                                                      QString(), std::nullopt))
                  .size(),
              3);
}

// Each version of an item is one row of its history on each device: the one
// that lost to the other device's version too, however often the devices sync.
TEST_P(TwoDevicesTest, AVersionReplacedByTheOtherDevicesIsFiledOnce)
{
    // How often each text of the first column is among the rows.
    auto tally = [&](const QString &space, const QString &sql, const QString &id) {
        // Maps each text to its number of rows: {"x": 1, "y": 2} means y was filed twice. A value
        // without text is counted under the empty string.
        QMap<QString, int> seen;
        for (const auto &row : rows(space, sql, {id}))
            ++seen[row.optText(row.entries().first().first).value_or(QString())];
        return seen;
    };
    // The statements come in pairs, one for the filed versions and one for the current content.
    // Each takes the item's id as its only argument and selects the content as first column, which
    // is what tally and now read.
    const QString noteVersions = QStringLiteral("SELECT noteContent FROM zolt_note_record WHERE noteId = ?");
    const QString noteNow = QStringLiteral("SELECT noteContent FROM zolt_note WHERE uuid = ?");
    const QString docVersions = QStringLiteral(
        "SELECT docNodeContent FROM zolt_doc_node_content_record WHERE docNodeId = ?");
    const QString docNow = QStringLiteral("SELECT docNodeContent FROM zolt_doc_node_content WHERE docNodeId = ?");
    // Starts from the version the device holds. Clearing updateTime keeps the edit from carrying
    // the time of the version it was read from.
    auto editNote = [](const QString &space, const QString &id, const QString &content) {
        auto note = *wait(NoteServiceImpl::getInstance(space).queryNoteByUuid(id));
        note.noteContent = content;
        note.updateTime.reset();
        wait(NoteServiceImpl::getInstance(space).updateNote(note));
    };
    // Returns a function that creates a note of the given type. The type is captured by value
    // because the returned function outlives the parameter.
    auto noteKind = [&](const QString &type) {
        return [&, type](const QString &content) {
            cloud_client::ZoltNote note;
            note.title = QStringLiteral("两边都改");
            note.noteType = type;
            note.noteContent = content;
            return wait(NoteServiceImpl::getInstance(a).createNote(note))->uuid.toString();
        };
    };
    // Changes the stored content, or builds a first content row from the node when there is none
    // yet, as right after makeDoc has created the node.
    auto editDoc = [](const QString &space, const QString &id, const QString &content) {
        auto &docs = DocServiceImpl::getInstance(space);
        auto stored = wait(docs.queryNodeContent(id));
        cloud_client::DuvuZirNodeContent c;
        if (stored) {
            c = *stored;
        } else {
            const auto node = *wait(docs.queryNode(id));
            c.docNodeId = id;
            c.docRepoId = node.docRepoId;
            c.docGroupId = node.docGroupId;
            c.title = node.title;
        }
        c.docNodeContent = content;
        c.textContent = content;
        wait(docs.updateDocNodeContent(c));
    };
    // A document needs a repository and a group above it. Its content is a separate row, so it is
    // written by editDoc after the node exists.
    auto makeDoc = [&](const QString &content) {
        auto &docs = DocServiceImpl::getInstance(a);
        cloud_client::DuvuZirRepository repo;
        repo.title = QStringLiteral("知识库");
        wait(docs.createDocRepository(repo));
        cloud_client::DuvuZirGroup group;
        group.title = QStringLiteral("分组");
        group.docRepoId = repo.uuid.toString();
        wait(docs.createDocGroup(group));
        cloud_client::DuvuZirNode node;
        node.title = QStringLiteral("两边都改");
        node.docRepoId = repo.uuid.toString();
        node.docGroupId = group.uuid.toString();
        wait(docs.createDocNode(node));
        editDoc(a, node.uuid.toString(), content);
        return node.uuid.toString();
    };
    // One type of item with its way to be created and edited, its two statements, and the contents
    // for the original, A's edit and B's edit.
    struct Kind
    {
        const char *name;
        std::function<QString(QString)> create; // on a
        std::function<void(QString, QString, QString)> edit;
        QString versions;
        QString current;
        QString first, onA, onB;
    };
    const QString richText = QStringLiteral("richtext");
    const QString mindMap = QStringLiteral("mindmap");
    // A rich text note and a mind map go through the same service but hold JSON of different
    // shape; the document uses other tables. Contents are compared as whole strings, so each must
    // be stored unchanged.
    const Kind kinds[] = {
        {"note", noteKind(richText), editNote, noteVersions, noteNow, QStringLiteral(R"([{"text":"原稿"}])"),
         QStringLiteral(R"([{"text":"A 改"}])"), QStringLiteral(R"([{"text":"B 改"}])")},
        {"map", noteKind(mindMap), editNote, noteVersions, noteNow, QStringLiteral(R"({"root":{"text":"原稿"}})"),
         QStringLiteral(R"({"root":{"text":"A 改"}})"), QStringLiteral(R"({"root":{"text":"B 改"}})")},
        {"document", makeDoc, editDoc, docVersions, docNow, QStringLiteral(R"([{"text":"原稿"}])"),
         QStringLiteral(R"([{"text":"A 改"}])"), QStringLiteral(R"([{"text":"B 改"}])")},
    };
    for (const Kind &kind : kinds) {
        SCOPED_TRACE(kind.name);
        const QString id = kind.create(kind.first);
        // The current content on a device. It is empty while the row has not arrived, which
        // differs from every content used here.
        auto now = [&](const QString &space) {
            const auto found = rows(space, kind.current, {id});
            return found.isEmpty() ? QString() : found[0].optText(found[0].entries().first().first).value_or(QString());
        };
        ASSERT_TRUE(syncUntil(a, b, [&] { return now(b) == kind.first; }));
        // Both edit before hearing of the other; B's edit is the later one.
        kind.edit(a, id, kind.onA);
        // Keeps the order of the two edits clear: B's is to replace A's.
        QThread::msleep(20);
        kind.edit(b, id, kind.onB);
        ASSERT_TRUE(syncUntil(b, a, [&] { return now(a) == kind.onB; }));
        // B's current content is B's own edit already, so the wait is for that version to show up
        // in B's history.
        ASSERT_TRUE(syncUntil(a, b, [&] { return tally(b, kind.versions, id).value(kind.onB) > 0; }));
        // Again, as the next rounds read what is there.
        ASSERT_TRUE(syncUntil(b, a, [] { return true; }));
        // The condition holds from the start: these two calls are there for one more exchange each
        // way, in which an already filed version could be filed again.
        ASSERT_TRUE(syncUntil(a, b, [] { return true; }));
        EXPECT_EQ(now(a), kind.onB);
        EXPECT_EQ(now(b), kind.onB);
        const QMap<QString, int> onA = tally(a, kind.versions, id);
        const QMap<QString, int> onB = tally(b, kind.versions, id);
        // value() gives 0 for a text that is absent, so this fails both when A's version was lost
        // and when it was filed twice.
        EXPECT_EQ(onA.value(kind.onA), 1) << "A's own version, replaced by B's";
        EXPECT_EQ(onB.value(kind.onB), 1);
        // Goes over every text in both histories, the original included where it was filed, and
        // allows each exactly one row. The message names the device, the text and the count.
        for (const auto &[device, seen] : {std::pair{"A", onA}, std::pair{"B", onB}})
            for (auto it = seen.begin(); it != seen.end(); ++it)
                EXPECT_EQ(it.value(), 1) << device << " files " << it.key().toStdString() << " " << it.value()
                                         << " times";
    }
}

// Runs every test once for each storage, with the parameter as the suffix of its name, such as
// .../folder. The folder variant needs no external server, so it also runs where rclone and
// moto_server are not installed.
INSTANTIATE_TEST_SUITE_P(Storage, TwoDevicesTest,
                         ::testing::Values(QStringLiteral("webdav"), QStringLiteral("s3"), QStringLiteral("folder")),
                         [](const auto &info) { return info.param.toStdString(); });
