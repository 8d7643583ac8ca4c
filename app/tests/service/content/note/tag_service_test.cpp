#include "app/tests/service/content/note/note_area_test.h"

#include "app/service/note/note_service_impl.h"
#include "app/service/tag/row_map_json.h"
#include "app/service/tag/tag_service_impl.h"
#include "base/testing/wait.h"
#include "local_store/src/services/local_tag_service.h"

using namespace tavrio;
using base::test::wait;
using local_store::ZoltTag;

namespace {

class TagServiceTest : public test::NoteAreaTest
{
protected:
    TagServiceImpl &tags() { return TagServiceImpl::getInstance(spaceId); }
    local_store::LocalTagService &repository() { return local_store::LocalTagService::getInstance(databasePath()); }

    QString createNote(const QString &tagsText)
    {
        cloud_client::ZoltNote note;
        note.title = QStringLiteral("n");
        note.tags = tagsText;
        const QString uuid = wait(NoteServiceImpl::getInstance(spaceId).createNote(note))->uuid.toString();
        settleUntil([&] { return !pushesOf(ZoltbakDataType::note).isEmpty(); });
        return uuid;
    }

    // One row of each other tagged table, written as another device would have.
    void seedTaggedRows(const QString &tagsText)
    {
        for (const char *table : {"zolt_task", "zolt_doc_repository", "zolt_doc_node"})
            exec(QString(QStringLiteral("INSERT INTO ") + QLatin1String(table)
                         + QStringLiteral(" (uuid, userId, tags, deleted, updateTime) VALUES ('") + QLatin1String(table)
                         + QStringLiteral("-1', 0, '") + tagsText + QStringLiteral("', 0, 1)")));
    }

    void clearRecords()
    {
        pushes.clear();
        events.clear();
        consoleLines.clear();
    }

    QStringList tagRowsPushed() const
    {
        QStringList out;
        for (const auto &row : pushedRows(ZoltbakDataType::tag))
            out << QString(test::text(row, "name") + ((row["deleted"] == 1) ? QStringLiteral(":deleted") : QString()));
        return out;
    }
};

TEST_F(TagServiceTest, EnsureCreatesOncePushesAndRevivesADeletedHolderUnderItsUuid)
{
    wait(tags().ensureTagExists(QStringLiteral("工作")));
    settleUntil([&] { return !pushes.isEmpty(); });
    EXPECT_EQ(tagRowsPushed(), QStringList{QStringLiteral("工作")});
    const auto stored = wait(repository().getTagByName(QStringLiteral("工作")));
    ASSERT_TRUE(stored);
    EXPECT_EQ(test::text(pushedRows(ZoltbakDataType::tag)[0], "uuid"), stored->uuid);
    EXPECT_TRUE(events.isEmpty());

    clearRecords();
    wait(tags().ensureTagExists(QStringLiteral("工作")));
    settle(100);
    EXPECT_TRUE(pushes.isEmpty());

    wait(repository().deleteTag(QStringLiteral("工作")));
    clock.advanceMs(60000);
    wait(tags().ensureTagExists(QStringLiteral("工作")));
    settleUntil([&] { return !pushes.isEmpty(); });
    const auto row = storedRow(QStringLiteral("zolt_tag"), stored->uuid);
    ASSERT_TRUE(row);
    EXPECT_EQ((*row)["deleted"], 0);
    EXPECT_TRUE((*row)["deleteTime"].is_null());
    EXPECT_EQ((*row)["updateTime"], clock.nowMs());
    EXPECT_EQ(column(QStringLiteral("SELECT uuid FROM zolt_tag")), QStringList{stored->uuid});
    const auto pushed = pushedRows(ZoltbakDataType::tag);
    ASSERT_EQ(pushed.size(), 1u);
    EXPECT_EQ(test::text(pushed[0], "uuid"), stored->uuid);
    EXPECT_EQ(pushed[0]["deleted"], 0);
    EXPECT_TRUE(pushed[0]["deleteTime"].is_null());
}

TEST_F(TagServiceTest, SyncFromDataOnlyRevivesDeletedTags)
{
    ZoltTag kept = ZoltTag::withName(QStringLiteral("dead"));
    kept.color = QStringLiteral("#123456");
    wait(repository().saveTag(kept));
    wait(repository().saveTag(ZoltTag::withName(QStringLiteral("live"))));
    wait(repository().deleteTag(QStringLiteral("dead")));

    wait(tags().syncTagsFromData({QStringLiteral("dead"), QStringLiteral("live"), QStringLiteral("unknown")}));
    settleUntil([&] { return !pushes.isEmpty(); });
    EXPECT_EQ(tagRowsPushed(), QStringList{QStringLiteral("dead")});
    const auto revived = wait(repository().getTagByName(QStringLiteral("dead")));
    ASSERT_TRUE(revived);
    EXPECT_EQ(revived->uuid, kept.uuid);
    EXPECT_EQ(revived->color, QStringLiteral("#123456"));
    EXPECT_FALSE(wait(repository().getTagByNameIncludingDeleted(QStringLiteral("unknown"))));
}

TEST_F(TagServiceTest, RenameRewritesEveryTaggedRowAndPushesEachKind)
{
    const QString note = createNote(QStringLiteral("a,b"));
    seedTaggedRows(QStringLiteral("a"));
    clearRecords();

    const auto result = wait(tags().renameTag(QStringLiteral("a"), QStringLiteral("c")));
    EXPECT_EQ(result.affectedCount, 1);
    settleUntil([&] { return pushes.size() >= 5; });

    EXPECT_EQ(test::text(*storedRow(QStringLiteral("zolt_note"), note), "tags"), QStringLiteral("c,b"));
    for (const char *table : {"zolt_task", "zolt_doc_repository", "zolt_doc_node"})
        EXPECT_EQ(test::text(*storedRow(QLatin1String(table), QString(QLatin1String(table) + QStringLiteral("-1"))), "tags"),
                  QStringLiteral("c"));

    const auto notes = pushedRows(ZoltbakDataType::note);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(test::text(notes[0], "tags"), QStringLiteral("c,b"));
    EXPECT_EQ(notes[0]["updateTime"], clock.nowMs());
    for (auto type : {ZoltbakDataType::task, ZoltbakDataType::docRepository, ZoltbakDataType::docNode}) {
        const auto rows = pushedRows(type);
        ASSERT_EQ(rows.size(), 1u) << zoltbakDataTypeName(type).toStdString();
        EXPECT_EQ(test::text(rows[0], "tags"), QStringLiteral("c"));
    }
    EXPECT_EQ(tagRowsPushed(), QStringList{QStringLiteral("c")});
    // Notes and tasks are announced, documents and tags are not.
    ASSERT_EQ(eventsOf(ZoltbakDataType::note).size(), 1);
    EXPECT_EQ(eventsOf(ZoltbakDataType::note)[0].changeType, DataChangeType::update);
    EXPECT_EQ(eventsOf(ZoltbakDataType::note)[0].dataUuids, QStringList{note});
    EXPECT_EQ(eventsOf(ZoltbakDataType::task).size(), 1);
    EXPECT_TRUE(eventsOf(ZoltbakDataType::docRepository).isEmpty());
    EXPECT_TRUE(eventsOf(ZoltbakDataType::tag).isEmpty());
    EXPECT_TRUE(consoleLines.contains(QStringLiteral("Tag rename: affected 4 records")));
}

TEST_F(TagServiceTest, RenameWithoutATagRowAndToTheSameName)
{
    seedTaggedRows(QStringLiteral("orphan"));
    const auto result = wait(tags().renameTag(QStringLiteral("orphan"), QStringLiteral("named")));
    EXPECT_EQ(result.affectedCount, 0);
    settleUntil([&] { return pushes.size() >= 3; });
    EXPECT_EQ(pushedRows(ZoltbakDataType::task).size(), 1u);
    EXPECT_EQ(pushedRows(ZoltbakDataType::docNode).size(), 1u);
    EXPECT_TRUE(tagRowsPushed().isEmpty());

    createNote(QStringLiteral("same"));
    clearRecords();
    wait(tags().renameTag(QStringLiteral("same"), QStringLiteral("same")));
    settleUntil([&] { return !pushes.isEmpty(); });
    EXPECT_EQ(tagRowsPushed(), QStringList{QStringLiteral("same")});
    EXPECT_TRUE(pushesOf(ZoltbakDataType::note).isEmpty());
    EXPECT_TRUE(consoleLines.contains(QStringLiteral("Tag rename: affected 0 records")));
}

TEST_F(TagServiceTest, DeleteRemovesTheNameFromRowsAndRelationsAndPushesTheDeletedTag)
{
    const QString note = createNote(QStringLiteral("a,b"));
    exec(QStringLiteral("INSERT INTO zolt_note (uuid, userId, tags, deleted, updateTime) VALUES ('longer', 0, 'ab', 0, 1)"));
    const auto tag = wait(repository().getTagByName(QStringLiteral("a")));
    ASSERT_TRUE(tag);
    clearRecords();
    clock.advanceMs(1000);

    EXPECT_EQ(wait(tags().deleteTag(QStringLiteral("a"))), 1);
    settleUntil([&] { return pushes.size() >= 2; });
    EXPECT_EQ(test::text(*storedRow(QStringLiteral("zolt_note"), note), "tags"), QStringLiteral("b"));
    EXPECT_EQ(test::text(*storedRow(QStringLiteral("zolt_note"), QStringLiteral("longer")), "tags"), QStringLiteral("ab"));
    EXPECT_EQ(relatedTagNames(note), QStringList{QStringLiteral("b")});
    EXPECT_EQ(column(QString(QStringLiteral("SELECT COUNT(*) FROM zolt_tag_relation WHERE deleted = 0 AND tagUuid = '")
                             + tag->uuid + QStringLiteral("'"))),
              QStringList{QStringLiteral("0")});
    ASSERT_EQ(pushedRows(ZoltbakDataType::note).size(), 1u);
    EXPECT_EQ(tagRowsPushed(), QStringList{QStringLiteral("a:deleted")});
    const auto pushedTag = pushedRows(ZoltbakDataType::tag)[0];
    EXPECT_EQ(pushedTag["deleteTime"], clock.nowMs());
    EXPECT_EQ(pushedTag["updateTime"], tag->updateTime->ms());
    EXPECT_TRUE(consoleLines.contains(QStringLiteral("Tag deletion: affected 1 records")));

    // Deleted before: no live tag, so nothing is touched or pushed, but the row is marked again.
    clearRecords();
    EXPECT_EQ(wait(tags().deleteTag(QStringLiteral("a"))), 1);
    settle(100);
    EXPECT_TRUE(pushes.isEmpty());
    EXPECT_TRUE(consoleLines.isEmpty());

    // A tag that no row carries.
    wait(repository().saveTag(ZoltTag::withName(QStringLiteral("lonely"))));
    EXPECT_EQ(wait(tags().deleteTag(QStringLiteral("lonely"))), 1);
    settleUntil([&] { return !pushes.isEmpty(); });
    EXPECT_EQ(tagRowsPushed(), QStringList{QStringLiteral("lonely:deleted")});
    EXPECT_TRUE(consoleLines.contains(QStringLiteral("Tag deletion: affected 0 records")));
}

TEST_F(TagServiceTest, QueriesAndNoteTagsFallBackToAllLiveTags)
{
    ZoltTag second = ZoltTag::withName(QStringLiteral("b"));
    second.sortOrder = 2;
    ZoltTag first = ZoltTag::withName(QStringLiteral("z"));
    first.sortOrder = 1;
    wait(tags().saveTag(second));
    wait(tags().saveTag(first));
    QStringList all;
    for (const auto &tag : wait(tags().queryAllTags()))
        all << tag.name;
    EXPECT_EQ(all, (QStringList{"z", "b"}));
    EXPECT_EQ(wait(tags().queryNoteTags()), (QStringList{"z", "b"}));

    createNote(QStringLiteral("b,m"));
    EXPECT_EQ(wait(tags().queryNoteTags()), (QStringList{"b", "m"}));
    EXPECT_EQ(wait(tags().getAllTagStatistics(true))[0].noteCount, 1);
    EXPECT_EQ(&TagService::forSpace(spaceId), &tags());
}

TEST_F(TagServiceTest, MergeStoresReceivedRowsAndSkipsAnUnreadableOne)
{
    ZoltTag remote = ZoltTag::withName(QStringLiteral("远程"));
    remote.createTime = base::DateTime::fromMs(kNowMs - 1000);
    remote.updateTime = base::DateTime::fromMs(kNowMs - 1000);
    auto empty = tags().mergeRows({});
    EXPECT_TRUE(empty.isReady());
    EXPECT_FALSE(tags().mergeLock().isLocked());

    wait(tags().mergeRows({rowMapToJson(remote.toMap())}));
    const auto stored = wait(repository().getTagByName(QStringLiteral("远程")));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->uuid, remote.uuid);
    EXPECT_EQ(stored->updateTime->ms(), kNowMs - 1000);

    ZoltTag good = ZoltTag::withName(QStringLiteral("good"));
    good.updateTime = base::DateTime::fromMs(kNowMs);
    base::Json bad = rowMapToJson(ZoltTag::withName(QStringLiteral("bad")).toMap());
    bad["sortOrder"] = "high";
    // The bad row is left out alone; the good one beside it is stored.
    EXPECT_NO_THROW(wait(tags().mergeRows({rowMapToJson(good.toMap()), bad})));
    EXPECT_TRUE(wait(repository().getTagByName(QStringLiteral("good"))));
    EXPECT_FALSE(wait(repository().getTagByName(QStringLiteral("bad"))));
    EXPECT_FALSE(tags().mergeLock().isLocked());
    settle();
    EXPECT_TRUE(pushes.isEmpty());
    EXPECT_TRUE(events.isEmpty());
}

} // namespace
