#include "app/service/note/note_service_impl.h"
#include "app/service/sync/data_kind_registry.h"
#include "app/service/sync/pending_pushes.h"
#include "app/tests/service/content/content_test_fixture.h"
#include "base/testing/wait.h"
#include "local_store/src/database/local_database.h"
#include "local_store/src/services/instance_map.h"
#include "local_store/src/services/local_tag_scan_service.h"
#include "local_store/src/services/local_zolt_note_service.h"

using namespace tavrio;
using base::test::wait;

class PendingPushesTest : public test::ContentTest
{
protected:
    int owedCount() { return wait(PendingPushes::count(spaceId)); }
    local_store::LocalZoltNoteService &repository() { return local_store::LocalZoltNoteService::getInstance(databasePath()); }
};

TEST_F(PendingPushesTest, LocalWritesAreOwedUntilPushedAndReceivedRowsNever)
{
    // Written straight to the table, as a process killed before its push leaves it.
    cloud_client::ZoltNote note;
    note.title = QStringLiteral("未推送");
    const auto stored = wait(repository().createNote(note));
    wait(local_store::executeSql(databasePath(), QStringLiteral("UPDATE zolt_note SET title = ? WHERE uuid = ?"),
                                 {QStringLiteral("改过"), stored.uuid.toString()}));
    ASSERT_EQ(owedCount(), 2);
    EXPECT_FALSE(wait(PendingPushes::nextOwed(spaceId, 10))) << "this run's own pushes are on their way";
    // As the next run finds the file.
    wait(local_store::LocalDatabase::close());
    local_store::LocalDatabase::resetForTesting();

    auto owed = wait(PendingPushes::nextOwed(spaceId, 10));
    ASSERT_TRUE(owed);
    EXPECT_EQ(owed->type, ZoltbakDataType::note);
    ASSERT_EQ(owed->rows.size(), 1u); // one row however often it was written
    EXPECT_EQ(owed->rows[0]["uuid"], stored.uuid.toString().toStdString());
    EXPECT_EQ(owed->rows[0]["title"], "改过"); // the current version, in the shape the note service pushes
    wait(PendingPushes::forget(spaceId, std::move(*owed)));
    EXPECT_EQ(owedCount(), 0);
    EXPECT_FALSE(wait(PendingPushes::nextOwed(spaceId, 10)));

    cloud_client::ZoltNote received;
    received.title = QStringLiteral("别的设备");
    wait(repository().batchInsertNotes({received}));
    EXPECT_EQ(owedCount(), 0);

    // Through the service the push settles the entry (no storage here: nothing is owed).
    wait(NoteServiceImpl::getInstance(spaceId).createNote(note));
    settle();
    EXPECT_EQ(owedCount(), 0);
}

TEST_F(PendingPushesTest, APushOfAnOlderVersionLeavesTheEntry)
{
    cloud_client::ZoltNote note;
    note.title = QStringLiteral("一");
    note.updateTime = base::DateTime::fromMs(1000);
    note.createTime = base::DateTime::fromMs(1000);
    const auto first = wait(repository().createNote(note));
    const QString id = first.uuid.toString();
    wait(local_store::executeSql(databasePath(), QStringLiteral("UPDATE zolt_note SET updateTime = 5000 WHERE uuid = ?"), {id}));

    wait(PendingPushes::settle(spaceId, ZoltbakDataType::note, PendingPushes::versionsOf({first.toJson()})));
    EXPECT_EQ(owedCount(), 2); // the database holds a later version than the one pushed
    auto newer = first.toJson();
    newer["updateTime"] = 5000;
    wait(PendingPushes::settle(spaceId, ZoltbakDataType::note, PendingPushes::versionsOf({newer})));
    EXPECT_EQ(owedCount(), 0);
}

TEST_F(PendingPushesTest, TagsTheScanDerivesAreNeverOwed)
{
    // Each device derives its own tags from the rows it holds; pushing them
    // would hand the other devices a second tag of the same name.
    cloud_client::ZoltNote received;
    received.title = QStringLiteral("带标签");
    wait(repository().batchInsertNotes({received}));
    wait(local_store::executeSql(databasePath(), QStringLiteral("UPDATE zolt_note SET tags = ?"), {QStringLiteral("甲,乙")}));
    ASSERT_EQ(owedCount(), 1); // the note itself
    auto &scan = local_store::LocalTagScanService::getInstance(databasePath());
    const auto tags = wait(scan.scanTags(DataKindRegistry::instance().taggedTables()));
    ASSERT_EQ(tags.tagsCreated, 2);
    wait(scan.refreshUseCount());
    EXPECT_EQ(owedCount(), 1);
}
