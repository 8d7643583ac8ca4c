/*
 * Carries rows of every packed kind from home a to home b through a WebDAV storage and checks what
 * b then stores and shows. makeOneOfEach fills a space through its services and returns the new
 * uuids by kind; expectEveryKindOn looks those uuids up in b's tables, and expectBShowsWhatAShows
 * compares the page reads of both homes. The loops run over the registry's packedKinds, so a kind
 * added there without a row or a page here fails. The order is the same throughout: homes first,
 * then rows on a, then a's upload, and b's fetch last, because b can read no more than the storage
 * already holds.
 */
#include "app/service/doc/doc_service_impl.h"
#include "app/service/file/zolt_file_service_impl.h"
#include "app/service/link/zolt_link_service_impl.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/sync/data_cache_service_impl.h"
#include "app/service/sync/data_kind_registry.h"
#include "app/service/sync/sync_service_impl.h"
#include "app/service/sync/zoltbak_service_impl.h"
#include "app/service/tag/tag_service_impl.h"
#include "app/service/task/task_service_impl.h"
#include "app/tests/service/sync_queue/kind_pages.h"
#include "app/tests/service/sync_queue/two_homes_queue.h"
#include "app/utils/space_util.h"
#include "app/utils/sql_row_json.h"
#include "base/testing/wait.h"
#include "local_store/src/database/local_database.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <QHash>
#include <QUuid>

#include <map>

using namespace tavrio;
using base::test::wait;

namespace {

using test::KindPage;
using test::Made;

// A fresh uuid as plain text, for rows whose uuid is set here before the service sees them. QUuid
// puts braces around its text by default; without them it is 36 characters.
QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// A space that was used without sync: one row of every kind that has a
// table, made as a person makes it, yes/no fields set where the kind has them.
class SetUpUploadTest : public test::TwoHomesQueueTest
{
protected:
    // Makes the rows from parent to child, because a child carries the uuid of its parent:
    // repository, group, node and content, then task, item and what hangs on the item. The map it
    // returns is the key for later lookups, so a kind left out of it shows up as a missing key in
    // the first test.
    Made makeOneOfEach(const QString &space)
    {
        Made made;
        cloud_client::ZoltNote note;
        note.title = QStringLiteral("设置同步前的笔记");
        note.noteContent = QStringLiteral("[]");
        note.top = true;
        note.favorite = true;
        // The uuid is taken from the row the service gives back, not from the local note that was
        // passed in.
        made[ZoltbakDataType::note] = wait(NoteServiceImpl::getInstance(space).createNote(note))->uuid.toString();

        auto &docs = DocServiceImpl::getInstance(space);
        cloud_client::DuvuZirRepository repo;
        repo.title = QStringLiteral("设置同步前的仓库");
        repo.top = true;
        wait(docs.createDocRepository(repo));
        made[ZoltbakDataType::docRepository] = repo.uuid.toString();
        cloud_client::DuvuZirGroup group;
        group.title = QStringLiteral("分组");
        // The group points at the repository and the node further down at both, so this order
        // cannot be turned round.
        group.docRepoId = repo.uuid.toString();
        wait(docs.createDocGroup(group));
        made[ZoltbakDataType::docGroup] = group.uuid.toString();
        cloud_client::DuvuZirNode node;
        node.title = QStringLiteral("设置同步前的文档");
        node.docRepoId = repo.uuid.toString();
        node.docGroupId = group.uuid.toString();
        node.top = true;
        node.favorite = true;
        cloud_client::DuvuZirNodeContent content;
        // The content names its node, repository and group again, and the node and its content go
        // to the service in one call.
        content.docNodeId = node.uuid.toString();
        content.docRepoId = node.docRepoId;
        content.docGroupId = node.docGroupId;
        content.title = node.title;
        content.docNodeContent = QStringLiteral(R"([{"insert":"正文\n"}])");
        content.top = true;
        wait(docs.createDocNodesWithContents({node}, {content}));
        made[ZoltbakDataType::docNode] = node.uuid.toString();
        // The content row is read back through its node, so the map holds the uuid under which the
        // service finds it.
        made[ZoltbakDataType::docNodeContent] = wait(docs.queryNodeContent(node.uuid.toString()))->uuid.toString();

        auto &tasks = TaskServiceImpl::getInstance(space);
        cloud_client::ZoltTask task;
        task.name = QStringLiteral("设置同步前的任务");
        task.urgency = true;
        task.isCompleted = true;
        wait(tasks.createTask(task));
        made[ZoltbakDataType::task] = task.uuid.toString();
        cloud_client::ZoltTaskNode item;
        item.taskId = task.uuid.toString();
        item.name = QStringLiteral("子项");
        item.isCompleted = true;
        wait(tasks.createTaskNode(item));
        made[ZoltbakDataType::taskNode] = item.uuid.toString();
        // This uuid names the text of the item's note, which arrived() looks up in the table of
        // note records and not in the kind's own table.
        made[ZoltbakDataType::taskNodeNote] =
            wait(tasks.createTaskNodeNote(item.uuid.toString(), QStringLiteral("子项的笔记")))->uuid.toString();
        cloud_client::ZoltTaskNodeFile file;
        file.taskNodeId = item.uuid.toString();
        file.fileName = QStringLiteral("附件.txt");
        wait(tasks.createTaskFile(file));
        made[ZoltbakDataType::taskNodeFile] = file.uuid.toString();
        cloud_client::ZoltTaskNodeIssue issue;
        issue.taskNodeId = item.uuid.toString();
        issue.title = QStringLiteral("问题");
        wait(tasks.createTaskIssue(issue));
        made[ZoltbakDataType::taskNodeIssue] = issue.uuid.toString();
        cloud_client::ZoltTaskNodeLink link;
        link.taskNodeId = item.uuid.toString();
        link.title = QStringLiteral("链接");
        // The .invalid top-level domain is reserved and never resolves, so the row holds a
        // well-formed link that leads nowhere.
        link.link = QStringLiteral("https://example.invalid/");
        wait(tasks.createTaskLink(link));
        made[ZoltbakDataType::taskNodeLink] = link.uuid.toString();
        cloud_client::ZoltTaskNodeRecord record;
        record.taskId = task.uuid.toString();
        record.taskNodeId = item.uuid.toString();
        record.eventType = QStringLiteral("complete");
        wait(tasks.createTaskNodeRecord(record));
        made[ZoltbakDataType::taskNodeRecord] = record.uuid.toString();

        auto &links = ZoltLinkServiceImpl::getInstance(space);
        cloud_client::ZoltLinkSet set;
        set.title = QStringLiteral("设置同步前的链接集");
        set.top = true;
        const auto storedSet = wait(links.createLinkSet(set));
        made[ZoltbakDataType::linkSet] = storedSet->uuid.toString();
        cloud_client::ZoltLink entry;
        entry.linkSetId = storedSet->uuid.toString();
        // Uses the note made at the top. Were the note not in the map yet, operator[] would
        // quietly insert an empty uuid for it and the link would have no target.
        entry.targetUuid = made[ZoltbakDataType::note];
        entry.type = QStringLiteral("note");
        entry.title = QStringLiteral("笔记链接");
        made[ZoltbakDataType::link] = wait(links.createLink(entry))->uuid.toString();

        // A file record alone: this code writes no file to disk, and the size of 3 is just a value
        // for the row to carry.
        local_store::ZoltFileInfo info;
        info.uuid = newId();
        info.name = info.uuid + QStringLiteral(".txt");
        info.size = 3;
        info.storageType = QStringLiteral("local");
        made[ZoltbakDataType::file] = wait(ZoltFileServiceImpl::getInstance(space).createFile(info)).uuid;

        local_store::ZoltTag tag;
        tag.uuid = newId();
        tag.name = QStringLiteral("设置同步前的标签");
        made[ZoltbakDataType::tag] = wait(TagServiceImpl::getInstance(space).saveTag(tag)).uuid;
        EXPECT_TRUE(driveUntil([] { return true; }));
        return made;
    }

    // Where each kind's pushed rows are kept: its table, or the bodies an
    // item's note points at.
    bool arrived(const QString &space, ZoltbakDataType type, const QString &uuid)
    {
        const DataKind &kind = DataKindRegistry::instance().kind(type);
        const QString table = type == ZoltbakDataType::taskNodeNote ? QStringLiteral("zolt_task_node_note_record")
                                                                    : kind.table;
        // The table name is joined into the statement because SQL placeholders stand for values,
        // not for names; the uuid is bound.
        return !rows(space, QStringLiteral("SELECT uuid FROM ") + table + QStringLiteral(" WHERE uuid = ?"), {uuid})
                    .isEmpty();
    }

    // What an older home uploaded at set-up: the stored rows as the tables
    // give them, 0 and 1 for yes and no.
    QList<BackupDataRow> storedRows(const QString &space)
    {
        // Opens the space's own database and reads the tables directly, so no service gets to turn
        // the stored 0 and 1 into yes and no.
        const QString path = wait(SpaceUtil::getDatabasePath(space));
        auto db = wait(local_store::LocalDatabase::getInstance(path));
        QList<BackupDataRow> out;
        for (const DataKind *kind : DataKindRegistry::instance().packedKinds()) {
            const std::string sql = "SELECT * FROM " + kind->table.toStdString();
            // The job owns a copy of the statement text, so it does not depend on the loop's
            // variable when the database runs it. The SQLite statement is stepped to its end
            // inside the job, and what leaves it is JSON rather than open rows.
            auto job = [sql](SQLite::Database &raw) {
                std::vector<base::Json> found;
                SQLite::Statement st(raw, sql);
                while (st.executeStep())
                    found.push_back(sqlRowToJson(st));
                return found;
            };
            // One stored row becomes one backup row: the kind's wire name and the whole row as
            // JSON text, with the table's column names as keys.
            for (const base::Json &row : wait(db->run(std::move(job))))
                out.append(BackupDataRow{kind->wireName, base::fromStd(row.dump())});
        }
        return out;
    }

    // Checks that b, or whichever space is given, holds a row for the uuid of each packed kind,
    // and that yes/no fields survived for the document node and the note.
    void expectEveryKindOn(const QString &space, const Made &made, std::optional<ZoltbakDataType> except = {})
    {
        for (const DataKind *kind : DataKindRegistry::instance().packedKinds()) {
            // An empty optional equals no kind, so a call without `except` skips nothing.
            if (kind->type == except)
                continue;
            // EXPECT rather than ASSERT, so one run names all the kinds that are missing instead
            // of stopping at the first.
            EXPECT_TRUE(arrived(space, kind->type, made.value(kind->type)))
                << kind->wireName.toStdString() << " made before sync did not arrive";
        }
        // The flags stand in the WHERE clause: a row that arrived with top or favorite lost is not
        // found, and the title comparison fails.
        EXPECT_EQ(text(space, "SELECT title FROM zolt_doc_node WHERE uuid = ? AND top = 1 AND favorite = 1",
                       made.value(ZoltbakDataType::docNode)),
                  QStringLiteral("设置同步前的文档"));
        EXPECT_EQ(
            text(space, "SELECT title FROM zolt_note WHERE uuid = ? AND top = 1", made.value(ZoltbakDataType::note)),
            QStringLiteral("设置同步前的笔记"));
    }

    // What B's pages show of every kind's row is what A's show.
    void expectBShowsWhatAShows(const Made &made, const char *when)
    {
        // A new kind with a table and no page read here fails this test.
        std::vector<ZoltbakDataType> read;
        // Collects the kinds that have a page first. Without this check a kind with no page would
        // simply be absent from the comparison below and go unnoticed.
        for (const KindPage &page : test::kindPages())
            read.push_back(page.type);
        for (const DataKind *kind : DataKindRegistry::instance().packedKinds())
            EXPECT_NE(std::find(read.begin(), read.end(), kind->type), read.end())
                << "no page read of " << kind->wireName.toStdString();
        // Both homes are asked by the same function with the same uuids, so a difference comes
        // from the data and not from how it is read.
        for (const KindPage &page : test::kindPages())
            EXPECT_EQ(page.shows(b, made), page.shows(a, made))
                << DataKindRegistry::instance().kind(page.type).wireName.toStdString() << " " << when;
    }
};

} // namespace

// Made offline, then 配置同步: the set-up upload sends every kind in the form
// its service pushes it, and the other home reads every one of them.
TEST_F(SetUpUploadTest, EveryKindMadeBeforeSyncWasSetUpArrivesOnTheOtherHome)
{
    if (!useWebDav())
        GTEST_SKIP() << "rclone is not installed: no WebDAV server to test against";
    // With this flag the test hands a its storage itself through giveStorage further down. The
    // rows have to be made before that call, or they would not be rows from before sync.
    addHomes(serverType, server, true);
    const Made made = makeOneOfEach(a);
    // A new kind with a table and no row here fails this test, not the people who sync it.
    for (const DataKind *kind : DataKindRegistry::instance().packedKinds())
        ASSERT_TRUE(made.contains(kind->type)) << "no row made of " << kind->wireName.toStdString();

    // The server dialog: the storage saved, the space packed, its upload queued.
    giveStorage(a);
    // Packing comes first because syncCachedData uploads what was packed; with no cache it returns
    // an empty id, and the next check would fail.
    ASSERT_TRUE(wait(DataCacheServiceImpl(a).packLocalData()));
    ASSERT_FALSE(wait(SyncServiceImpl::getInstance(a).syncCachedData()).isEmpty());
    ASSERT_TRUE(driveUntil([&] { return wait(SyncServiceImpl::getInstance(a).getPendingTasks()).isEmpty(); }));
    // An empty pending list fits failed tasks as well as completed ones, so the status of each
    // task is checked too.
    for (const SyncTask &task : tasks(a))
        EXPECT_EQ(task.status, SyncTaskStatus::completed) << task.toString().toStdString();

    // B downloads after a's queue has drained, so the storage already holds the whole upload.
    const SyncTask download = runTask(b, SyncOperation::download);
    EXPECT_EQ(download.status, SyncTaskStatus::completed) << download.errorMessage.value_or(QString()).toStdString();
    expectEveryKindOn(b, made);
    // expectEveryKindOn proves that a row with this uuid exists; the text of the item's note is
    // compared here on its own.
    EXPECT_EQ(text(b, "SELECT content FROM zolt_task_node_note_record WHERE uuid = ?",
                   made.value(ZoltbakDataType::taskNodeNote)),
              QStringLiteral("子项的笔记"));
    expectBShowsWhatAShows(made, "made before sync");
}

// Both homes used without sync, A given the storage first: B's 配置同步
// brings every kind A made before it at once, with no other sync asked for,
// and B's own rows stay beside them.
TEST_F(SetUpUploadTest, AHomeGivenTheStorageAfterAnotherGetsWhatTheOtherMadeBeforeAtOnce)
{
    if (!useWebDav())
        GTEST_SKIP() << "rclone is not installed: no WebDAV server to test against";
    addHomes(serverType, server, true, true);
    const Made madeOnA = makeOneOfEach(a);
    // Made while b has no storage, so it is local data that the rows coming from a must leave in
    // place.
    const QString ownNote = createNote(b, QStringLiteral("B 自己的笔记"));
    // a goes through its whole set-up before b begins. The other way round, b would find nothing
    // of a's on the storage.
    for (const QString &space : {a, b}) {
        // The server dialog's follow-up.
        giveStorage(space);
        ASSERT_TRUE(wait(DataCacheServiceImpl(space).packLocalData()));
        ASSERT_FALSE(wait(SyncServiceImpl::getInstance(space).syncCachedData()).isEmpty());
        ASSERT_TRUE(driveUntil([&] { return wait(SyncServiceImpl::getInstance(space).getPendingTasks()).isEmpty(); }));
        for (const SyncTask &task : tasks(space))
            EXPECT_EQ(task.status, SyncTaskStatus::completed) << task.toString().toStdString();
    }
    // No download task was asked of b here: the rows must have come with the set-up task that
    // syncCachedData queued.
    expectEveryKindOn(b, madeOnA);
    EXPECT_EQ(noteTitle(b, ownNote), QStringLiteral("B 自己的笔记"));
}

// Both homes synced from the start: every kind's row made on A and then
// edited there as its page edits it reads on B's page as on A's, after each.
TEST_F(SetUpUploadTest, EveryKindMadeAndEditedOnOneHomeShowsOnTheOtherHomesPageAsOnItsOwn)
{
    if (!useWebDav())
        GTEST_SKIP() << "rclone is not installed: no WebDAV server to test against";
    addHomes(serverType, server);
    const Made made = makeOneOfEach(a);
    // One full trip from a to b, used after making and again after editing. The upload is told not
    // to limit itself to ended hours; otherwise rows made moments ago, in the current hour, would
    // stay behind and b would download nothing new.
    const auto sendAndFetch = [&] {
        EXPECT_TRUE(driveUntil([] { return true; }));
        wait(ZoltbakServiceImpl::getInstance(a).uploadAllData(false));
        const SyncTask download = runTask(b, SyncOperation::download);
        EXPECT_EQ(download.status, SyncTaskStatus::completed)
            << download.errorMessage.value_or(QString()).toStdString();
    };
    sendAndFetch();
    expectBShowsWhatAShows(made, "made");

    // What a's page showed of each kind just before that kind's own edit.
    std::map<ZoltbakDataType, QString> before;
    for (const KindPage &page : test::kindPages()) {
        before[page.type] = page.shows(a, made);
        // Two pages that both show nothing would compare as equal, so a's page must show something
        // before the comparison means anything.
        EXPECT_FALSE(before[page.type].isEmpty())
            << DataKindRegistry::instance().kind(page.type).wireName.toStdString() << " page shows nothing on A";
        page.edit(a, made);
    }
    sendAndFetch();
    // Proves that the edit changed a's page. If it had changed nothing, b could match a without
    // having received any edit.
    for (const KindPage &page : test::kindPages())
        EXPECT_NE(page.shows(a, made), before[page.type])
            << DataKindRegistry::instance().kind(page.type).wireName.toStdString() << " edit shows nothing on A";
    expectBShowsWhatAShows(made, "edited");
}

// Data an older home already put on the storage: its set-up sent the stored
// rows, with 0 and 1 for yes and no. They are read, every kind that carried
// its record. (An item's note row never carried its text.)
TEST_F(SetUpUploadTest, RowsAnOlderHomeUploadedAsStoredAreReadToo)
{
    if (!useWebDav())
        GTEST_SKIP() << "rclone is not installed: no WebDAV server to test against";
    addHomes(serverType, server, true);
    const Made made = makeOneOfEach(a);
    giveStorage(a);
    // Goes past packLocalData and hands over the raw table rows, so yes/no fields reach the
    // storage as numbers. The upload after it then sends the current hour as well.
    ASSERT_TRUE(wait(ZoltbakServiceImpl::getInstance(a).addBackupDataList(storedRows(a), false)));
    wait(ZoltbakServiceImpl::getInstance(a).uploadAllData(false));

    const SyncTask download = runTask(b, SyncOperation::download);
    EXPECT_EQ(download.status, SyncTaskStatus::completed) << download.errorMessage.value_or(QString()).toStdString();
    // The item's note is the one kind left out. For the node and the note the flags must come back
    // as 1, which shows that a numeric 1 was read as yes.
    expectEveryKindOn(b, made, ZoltbakDataType::taskNodeNote);
}

// A row the other home cannot read (a yes/no field holding 2) is left out;
// the rows beside it arrive, and the download reads failed saying which row
// and why, at every download while it stays unreadable.
TEST_F(SetUpUploadTest, ARowTheOtherHomeCannotReadMakesItsDownloadReadFailedWithWhy)
{
    if (!useWebDav())
        GTEST_SKIP() << "rclone is not installed: no WebDAV server to test against";
    addHomes(serverType, server);
    const QString good = newId();
    const QString bad = newId();
    // Builds a document node row by hand. `top` is given as a number: 1 can be read as yes, 2 is
    // neither yes nor no, while favorite and deleted keep a readable 0.
    const auto nodeRow = [](const QString &uuid, int top) {
        return BackupDataRow{QStringLiteral("docNode"), base::fromStd(base::Json{{"uuid", base::toStd(uuid)},
                                                                                 {"title", "节点"},
                                                                                 {"top", top},
                                                                                 {"favorite", 0},
                                                                                 {"deleted", 0},
                                                                                 {"updateTime", 1700000000000}}
                                                                          .dump())};
    };
    // Both rows go up in one list, so the good one also shows that an unreadable neighbour does
    // not take it down.
    ASSERT_TRUE(wait(ZoltbakServiceImpl::getInstance(a).addBackupDataList({nodeRow(good, 1), nodeRow(bad, 2)}, false)));
    wait(ZoltbakServiceImpl::getInstance(a).uploadAllData(false));

    // The second round shows that a skipped row is not marked as dealt with: the download fails
    // again with the same reason, and the count in it is still 1, not 2.
    for (int round = 0; round < 2; ++round) {
        const SyncTask download = runTask(b, SyncOperation::download);
        EXPECT_EQ(download.status, SyncTaskStatus::failed) << round;
        const QString reason = download.errorMessage.value_or(QString());
        // The reason must give the number of rows skipped and name the first by kind and uuid; the
        // check below wants the field and its fault as well.
        EXPECT_TRUE(reason.contains(QStringLiteral("1 条数据无法读取，已跳过，首条: docNode ") + bad))
            << round << ": " << reason.toStdString();
        EXPECT_TRUE(reason.contains(QStringLiteral("\"top\" must be boolean"))) << reason.toStdString();
    }
    EXPECT_EQ(text(b, "SELECT title FROM zolt_doc_node WHERE uuid = ? AND top = 1", good), QStringLiteral("节点"));
    // The unreadable row is absent altogether, not stored with a guessed flag.
    EXPECT_TRUE(rows(b, "SELECT uuid FROM zolt_doc_node WHERE uuid = ?", {bad}).isEmpty());
}
