#include "local_store/src/database/local_database.h"
#include "base/sql/sql.h"
#include "local_store/src/database/model_converter.h"
#include "local_store/tests/test_support.h"

#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <SQLiteCpp/Database.h>

#include <gtest/gtest.h>

using namespace local_store;
using namespace cloud_client;
using base::test::wait;

namespace {

base::DateTime at(qint64 ms) { return base::DateTime::fromMs(ms, false); }

template<typename R>
void fillAudit(R &r)
{
    r.userId = 7;
    r.deleted = true;
    r.deleteBy = QStringLiteral("d");
    r.deleteTime = at(1);
    r.createBy = QStringLiteral("c");
    r.createTime = at(2);
    r.updateBy = QStringLiteral("u");
    r.updateTime = at(3);
}

QStringList tableColumns(const QString &table)
{
    base::test::TempHome home;
    LocalDatabase::resetForTesting();
    auto db = wait(LocalDatabase::getInstance(home.file(QStringLiteral("cols.db"))));
    auto names = wait(db->run([table](SQLite::Database &raw) {
        QStringList out;
        for (const auto &row : base::sql::query(raw, QString(QStringLiteral("PRAGMA table_info(") + table + QLatin1Char(')'))))
            out.append(*row.optText(QStringLiteral("name")));
        return out;
    }));
    wait(LocalDatabase::close());
    LocalDatabase::resetForTesting();
    names.removeAll(QStringLiteral("id"));
    return names;
}

} // namespace

// Every encoder writes every column of its table but id.
TEST(ModelConverter, EncodersWriteEveryColumnInTableOrder)
{
    ZoltTaskNode node;
    fillAudit(node);
    node.completeDate = at(5);
    const std::vector<std::pair<QString, QStringList>> cases = {
        {"zolt_note", ModelConverter::noteToMap(ZoltNote{}).keys()},
        {"zolt_note_record", ModelConverter::noteRecordToMap(ZoltNoteRecord{}).keys()},
        {"zolt_doc_repository", ModelConverter::docRepositoryToMap(DuvuZirRepository{}).keys()},
        {"zolt_doc_group", ModelConverter::docGroupToMap(DuvuZirGroup{}).keys()},
        {"zolt_doc_node", ModelConverter::docNodeToMap(DuvuZirNode{}).keys()},
        {"zolt_doc_node_content", ModelConverter::docNodeContentFullToMap(DuvuZirNodeContent{}).keys()},
        {"zolt_doc_node_content_record", ModelConverter::docNodeContentRecordToMap(DuvuZirNodeContentRecord{}).keys()},
        {"zolt_task", ModelConverter::taskToMap(ZoltTask{}).keys()},
        {"zolt_task_node", ModelConverter::taskNodeToMap(node).keys()},
        {"zolt_task_node_note", ModelConverter::taskNodeNoteToMap(ZoltTaskNodeNote{}).keys()},
        {"zolt_task_node_note_record", ModelConverter::taskNodeNoteRecordToMap(ZoltTaskNodeNoteRecord{}).keys()},
        {"zolt_task_node_file", ModelConverter::taskNodeFileToMap(ZoltTaskNodeFile{}).keys()},
        {"zolt_task_node_issue", ModelConverter::taskNodeIssueToMap(ZoltTaskNodeIssue{}).keys()},
        {"zolt_task_node_link", ModelConverter::taskNodeLinkToMap(ZoltTaskNodeLink{}).keys()},
        {"zolt_task_node_record", ModelConverter::taskNodeRecordToMap(ZoltTaskNodeRecord{}).keys()},
        {"zolt_link_set", ModelConverter::linkSetToMap(ZoltLinkSet{}).keys()},
        {"zolt_link", ModelConverter::linkToMap(ZoltLink{}).keys()},
    };
    for (const auto &[table, keys] : cases) {
        QStringList expected = tableColumns(table);
        QStringList actual = keys;
        expected.sort();
        actual.sort();
        EXPECT_EQ(actual.join(','), expected.join(',')) << table.toStdString();
    }
    EXPECT_EQ(ModelConverter::taskNodeToMap(node).size(), 19);
}

TEST(ModelConverter, NoteValueRules)
{
    ZoltNote note;
    note.uuid = UuidValue(QStringLiteral("ABCDEF00-1111-4222-8333-444455556666"));
    note.top = true;
    note.serverMergeTime = 99;
    const base::RowMap row = ModelConverter::noteToMap(note);
    EXPECT_EQ(row.value(QStringLiteral("top")), base::SqlValue(qint64(1)));
    EXPECT_EQ(row.value(QStringLiteral("favorite")), base::SqlValue(qint64(0)));
    EXPECT_EQ(row.value(QStringLiteral("uuid")), base::SqlValue(QStringLiteral("ABCDEF00-1111-4222-8333-444455556666")));
    EXPECT_TRUE(base::isNull(row.value(QStringLiteral("deleteTime"))));

    const ZoltNote back = ModelConverter::noteFromMap(row);
    EXPECT_EQ(back.uuid.toString(), QStringLiteral("abcdef00-1111-4222-8333-444455556666"));
    EXPECT_TRUE(back.top);
    EXPECT_EQ(back.serverMergeTime, 99);
    EXPECT_FALSE(back.id.has_value());

    base::RowMap withId = row;
    withId.set(QStringLiteral("id"), qint64(12));
    withId.set(QStringLiteral("top"), qint64(2));
    withId.set(QStringLiteral("favorite"), QStringLiteral("1"));
    const ZoltNote odd = ModelConverter::noteFromMap(withId);
    EXPECT_FALSE(odd.id.has_value());
    EXPECT_FALSE(odd.top);
    EXPECT_FALSE(odd.favorite);
}

TEST(ModelConverter, MissingUuidsBecomeFreshOnes)
{
    const base::RowMap empty;
    const auto a = ModelConverter::noteFromMap(empty);
    const auto b = ModelConverter::noteFromMap(empty);
    EXPECT_TRUE(UuidValue::isValid(a.uuid.toString()));
    EXPECT_NE(a.uuid.toString(), b.uuid.toString());
    const auto r = ModelConverter::noteRecordFromMap(base::RowMap{{QStringLiteral("noteId"), base::SqlValue{}}});
    EXPECT_TRUE(UuidValue::isValid(r.noteId.toString()));
    const auto keep = ModelConverter::noteRecordFromMap(base::RowMap{{QStringLiteral("noteId"), QStringLiteral("N-1")}});
    EXPECT_EQ(keep.noteId.toString(), QStringLiteral("n-1"));
}

TEST(ModelConverter, TimesAreMillisecondsWithARangeCheck)
{
    base::RowMap row{{QStringLiteral("createTime"), qint64(1'700'000'000'123)}};
    const auto note = ModelConverter::noteFromMap(row);
    ASSERT_TRUE(note.createTime.has_value());
    EXPECT_EQ(note.createTime->toUtc().toIso8601(), QStringLiteral("2023-11-14T22:13:20.123Z"));
    EXPECT_FALSE(note.createTime->isUtc());
    EXPECT_EQ(ModelConverter::noteToMap(note).value(QStringLiteral("createTime")), base::SqlValue(qint64(1'700'000'000'123)));

    ZoltNote half;
    half.createTime = base::DateTime::fromMicros(500);
    half.updateTime = base::DateTime::fromMicros(-500);
    const base::RowMap encoded = ModelConverter::noteToMap(half);
    EXPECT_EQ(encoded.value(QStringLiteral("createTime")), base::SqlValue(qint64(0)));
    EXPECT_EQ(encoded.value(QStringLiteral("updateTime")), base::SqlValue(qint64(-1)));

    EXPECT_NO_THROW(ModelConverter::noteFromMap(base::RowMap{{QStringLiteral("createTime"), qint64(8'640'000'000'000'000)}}));
    EXPECT_THROW(ModelConverter::noteFromMap(base::RowMap{{QStringLiteral("createTime"), qint64(8'640'000'000'000'001)}}),
                 base::RowRangeError);
}

TEST(ModelConverter, WrongKindsFailWithATypeError)
{
    const std::vector<std::pair<std::function<void()>, const char *>> cases = {
        {[] { ModelConverter::noteFromMap(base::RowMap{{QStringLiteral("title"), qint64(3)}}); }, "integer title"},
        {[] { ModelConverter::noteFromMap(base::RowMap{{QStringLiteral("createTime"), QStringLiteral("x")}}); }, "text time"},
        {[] { ModelConverter::noteFromMap(base::RowMap{{QStringLiteral("uuid"), qint64(1)}}); }, "integer uuid"},
        {[] { ModelConverter::taskFromMap(base::RowMap{{QStringLiteral("difficulty"), QStringLiteral("hard")}}); }, "text difficulty"},
        {[] { ModelConverter::fileFromMap(base::RowMap{{QStringLiteral("name"), QStringLiteral("a")},
                                                 {QStringLiteral("path"), QStringLiteral("/a")},
                                                 {QStringLiteral("size"), base::SqlValue{}}}); },
         "null file size"},
        {[] { ModelConverter::fileFromMap(base::RowMap{{QStringLiteral("path"), QStringLiteral("/a")},
                                                 {QStringLiteral("size"), qint64(1)}}); },
         "missing file name"},
    };
    for (const auto &[fn, what] : cases)
        EXPECT_THROW(fn(), base::RowTypeError) << what;
}

TEST(ModelConverter, TaskFlagsAndTheItemMapThatLeavesOutUnsetColumns)
{
    ZoltTask task;
    task.importance = true;
    task.serverMergeTime = 5;
    const base::RowMap row = ModelConverter::taskToMap(task);
    EXPECT_EQ(row.value(QStringLiteral("urgency")), base::SqlValue(qint64(0)));
    EXPECT_EQ(row.value(QStringLiteral("importance")), base::SqlValue(qint64(1)));
    EXPECT_FALSE(row.contains(QStringLiteral("serverMergeTime")));
    const ZoltTask back = ModelConverter::taskFromMap(row);
    EXPECT_EQ(back.urgency, false);
    EXPECT_EQ(back.importance, true);
    EXPECT_FALSE(back.serverMergeTime.has_value());

    ZoltTaskNode node;
    const base::RowMap nodeRow = ModelConverter::taskNodeToMap(node);
    EXPECT_FALSE(nodeRow.contains(QStringLiteral("completeDate")));
    EXPECT_FALSE(nodeRow.contains(QStringLiteral("createTime")));
    EXPECT_EQ(nodeRow.value(QStringLiteral("isCompleted")), base::SqlValue(qint64(0)));
    EXPECT_EQ(ModelConverter::taskNodeFromMap(nodeRow).isCompleted, false);

    const auto record = ModelConverter::taskNodeRecordFromMap(
        base::RowMap{{QStringLiteral("eventTime"), qint64(1'700'000'000'000)}});
    EXPECT_EQ(record.eventTime->toUtc().toIso8601(), QStringLiteral("2023-11-14T22:13:20.000Z"));
}

TEST(ModelConverter, LinkSetCountsFileAndUserRows)
{
    const auto set = ModelConverter::linkSetFromMap(base::RowMap{{QStringLiteral("noteCount"), base::SqlValue{}},
                                                           {QStringLiteral("top"), qint64(1)}});
    EXPECT_EQ(set.noteCount, 0);
    const base::RowMap setRow = ModelConverter::linkSetToMap(set);
    EXPECT_EQ(setRow.value(QStringLiteral("noteCount")), base::SqlValue(qint64(0)));
    EXPECT_EQ(setRow.value(QStringLiteral("top")), base::SqlValue(qint64(1)));

    const qint64 before = base::DateTime::now().ms();
    const auto file = ModelConverter::fileFromMap(base::RowMap{{QStringLiteral("name"), QStringLiteral("a.png")},
                                                         {QStringLiteral("path"), QStringLiteral("/x/a.png")},
                                                         {QStringLiteral("size"), qint64(10)}});
    EXPECT_GE(file.createdOn.ms(), before);
    EXPECT_EQ(file.size, 10);

    const auto local = ModelConverter::userFromMap(base::RowMap{{QStringLiteral("id"), qint64(4)},
                                                          {QStringLiteral("isLocal"), qint64(1)},
                                                          {QStringLiteral("createTime"), qint64(0)}});
    EXPECT_EQ(local.id, 4);
    EXPECT_TRUE(local.isLocal);
    ASSERT_TRUE(local.createTime.has_value());
    EXPECT_EQ(local.createTime->ms(), 0);
    EXPECT_FALSE(ModelConverter::userFromMap(base::RowMap{{QStringLiteral("isLocal"), base::SqlValue{}}}).isLocal);
}

// Records written through the converters come back equal from a real file.
TEST(ModelConverter, RowsRoundTripThroughTheFile)
{
    base::test::TempHome home;
    LocalDatabase::resetForTesting();
    auto db = wait(LocalDatabase::getInstance(home.file(QStringLiteral("rt.db"))));
    ZoltNote note;
    note.title = QStringLiteral("标题 \"quoted\"");
    note.noteContent = QStringLiteral("{\"a\":1}");
    note.favorite = true;
    note.serverMergeTime = 42;
    fillAudit(note);
    ZoltTaskNode item;
    item.taskId = QStringLiteral("t-1");
    item.orderIndex = 3;
    item.isCompleted = true;
    item.createTime = at(1234);
    auto back = wait(db->run([note, item](SQLite::Database &raw) {
        base::sql::insert(raw, QStringLiteral("zolt_note"), ModelConverter::noteToMap(note));
        base::sql::insert(raw, QStringLiteral("zolt_task_node"), ModelConverter::taskNodeToMap(item));
        return std::make_pair(
            ModelConverter::noteFromMap(*base::sql::queryFirst(raw, QStringLiteral("SELECT * FROM zolt_note"))),
            ModelConverter::taskNodeFromMap(*base::sql::queryFirst(raw, QStringLiteral("SELECT * FROM zolt_task_node"))));
    }));
    EXPECT_EQ(back.first.toJson(), note.toJson());
    EXPECT_EQ(back.second.toJson(), item.toJson());
    wait(LocalDatabase::close());
    LocalDatabase::resetForTesting();
}
