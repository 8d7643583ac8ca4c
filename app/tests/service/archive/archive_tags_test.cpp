#include "app/service/link/zolt_link_service_impl.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/tag/tag_service_impl.h"
#include "app/service/task/task_service_impl.h"
#include "app/tests/service/archive/archive_test_support.h"
#include "base/testing/wait.h"
#include "local_store/src/database/local_database.h"
#include "local_store/src/services/local_tag_service.h"

namespace tavrio::test {

using base::test::wait;

namespace {

class ArchiveTagsTest : public ArchiveTest
{
protected:
    // Tag name → "笔记 n 任务 m" as 标签管理 counts them.
    QMap<QString, QString> tagCounts(const QString &space)
    {
        QMap<QString, QString> out;
        for (const auto &s : wait(TagServiceImpl::getInstance(space).getAllTagStatistics(false)))
            out.insert(s.name, QStringLiteral("笔记 %1 任务 %2").arg(s.noteCount).arg(s.taskCount));
        return out;
    }
    bool announced(ZoltbakDataType type, const QString &id) const
    {
        for (const DataChangeEvent &e : eventsOf(type))
            if (e.dataUuids.contains(id))
                return true;
        return false;
    }

    QString noteId, taskId, relationOnlyTaskId, setId;

    // A note and a task tagged "exp" through their tags texts, a task tagged
    // "rel" only by relation, and a link set with one link.
    void seedTagged()
    {
        cloud_client::ZoltNote note;
        note.title = QStringLiteral("带标签的笔记");
        note.tags = QStringLiteral("exp");
        note.noteContent = QStringLiteral("[]");
        noteId = wait(NoteServiceImpl::getInstance(spaceId).createNote(note))->uuid.toString();
        cloud_client::ZoltTask task;
        task.name = QStringLiteral("带标签的任务");
        task.tags = QStringLiteral("exp");
        wait(TaskServiceImpl::getInstance(spaceId).createTask(task));
        taskId = task.uuid.toString();
        cloud_client::ZoltTask bare;
        bare.name = QStringLiteral("关联的任务");
        wait(TaskServiceImpl::getInstance(spaceId).createTask(bare));
        relationOnlyTaskId = bare.uuid.toString();
        local_store::ZoltTag rel = local_store::ZoltTag::withName(QStringLiteral("rel"));
        rel = wait(TagServiceImpl::getInstance(spaceId).saveTag(rel));
        wait(local_store::LocalTagService::getInstance(databasePath()).addTagRelation(rel.uuid, "task", relationOnlyTaskId));
        cloud_client::ZoltLinkSet set;
        set.title = QStringLiteral("集合");
        setId = wait(ZoltLinkServiceImpl::getInstance(spaceId).createLinkSet(set))->uuid.toString();
        cloud_client::ZoltLink link;
        link.linkSetId = setId;
        link.targetUuid = noteId;
        link.type = QStringLiteral("note");
        link.title = QStringLiteral("带标签的笔记");
        wait(ZoltLinkServiceImpl::getInstance(spaceId).createLink(link));
        settle();
    }
};

} // namespace

TEST_F(ArchiveTagsTest, TagsAndTheirRelationsSurviveAnArchiveIntoAnEmptySpace)
{
    seedTagged();
    const QMap<QString, QString> source = tagCounts(spaceId);
    ASSERT_EQ(source.value("exp"), QStringLiteral("笔记 1 任务 1"));
    ASSERT_EQ(source.value("rel"), QStringLiteral("笔记 0 任务 1"));
    const QString zip = home.file(QStringLiteral("space.zip"));
    ASSERT_TRUE(exportTo(zip).isSuccess);
    // The relations are entries that the tag step of an older importer passes over.
    const QStringList names = runProgram(QStringLiteral("zipinfo"), {QStringLiteral("-1"), zip}).out.split(u'\n');
    EXPECT_EQ(names.filter(QStringLiteral("tags/relations/relation_")).size(), 3) << names.join(u' ').toStdString();
    EXPECT_EQ(names.filter(QStringLiteral("tags/tag_")).size(), 2);

    const QString target = switchToEmptySpace(QStringLiteral("fresh"));
    events.clear();
    const ZipImportResult result = importFrom(zip);
    ASSERT_TRUE(result.isSuccess) << result.errorMessage.value_or(QString()).toStdString();
    EXPECT_TRUE(result.skipped.isEmpty());
    EXPECT_EQ(tagCounts(QStringLiteral("fresh")), source);
    EXPECT_EQ(sqlValue(target, QStringLiteral("SELECT COUNT(*) FROM zolt_tag;")), QStringLiteral("2"));
    // No relation points at a tag that is not there.
    EXPECT_EQ(sqlValue(target, QStringLiteral("SELECT COUNT(*) FROM zolt_tag_relation r LEFT JOIN zolt_tag t ON t.uuid = r.tagUuid "
                                              "WHERE t.uuid IS NULL;")),
              QStringLiteral("0"));
    auto &notes = NoteServiceImpl::getInstance(QStringLiteral("fresh"));
    EXPECT_EQ(wait(notes.queryNoteTagList()), QStringList{QStringLiteral("exp")});
    EXPECT_EQ(wait(notes.queryNoteList(QString(), {QStringLiteral("exp")}, QString(), std::nullopt)).size(), 1);
    // The set counts its link, and every written kind was announced.
    EXPECT_EQ(wait(ZoltLinkServiceImpl::getInstance(QStringLiteral("fresh")).queryLinkSet(setId))->linkCount, 1);
    EXPECT_TRUE(announced(ZoltbakDataType::note, noteId));
    EXPECT_TRUE(announced(ZoltbakDataType::task, taskId));
    EXPECT_TRUE(announced(ZoltbakDataType::linkSet, setId));
    EXPECT_FALSE(eventsOf(ZoltbakDataType::tag).isEmpty());

    // A second import changes nothing.
    ASSERT_TRUE(importFrom(zip).isSuccess);
    EXPECT_EQ(tagCounts(QStringLiteral("fresh")), source);
    EXPECT_EQ(sqlValue(target, QStringLiteral("SELECT COUNT(*) FROM zolt_tag_relation WHERE deleted = 0;")), QStringLiteral("3"));
}

// An archive written before relations had entries: the tags texts still give
// each imported note and task its tag.
TEST_F(ArchiveTagsTest, AnArchiveWithoutRelationEntriesTagsWhatItsTextsName)
{
    seedTagged();
    const QString zip = home.file(QStringLiteral("space.zip"));
    ASSERT_TRUE(exportTo(zip).isSuccess);
    ASSERT_EQ(runProgram(QStringLiteral("zip"), {QStringLiteral("-qd"), zip, QStringLiteral("tags/relations/*")}).code, 0);
    switchToEmptySpace(QStringLiteral("older"));
    ASSERT_TRUE(importFrom(zip).isSuccess);
    const auto counts = tagCounts(QStringLiteral("older"));
    EXPECT_EQ(counts.value("exp"), QStringLiteral("笔记 1 任务 1"));
    EXPECT_EQ(counts.value("rel"), QStringLiteral("笔记 0 任务 0"));
}

// Task rows get their tag relations from the rebuild alone, which names every
// imported task at once: past the statement's variable cap it goes in slices.
TEST_F(ArchiveTagsTest, AnImportPastTheVariableCapTagsEveryTaskItWrites)
{
    QString seed = QStringLiteral("BEGIN;\n");
    for (int i = 0; i < 1200; ++i)
        seed += taskRow(newUuid(), 1, QStringLiteral("任务 %1").arg(i));
    wait(local_store::LocalDatabase::getInstance(databasePath()));
    runSql(databasePath(), seed + QStringLiteral("UPDATE zolt_task SET tags = 'exp';\nCOMMIT;\n"));
    const QString zip = home.file(QStringLiteral("tagged.zip"));
    ZipExportConfig config;
    config.includeNotes = config.includeDocs = config.includeLinks = config.includeFiles = false;
    ASSERT_TRUE(exportTo(zip, config).isSuccess);
    const QString target = switchToEmptySpace(QStringLiteral("large"));
    // A space in use: its tag service has made its first full scan already.
    wait(TagServiceImpl::getInstance(QStringLiteral("large")).queryAllTags());
    capBoundVariables(target, 999);
    const ZipImportResult result = importFrom(zip);
    ASSERT_TRUE(result.isSuccess) << result.errorMessage.value_or(QString()).toStdString();
    EXPECT_EQ(result.stats.taskCount, 1200);
    EXPECT_TRUE(result.skipped.isEmpty()) << result.skipped.value(0).reason.toStdString();
    EXPECT_EQ(sqlValue(target, QStringLiteral("SELECT COUNT(*) FROM zolt_tag_relation r JOIN zolt_tag t ON t.uuid = r.tagUuid "
                                              "WHERE r.deleted = 0 AND r.targetType = 'task' AND t.name = 'exp';")),
              QStringLiteral("1200"));
    EXPECT_EQ(tagCounts(QStringLiteral("large")).value("exp"), QStringLiteral("笔记 0 任务 1200"));
}

// A tag step that fails is told with the skips, so the dialog does not say
// 导入成功; the rows themselves are in.
TEST_F(ArchiveTagsTest, ATagStepThatFailsIsListedWithWhatWasLeftOut)
{
    seedTagged();
    const QString zip = home.file(QStringLiteral("space.zip"));
    ASSERT_TRUE(exportTo(zip).isSuccess);
    // Only the rebuild writes relations now.
    ASSERT_EQ(runProgram(QStringLiteral("zip"), {QStringLiteral("-qd"), zip, QStringLiteral("tags/relations/*")}).code, 0);
    const QString target = switchToEmptySpace(QStringLiteral("refusing"));
    wait(local_store::LocalDatabase::getInstance(target));
    runSql(target, QStringLiteral("CREATE TRIGGER refuse_links BEFORE INSERT ON zolt_tag_relation "
                                  "BEGIN SELECT RAISE(ABORT, 'links refused'); END;"));
    const ZipImportResult result = importFrom(zip);
    ASSERT_TRUE(result.isSuccess) << result.errorMessage.value_or(QString()).toStdString();
    ASSERT_EQ(result.skipped.size(), 1);
    EXPECT_EQ(result.skipped[0].item, QStringLiteral("标签关联"));
    EXPECT_TRUE(result.skipped[0].reason.startsWith(QStringLiteral("写入失败（"))) << result.skipped[0].reason.toStdString();
    EXPECT_TRUE(result.skipped[0].reason.contains(QStringLiteral("links refused"))) << result.skipped[0].reason.toStdString();
    EXPECT_EQ(result.stats.noteCount, 1);
    EXPECT_EQ(sqlValue(target, QStringLiteral("SELECT COUNT(*) FROM zolt_note WHERE uuid = '%1';").arg(noteId)),
              QStringLiteral("1"));
}

} // namespace tavrio::test
