/*
 * Checks how topic, item and spec records are read from JSON maps, written back and copied with
 * changes. The same maps are mostly given to more than one record type, because the types differ
 * in what they forgive: a topic may lack an id and have an unreadable time, while a spec refuses
 * both. The last test runs whole lists through recordsFromMaps, where a map that a record type
 * refuses is dropped instead of ending the read.
 */
#include "app/view/desktop/ai/employee/message_tab/detail_panel/record_list.h"
#include "app/widgets/ai/work_popups/spec_item_data.h"
#include "app/widgets/ai/work_popups/todo_records.h"

#include "base/clock.h"

#include <gtest/gtest.h>

using namespace tavrio;
using base::Json;

namespace {

// The time ends in 123 ms, so a conversion that rounded to whole seconds would fail the
// comparisons.
const qint64 kMs = qint64(1'741'000'000'123);

// One status as it arrives and what each of the three record types has to make of it.
struct StatusRow
{
    const char *given; // nullptr: key absent
    const char *topic;
    const char *item;
    const char *spec;
};

TEST(DetailRecords, TopicAndSpecStatusesNormaliseButAnItemKeepsItsOwn)
{
    // For topics and specs both "pending" and "draft" become "not_started", while an item keeps
    // the word it was given. Without the key all three fall back to "not_started".
    const StatusRow rows[] = {
        {"pending", "not_started", "pending", "not_started"},
        {"draft", "not_started", "draft", "not_started"},
        {"paused", "paused", "paused", "paused"},
        {"in_progress", "in_progress", "in_progress", "in_progress"},
        {"completed", "completed", "completed", "completed"},
        {nullptr, "not_started", "not_started", "not_started"},
    };
    for (const StatusRow &row : rows) {
        // One map serves all three types, so it carries the id and title that a spec cannot do
        // without.
        Json m{{"id", "x"}, {"title", "标题"}};
        if (row.given)
            m["status"] = row.given;
        const QString label = QString::fromLatin1(row.given ? row.given : "<absent>");
        EXPECT_EQ(TodoTopicData::fromMap(m).status, QLatin1String(row.topic)) << label.toStdString();
        EXPECT_EQ(TodoItemData::fromMap(m).status, QLatin1String(row.item)) << label.toStdString();
        EXPECT_EQ(SpecItemData::fromMap(m).status, QLatin1String(row.spec)) << label.toStdString();
    }
}

TEST(DetailRecords, MissingCreateTimeIsNowForTopicsAndItemsAndTheEpochForSpecs)
{
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const Json bare{{"id", "x"}, {"title", "t"}};
    // Taken before the records are read, so the added second has to cover the reading. The lower
    // bound gets a second of tolerance as well.
    const qint64 after = QDateTime::currentMSecsSinceEpoch() + 1000;
    for (const QDateTime &t : {TodoTopicData::fromMap(bare).createTime, TodoItemData::fromMap(bare).createTime}) {
        EXPECT_GE(t.toMSecsSinceEpoch(), before - 1000);
        EXPECT_LE(t.toMSecsSinceEpoch(), after);
    }
    // A topic's or item's non-integer time reads as now too, without an error.
    EXPECT_NO_THROW(TodoTopicData::fromMap(Json{{"createTime", "昨天"}}));
    // Zero marks a spec whose times are unknown, unlike the current time used for topics and
    // items. A missing priority reads as "medium".
    const SpecItemData spec = SpecItemData::fromMap(bare);
    EXPECT_EQ(spec.createTime.toMSecsSinceEpoch(), 0);
    EXPECT_EQ(spec.updateTime.toMSecsSinceEpoch(), 0);
    EXPECT_EQ(spec.priority, QStringLiteral("medium"));
    EXPECT_EQ(
        SpecItemData::fromMap(Json{{"id", "x"}, {"title", "t"}, {"createTime", kMs}}).createTime.toMSecsSinceEpoch(),
        kMs);
}

TEST(DetailRecords, WrongTypesAndASpecWithoutIdOrTitleAreRefused)
{
    // Each map has exactly one value of the wrong type, in turn title, sortOrder, id and status,
    // so every one of these fields is proved to be checked by itself.
    const Json bad[] = {
        Json{{"id", "x"}, {"title", 5}},
        Json{{"id", "x"}, {"title", "t"}, {"sortOrder", "一"}},
        Json{{"id", 7}, {"title", "t"}},
        Json{{"id", "x"}, {"title", "t"}, {"status", true}},
    };
    for (const Json &m : bad) {
        EXPECT_THROW(TodoTopicData::fromMap(m), std::exception) << m.dump();
        EXPECT_THROW(SpecItemData::fromMap(m), std::exception) << m.dump();
    }
    EXPECT_THROW(TodoItemData::fromMap(Json{{"content", 3}}), std::exception);
    EXPECT_THROW(SpecItemData::fromMap(Json{{"title", "t"}}), std::exception) << "no id";
    EXPECT_THROW(SpecItemData::fromMap(Json{{"id", "x"}}), std::exception) << "no title";
    // The same unreadable time that a topic accepts as now is an error for a spec.
    EXPECT_THROW(SpecItemData::fromMap(Json{{"id", "x"}, {"title", "t"}, {"createTime", "昨天"}}), std::exception);
}

TEST(DetailRecords, TopicToMapGivesMillisecondsBackAndCopyWithKeepsTheRest)
{
    // Seven keys go in and six come out of toMap, because employeeId is not part of the record.
    const TodoTopicData topic = TodoTopicData::fromMap(Json{{"id", "t1"},
                                                            {"title", "周报"},
                                                            {"description", "写"},
                                                            {"status", "pending"},
                                                            {"sortOrder", 3},
                                                            {"createTime", kMs},
                                                            {"employeeId", "ignored"}});
    const Json m = topic.toMap();
    EXPECT_EQ(m.size(), 6u);
    EXPECT_EQ(m["createTime"], kMs);
    // The normalised status is written, so the "pending" that was read does not come back.
    EXPECT_EQ(m["status"], "not_started");
    EXPECT_EQ(TodoTopicData::fromMap(m).createTime, topic.createTime) << "round trip";

    // An absent argument means keep the old value, so the description stays while title and status
    // change.
    const TodoTopicData changed = topic.copyWith(QStringLiteral("月报"), std::nullopt, QStringLiteral("completed"));
    EXPECT_EQ(changed.title, QStringLiteral("月报"));
    EXPECT_EQ(changed.description, QStringLiteral("写"));
    EXPECT_EQ(changed.status, QStringLiteral("completed"));
    EXPECT_EQ(changed.id, topic.id);
    EXPECT_EQ(changed.sortOrder, 3);
    EXPECT_EQ(changed.createTime, topic.createTime);

    const SpecItemData spec = SpecItemData::fromMap(Json{{"id", "s"},
                                                         {"title", "登录"},
                                                         {"content", "# 登录"},
                                                         {"priority", "high"},
                                                         {"tags", "a,b"},
                                                         {"sortOrder", 2},
                                                         {"createTime", kMs}});
    // Five seconds after the creation time, so the new update time cannot be mistaken for it.
    const QDateTime later = QDateTime::fromMSecsSinceEpoch(kMs + 5000);
    const SpecItemData next = spec.copyWith(QStringLiteral("paused"), later);
    EXPECT_EQ(next.status, QStringLiteral("paused"));
    EXPECT_EQ(next.updateTime, later);
    // Compares the seven fields that copyWith was not asked to change.
    EXPECT_EQ(std::tie(next.id, next.title, next.content, next.priority, next.tags, next.sortOrder, next.createTime),
              std::tie(spec.id, spec.title, spec.content, spec.priority, spec.tags, spec.sortOrder, spec.createTime));
}

TEST(DetailRecords, OneBadMapIsSkippedAndTheRestKept)
{
    // The second map has a number as its title and the fourth has no id. Specs refuse both and
    // keep a and c in their order. Topics refuse only the second, which leaves three.
    const QList<Json> maps{Json{{"id", "a"}, {"title", "甲"}}, Json{{"id", "b"}, {"title", 42}},
                           Json{{"id", "c"}, {"title", "丙"}}, Json{{"title", "无 id"}}};
    const QList<SpecItemData> specs = recordsFromMaps<SpecItemData>(maps, QStringLiteral("Spec"));
    ASSERT_EQ(specs.size(), 2);
    EXPECT_EQ(specs[0].id, QStringLiteral("a"));
    EXPECT_EQ(specs[1].id, QStringLiteral("c"));
    const QList<TodoTopicData> topics = recordsFromMaps<TodoTopicData>(maps, QStringLiteral("Todo"));
    EXPECT_EQ(topics.size(), 3) << "a topic may lack an id";
}

} // namespace
