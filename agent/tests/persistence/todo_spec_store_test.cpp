#include "agent/src/persistence/stores/spec_store.h"
#include "agent/src/persistence/stores/todo_store.h"
#include "agent/tests/agent_test_support.h"

#include "base/testing/wait.h"

#include <SQLiteCpp/Database.h>

#include <QSet>

namespace agent::test {
namespace {

using base::test::wait;

class TodoSpecStoreTest : public AgentDbTest
{
protected:
    void SetUp() override
    {
        AgentDbTest::SetUp();
        _db = &initManager("D");
        _todos = std::make_unique<TodoStore>(*_db);
        _specs = std::make_unique<SpecStore>(*_db);
    }
    static TodoTopicEntity topic(const QString &id, qint64 update = 100)
    {
        auto t = TodoTopicEntity::fromMap(base::Json{{"id", base::toStd(id)}, {"employeeId", "E"}, {"title", "T"}});
        t.updateTime = update;
        return t;
    }
    static TodoTaskItemEntity item(const QString &id, const QString &status, const QString &topicId = "t")
    {
        auto i = TodoTaskItemEntity::fromMap(base::Json{{"id", base::toStd(id)}, {"employeeId", "E"},
                                                        {"topicId", base::toStd(topicId)}, {"title", "I"}});
        i.status = status;
        return i;
    }
    static SpecItemEntity spec(const QString &id, qint64 update = 100)
    {
        auto s = SpecItemEntity::fromMap(base::Json{{"id", base::toStd(id)}, {"employeeId", "E"}, {"title", "S"}});
        s.updateTime = update;
        return s;
    }
    DatabaseManager *_db = nullptr;
    std::unique_ptr<TodoStore> _todos;
    std::unique_ptr<SpecStore> _specs;
};

struct RecalcCase
{
    QStringList statuses;
    QStringList deletedFlags; // "1" marks the item deleted
    QString expected;
    bool completedAt;
};

class TopicStatusTest : public TodoSpecStoreTest, public ::testing::WithParamInterface<RecalcCase>
{
};

TEST_P(TopicStatusTest, RecalculatesFromLiveItems)
{
    const RecalcCase c = GetParam();
    auto t = topic("t");
    t.completedAt = 5;
    wait(_todos->saveTopic(t));
    for (int i = 0; i < c.statuses.size(); ++i) {
        auto it = item(QString::number(i), c.statuses[i]);
        it.deleted = c.deletedFlags.value(i) == "1" ? 1 : 0;
        wait(_todos->saveTaskItem(it));
    }
    wait(_todos->recalculateTopicStatus("t"));
    const auto back = *wait(_todos->findTopicByIdIncludingDeleted("t"));
    EXPECT_EQ(back.status, c.expected);
    EXPECT_EQ(back.completedAt.has_value(), c.completedAt);
    EXPECT_EQ(back.updateTime, _clock.nowMs());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TopicStatusTest,
    ::testing::Values(RecalcCase{{"in_progress", "completed"}, {}, "in_progress", true},
                      RecalcCase{{"completed", "completed"}, {}, "completed", true},
                      RecalcCase{{"pending", "completed"}, {}, "pending", false},
                      RecalcCase{{"completed", "blocked"}, {}, "pending", false},
                      RecalcCase{{"completed"}, {"1"}, "pending", false}, RecalcCase{{}, {}, "pending", false}));

TEST_F(TodoSpecStoreTest, RemoteMergesLetADeletionWin)
{
    // No local row: stored as received, even deleted.
    auto gone = item("x", "pending");
    gone.deleted = 1;
    EXPECT_TRUE(wait(_todos->upsertTaskItemFromRemote(gone)));
    EXPECT_EQ(wait(_todos->findTaskItemByIdIncludingDeleted("x"))->deleted, 1);

    auto local = topic("t", 100);
    local.deleted = 1;
    wait(_todos->saveTopic(local));
    auto incoming = topic("t", 200);
    incoming.title = "newer";
    EXPECT_TRUE(wait(_todos->upsertTopicFromRemote(incoming)));
    auto back = *wait(_todos->findTopicByIdIncludingDeleted("t"));
    EXPECT_EQ(back.title, "newer");
    EXPECT_EQ(back.deleted, 1);
    EXPECT_FALSE(wait(_todos->upsertTopicFromRemote(topic("t", 200))));

    wait(_specs->save(spec("s", 200)));
    auto older = spec("s", 100);
    older.deleted = 1;
    older.title = "old";
    EXPECT_TRUE(wait(_specs->upsertFromRemote(older)));
    const auto s = *wait(_specs->findByIdIncludingDeleted("s"));
    EXPECT_EQ(s.deleted, 1);
    EXPECT_EQ(s.title, "S");
    EXPECT_EQ(wait(_specs->upsertAllFromRemote({spec("s", 200), spec("n", 1)})), 1);
}

TEST_F(TodoSpecStoreTest, ReorderSharesOneTimeAndRollsBackOnFailure)
{
    for (const char *id : {"a", "b", "c"})
        wait(_todos->saveTopic(topic(id)));
    wait(_todos->reorderTopics({"c", "a", "b"}));
    const auto all = wait(_todos->findAllTopics("E"));
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0].id, "c");
    EXPECT_EQ(all[2].id, "b");
    for (const auto &t : all)
        EXPECT_EQ(t.updateTime, _clock.nowMs());

    auto trap = [](SQLite::Database &db) {
        db.exec("CREATE TRIGGER refuse BEFORE UPDATE ON todo_topics WHEN NEW.id = 'b' "
                "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    };
    wait(_db->db().run(std::move(trap)));
    EXPECT_ANY_THROW(wait(_todos->reorderTopics({"a", "b", "c"})));
    EXPECT_EQ(wait(_todos->findAllTopics("E"))[0].id, "c"); // a kept its place: rolled back
}

TEST_F(TodoSpecStoreTest, CountsStartFromTheKnownStatuses)
{
    using P = QPair<QString, qint64>;
    EXPECT_EQ(wait(_todos->countTopicsByStatus("E")),
              (store_helpers::StatusCounts{P{"pending", 0}, P{"in_progress", 0}, P{"completed", 0}}));
    auto s = spec("a");
    s.status = "review";
    wait(_specs->save(s));
    wait(_specs->save(spec("b")));
    EXPECT_EQ(wait(_specs->countByStatus("E")),
              (store_helpers::StatusCounts{P{"draft", 0}, P{"pending", 1}, P{"in_progress", 0}, P{"completed", 0},
                                           P{"review", 1}}));
}

TEST_F(TodoSpecStoreTest, ContentUpdatesAndCompletedClearing)
{
    wait(_todos->saveTopic(topic("t")));
    _clock.advanceMs(1000);
    wait(_todos->updateTopicContent("t", std::nullopt, std::nullopt));
    EXPECT_EQ(wait(_todos->findTopicByIdIncludingDeleted("t"))->updateTime, 100);
    wait(_todos->saveTaskItem(item("i", "pending")));
    wait(_todos->updateTaskItemStatus("i", "completed"));
    wait(_todos->updateTaskItemStatus("i", "pending"));
    EXPECT_FALSE(wait(_todos->findTaskItemById("i"))->completedAt);

    wait(_todos->updateTopicStatus("t", "completed"));
    wait(_todos->softDeleteTopic("t"));
    EXPECT_FALSE(wait(_todos->findTaskItemById("i")));
    wait(_todos->deleteCompletedTopics("E"));
    EXPECT_FALSE(wait(_todos->findTopicByIdIncludingDeleted("t")));
    EXPECT_FALSE(wait(_todos->findTaskItemByIdIncludingDeleted("i")));

    auto s = spec("s");
    s.content = "keep";
    wait(_specs->save(s));
    wait(_specs->updateContent("s", std::nullopt, QString("new title")));
    EXPECT_EQ(wait(_specs->findByIdIncludingDeleted("s"))->content, "keep");
    for (int i = 0; i < 7; ++i) {
        auto done = spec(QString("c%1").arg(i), 1000 + i);
        done.status = "completed";
        wait(_specs->save(done));
    }
    const auto recent = wait(_specs->findCompletedByEmployee("E", 5));
    ASSERT_EQ(recent.size(), 5);
    EXPECT_EQ(recent.first().id, "c6");
    EXPECT_EQ(wait(_specs->findActiveByEmployee("E")).size(), 1);
}

TEST_F(TodoSpecStoreTest, MapDefaultsAndCompletedAtZero)
{
    const auto t = TodoTopicEntity::fromMap(base::Json{{"id", "t"}, {"employeeId", "E"}, {"title", "T"}, {"completedAt", 0}});
    EXPECT_FALSE(t.completedAt);
    EXPECT_EQ(t.description, "");
    const auto s = spec("s");
    EXPECT_EQ(s.priority, "medium");
    EXPECT_EQ(s.status, "pending");
    EXPECT_EQ(SpecItemEntity::fromMap(s.toMap()), s);
    EXPECT_ANY_THROW(TodoTopicEntity::fromMap(base::Json{{"id", "t"}, {"employeeId", "E"}}));
}

TEST_F(TodoSpecStoreTest, IdsMadeInOneMillisecondStayDistinct)
{
    QSet<QString> ids;
    for (int i = 0; i < 50; ++i) {
        const QString id = SpecStore::newId();
        EXPECT_TRUE(id.startsWith(QStringLiteral("spec_%1_").arg(_clock.nowMs()))) << id.toStdString();
        ids.insert(id);
        auto s = spec(id);
        wait(_specs->save(s));
    }
    EXPECT_EQ(ids.size(), 50);
    EXPECT_EQ(wait(_specs->findActiveByEmployee("E")).size(), 50);
}

} // namespace
} // namespace agent::test
