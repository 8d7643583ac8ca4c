/*
 * Checks how notes, documents, task items and tasks become search hits with a common set of
 * fields: uuid, name, description, type and creation time. The first three kinds are built
 * straight from their records. A task goes through a row map first, and the hit is then read from
 * that map, so the map's keys and value types are a contract between the two steps. The tests
 * cover full records, the defaults for missing values and the maps that must be refused.
 */
#include "app/service/search/doc_search_result.h"
#include "app/service/search/note_search_result.h"
#include "app/service/search/task_node_search_result.h"
#include "app/service/search/task_row_map.h"
#include "app/service/search/task_search_result.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tavrio::test {
namespace {

using namespace global_search;
using cloud_client::UuidValue;

// Ends in 123 ms, so a conversion that cut the time down to whole seconds would be noticed.
const auto kCreated = base::DateTime::fromMs(1'700'000'000'123);

TEST(SearchHitRecords, EachKindTakesItsFieldsAndDefaults)
{
    // Just the uuid is set. The name falls back to a default text, the description to an empty
    // one, and the creation time stays unset instead of becoming some zero date.
    cloud_client::ZoltNote untitled;
    untitled.uuid = UuidValue(QStringLiteral("n1"));
    const NoteSearchResult note(untitled);
    EXPECT_EQ(note.uuid, QStringLiteral("n1"));
    EXPECT_EQ(note.name, QStringLiteral("未命名笔记"));
    EXPECT_EQ(note.description, QString());
    EXPECT_EQ(note.type, QStringLiteral("笔记"));
    EXPECT_FALSE(note.createTime.has_value());

    cloud_client::ZoltNote blank = untitled;
    // Assigned, though empty, whereas the title of the note above was never set. The two cases
    // must give different names: this one stays empty.
    blank.title = QString();
    blank.previewContent = QStringLiteral("预览");
    blank.createTime = kCreated;
    const NoteSearchResult blankHit(blank);
    EXPECT_TRUE(blankHit.name.isEmpty()) << "only a null title takes the default";
    EXPECT_EQ(blankHit.description, QStringLiteral("预览"));
    EXPECT_EQ(blankHit.createTime->toMSecsSinceEpoch(), kCreated.ms());

    // A content row carries its own uuid next to the ids of its node and group. The hit takes the
    // row's uuid, and the other two stay reachable through its source.
    cloud_client::DuvuZirNodeContent content;
    content.uuid = UuidValue(QStringLiteral("c1"));
    content.docNodeId = QStringLiteral("node1");
    content.docGroupId = QStringLiteral("g1");
    const DocSearchResult doc(content);
    EXPECT_EQ(doc.uuid, QStringLiteral("c1")) << "the content row's uuid, not the node's";
    EXPECT_EQ(doc.name, QStringLiteral("未命名文档"));
    EXPECT_EQ(doc.type, QStringLiteral("文档"));
    EXPECT_EQ(doc.source.docNodeId, QStringLiteral("node1"));
    EXPECT_EQ(doc.source.docGroupId, QStringLiteral("g1"));

    // The task id is set as well, so the item belongs to a task, yet the name still falls back to
    // the default for items.
    cloud_client::ZoltTaskNode item;
    item.uuid = UuidValue(QStringLiteral("i1"));
    item.taskId = QStringLiteral("t1");
    const TaskNodeSearchResult node(item);
    EXPECT_EQ(node.name, QStringLiteral("未命名任务项"));
    EXPECT_EQ(node.description, QString());
    EXPECT_EQ(node.type, QStringLiteral("任务项"));

    const NoteSearchResult again(untitled);
    EXPECT_NE(&again, &note);
}

TEST(SearchHitRecords, TaskRowMapFieldByField)
{
    cloud_client::ZoltTask task;
    task.uuid = UuidValue(QStringLiteral("t1"));
    task.name = QStringLiteral("写周报");
    task.description = QStringLiteral("周五前");
    task.tags = QStringLiteral("工作, 周报");
    task.createTime = kCreated;
    task.isCompleted = true;
    // Set so that it can be missed: difficulty is not among the keys expected below, so the map
    // carries a fixed choice of fields and not the whole task.
    task.difficulty = 3;
    const QVariantMap map = taskRowMap(task);
    // QVariantMap keeps its keys sorted, so the expected list is in alphabetical order. An added
    // or dropped key fails here.
    EXPECT_EQ(map.keys(), (QStringList{QStringLiteral("createTime"), QStringLiteral("description"),
                                       QStringLiteral("isCompleted"), QStringLiteral("name"), QStringLiteral("tags"),
                                       QStringLiteral("uuid")}));
    EXPECT_EQ(map.value(QStringLiteral("uuid")), QVariant(QStringLiteral("t1")));
    EXPECT_EQ(map.value(QStringLiteral("name")), QVariant(QStringLiteral("写周报")));
    EXPECT_EQ(map.value(QStringLiteral("description")), QVariant(QStringLiteral("周五前")));
    EXPECT_EQ(map.value(QStringLiteral("tags")), QVariant(QStringLiteral("工作, 周报")));
    // The time must travel as a date-time value and not as text, because a hit refuses a text
    // time.
    EXPECT_EQ(map.value(QStringLiteral("createTime")).typeId(), QMetaType::QDateTime);
    EXPECT_EQ(map.value(QStringLiteral("createTime")).toDateTime().toMSecsSinceEpoch(), kCreated.ms());
    EXPECT_EQ(map.value(QStringLiteral("isCompleted")), QVariant(true));

    const TaskSearchResult hit(map);
    EXPECT_EQ(hit.uuid, QStringLiteral("t1"));
    EXPECT_EQ(hit.name, QStringLiteral("写周报"));
    EXPECT_EQ(hit.description, QStringLiteral("周五前"));
    EXPECT_EQ(hit.type, QStringLiteral("任务"));
    EXPECT_EQ(hit.createTime->toMSecsSinceEpoch(), kCreated.ms());
    // The hit keeps the map it came from, so a value without a field of its own, such as the tags,
    // can still be read.
    EXPECT_EQ(hit.source.value(QStringLiteral("tags")), QVariant(QStringLiteral("工作, 周报")));

    cloud_client::ZoltTask bare;
    bare.uuid = UuidValue(QStringLiteral("t2"));
    const QVariantMap empty = taskRowMap(bare);
    // Unset texts and times come out as null values, while the completed flag becomes a definite
    // false. The hit built from this map then supplies the default name.
    EXPECT_TRUE(empty.value(QStringLiteral("name")).isNull());
    EXPECT_TRUE(empty.value(QStringLiteral("description")).isNull());
    EXPECT_TRUE(empty.value(QStringLiteral("tags")).isNull());
    EXPECT_TRUE(empty.value(QStringLiteral("createTime")).isNull());
    EXPECT_EQ(empty.value(QStringLiteral("isCompleted")), QVariant(false));
    const TaskSearchResult bareHit(empty);
    EXPECT_EQ(bareHit.name, QStringLiteral("未命名任务"));
    EXPECT_EQ(bareHit.description, QString());
    EXPECT_FALSE(bareHit.createTime.has_value());
}

TEST(SearchHitRecords, TaskMapWithoutTextUuidOrWithATextTimeIsRefused)
{
    // A map without a uuid has no identity to open the hit by, so the constructor throws.
    EXPECT_THROW(TaskSearchResult(QVariantMap{{QStringLiteral("name"), QStringLiteral("x")}}), std::invalid_argument);
    // QVariant could turn the number 7 into text, but the uuid has to be text already.
    EXPECT_THROW(TaskSearchResult(QVariantMap{{QStringLiteral("uuid"), 7}}), std::invalid_argument);
    // The uuid is valid here, so the time alone causes the refusal. The text would parse as a date
    // and is still not accepted.
    EXPECT_THROW(TaskSearchResult(QVariantMap{{QStringLiteral("uuid"), QStringLiteral("t")},
                                              {QStringLiteral("createTime"), QStringLiteral("2024-01-01")}}),
                 std::invalid_argument);
}

} // namespace
} // namespace tavrio::test
