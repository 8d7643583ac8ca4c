#include "agent/src/agent/tool/builtin/spec_manage_tool.h"
#include "agent/src/agent/tool/builtin/todo_manage_tool.h"
#include "agent/src/persistence/state_error.h"
#include "agent/src/persistence/stores/spec_store.h"
#include "agent/src/persistence/stores/todo_store.h"
#include "agent/tests/agent_test_support.h"
#include "base/text_bound.h"

#include "base/testing/wait.h"

#include <QRegularExpression>

namespace agent::test {
namespace {

using base::test::wait;

QString idIn(const QString &text)
{
    return QRegularExpression(QStringLiteral("\\[([^\\]]+)\\]")).match(text).captured(1);
}

// One call of a tool's emitEvent callback, kept in the order of emission.
struct Event
{
    QString kind;
    base::Json data;
};

// Owns the stores and both tools for one test. The callbacks hold raw pointers to the stores and
// to the fixture, so the stores are declared before the tools and are destroyed after them.
class DataToolsTest : public AgentDbTest
{
protected:
    void SetUp() override
    {
        AgentDbTest::SetUp();
        db = &initManager(QStringLiteral("D"));
        todos = std::make_unique<TodoStore>(*db);
        specs = std::make_unique<SpecStore>(*db);
        bindTodo();
        bindSpec();
    }

    // The operations as the agent binds them over its stores.
    void bindTodo()
    {
        const TodoStore *s = todos.get();
        todo.employeeId = QStringLiteral("E");
        todo.getCurrentTopics = [s](QString e) { return s->findCurrentTopics(e); };
        todo.getPendingTopics = [s](QString e) { return s->findPendingTopics(e); };
        todo.getCompletedTopics = [s](QString e, int limit) { return s->findCompletedTopics(e, limit); };
        todo.saveTopic = [s](TodoTopicEntity t) { return s->saveTopic(t); };
        todo.updateTopicContent = [s](QString id, std::optional<QString> title, std::optional<QString> d) {
            return s->updateTopicContent(id, title, d);
        };
        todo.deleteTopic = [s](QString id) { return s->softDeleteTopic(id); };
        todo.deleteCompletedTopics = [s](QString e) { return s->deleteCompletedTopics(e); };
        // The store returns a plain list and the tool expects an optional one, so this has to be a
        // coroutine that awaits and rewraps the result instead of passing the store's task on.
        todo.getTaskItemsByTopic = [s](QString id) -> QCoro::Task<std::optional<TodoManageTool::Items>> {
            co_return co_await s->findTaskItemsByTopic(id);
        };
        todo.saveTaskItem = [s](TodoTaskItemEntity i) { return s->saveTaskItem(i); };
        // The tool passes title before content, but the store takes content before title. Both are
        // optional strings, so a swapped order would compile and write each text into the other's
        // field.
        todo.updateTaskItemContent = [s](QString id, std::optional<QString> title, std::optional<QString> content) {
            return s->updateTaskItemContent(id, content, title);
        };
        // A topic's status is derived from its items, so each item change must be followed by a
        // recalculation of the topic. The tool passes only the item id, hence the lookup for the
        // topic id; if no item is found, no topic is recalculated.
        todo.updateTaskItemStatus = [s](QString id, QString status) -> QCoro::Task<void> {
            co_await s->updateTaskItemStatus(id, status);
            if (const auto item = co_await s->findTaskItemById(id))
                co_await s->recalculateTopicStatus(item->topicId);
        };
        todo.deleteTaskItem = [s](QString id) -> QCoro::Task<void> {
            // The item is read before it is deleted, because its topic id is needed afterwards and
            // should not depend on whether the lookup still returns a deleted row.
            const auto item = co_await s->findTaskItemById(id);
            co_await s->softDeleteTaskItem(id);
            if (item)
                co_await s->recalculateTopicStatus(item->topicId);
        };
        todo.recalculateTopicStatus = [s](QString id) { return s->recalculateTopicStatus(id); };
        // The lookups that include deleted rows let the tool see a deleted topic or an item of
        // another employee and judge it itself. The "gone" and "theirs" cases below go through
        // this path.
        todo.findTopic = [s](QString id) { return s->findTopicByIdIncludingDeleted(id); };
        todo.findTaskItem = [s](QString id) { return s->findTaskItemByIdIncludingDeleted(id); };
        todo.emitEvent = [this](QString kind, base::Json data) { events << Event{kind, data}; };
    }

    void bindSpec()
    {
        const SpecStore *s = specs.get();
        spec.employeeId = QStringLiteral("E");
        spec.getActiveSpecs = [s](QString e) { return s->findActiveByEmployee(e); };
        spec.getCompletedSpecs = [s](QString e, int limit) { return s->findCompletedByEmployee(e, limit); };
        spec.saveSpec = [s](SpecItemEntity i) { return s->save(i); };
        spec.updateSpecStatus = [s](QString id, QString status) { return s->updateStatus(id, status); };
        // As with task items, the store takes content before title, the reverse of the callback's
        // order.
        spec.updateSpecContent = [s](QString id, std::optional<QString> title, std::optional<QString> content) {
            return s->updateContent(id, content, title);
        };
        spec.deleteSpec = [s](QString id) { return s->softDelete(id); };
        spec.clearCompletedSpecs = [s](QString e) { return s->deleteCompletedByEmployee(e); };
        spec.emitEvent = [this](QString kind, base::Json data) { events << Event{kind, data}; };
    }

    // Blocks until the tool's coroutine has finished. An exception thrown inside it comes out of
    // this call, which the EXPECT_THROW checks depend on.
    tool::ToolResult run(AgentTool &t, base::Json args) { return wait(t.execute(std::move(args))); }
    // For steps that must succeed: an error result fails the test and prints the tool's answer. It
    // uses EXPECT because ASSERT cannot be used in a function that returns a value, so the test
    // goes on with the error text as the result.
    QString ok(AgentTool &t, base::Json args)
    {
        const auto r = run(t, std::move(args));
        EXPECT_FALSE(r.isError) << r.content.toStdString();
        return r.content;
    }

    // Not owned here; it points at the manager that initManager returned by reference.
    DatabaseManager *db = nullptr;
    std::unique_ptr<TodoStore> todos;
    std::unique_ptr<SpecStore> specs;
    TodoManageTool todo;
    SpecManageTool spec;
    QList<Event> events;
};

// JSON argument text and the exact error the tool must answer with. Both point at string literals,
// so copying a case is cheap and leaves nothing dangling.
struct ErrorCase
{
    const char *args;
    const char *error;
};

// Beside the employee's topic "t" and its item "k": another employee's topic
// and item, and a deleted topic.
class TodoStoredIdsTest : public DataToolsTest
{
protected:
    void SetUp() override
    {
        DataToolsTest::SetUp();
        // Only the first entry spells out std::tuple; the element type is deduced from it and the
        // later braces convert to it. The rows go straight to the store, not through the tool,
        // which allows fixed ids, a foreign employee and a deleted topic, and leaves the event
        // list empty.
        for (const auto &[id, employee, deleted] : {std::tuple{"t", "E", 0}, {"theirs", "F", 0}, {"gone", "E", 1}}) {
            TodoTopicEntity topic;
            topic.id = QString::fromLatin1(id);
            topic.employeeId = QString::fromLatin1(employee);
            topic.title = topic.id;
            topic.deleted = deleted;
            wait(todos->saveTopic(topic));
        }
        // Items are saved after the topics so that each topicId names a stored row. The foreign
        // item hangs under the foreign topic, so both its own employee and its topic's employee
        // differ from "E".
        for (const auto &[id, employee, topic] : {std::tuple{"k", "E", "t"}, {"their-k", "F", "theirs"}}) {
            TodoTaskItemEntity item;
            item.id = QString::fromLatin1(id);
            item.employeeId = QString::fromLatin1(employee);
            item.topicId = QString::fromLatin1(topic);
            item.title = item.id;
            wait(todos->saveTaskItem(item));
        }
    }
};

// Builds on the stored ids so that cases naming "t" or "k" refer to real rows. Their errors then
// come from the missing or invalid field, not from an unknown id.
class TodoErrorTest : public TodoStoredIdsTest, public ::testing::WithParamInterface<ErrorCase>
{
};

TEST_P(TodoErrorTest, AnswersWithTheErrorText)
{
    const auto r = run(todo, base::Json::parse(GetParam().args));
    EXPECT_TRUE(r.isError);
    EXPECT_EQ(r.content, QString::fromUtf8(GetParam().error));
}

INSTANTIATE_TEST_SUITE_P(
    Actions, TodoErrorTest,
    ::testing::Values(
        ErrorCase{R"({})", "action is required"}, ErrorCase{R"({"action":""})", "action is required"},
        ErrorCase{R"({"action":"Add","title":"x"})",
                  "Unknown action: Add. Use add, add_task, list, update, update_task, remove, remove_task, or clear."},
        ErrorCase{R"({"action":"add"})", "title is required for add action"},
        ErrorCase{R"({"action":"add_task","task_title":"x"})", "topic_id is required for add_task action"},
        ErrorCase{R"({"action":"add_task","topic_id":"t"})", "task_title is required for add_task action"},
        ErrorCase{R"({"action":"update","title":"x"})", "id is required for update action"},
        ErrorCase{R"({"action":"update","id":"t","title":""})",
                  "At least one of title or content is required for update action"},
        ErrorCase{R"({"action":"update_task","status":"done"})", "task_id is required for update_task action"},
        ErrorCase{R"({"action":"update_task","task_id":"k"})",
                  "At least one of status, task_title, or task_content is required for update_task action"},
        ErrorCase{R"({"action":"update_task","task_id":"k","status":"done"})",
                  "Invalid status: done. Use pending, in_progress, or completed."},
        ErrorCase{R"({"action":"remove"})", "id is required for remove action"},
        ErrorCase{R"({"action":"remove_task"})", "task_id is required for remove_task action"}));

// The flag topic picks which of the two not-found messages is expected: true for a topic id, false
// for a task id. The member id is the one the message must name and repeats the id inside args.
struct UnknownIdCase
{
    const char *args;
    bool topic;
    const char *id;
};

// GoogleTest finds this by argument-dependent lookup and prints the JSON as the parameter. Without
// it a failure would show the raw bytes of the struct.
void PrintTo(const UnknownIdCase &c, std::ostream *os)
{
    *os << c.args;
}

class TodoUnknownIdTest : public TodoStoredIdsTest, public ::testing::WithParamInterface<UnknownIdCase>
{
};

// An id that names no topic or item of the employee is an error the model can
// correct, and neither the store nor the event stream hears of it.
TEST_P(TodoUnknownIdTest, IsAnsweredAsAnErrorAndWritesNothing)
{
    const UnknownIdCase &c = GetParam();
    // Renders the stored rows as strings so that two states can be compared with one check. It
    // covers the three seeded topics, deleted one included, with their items.
    auto snapshot = [&] {
        QStringList rows;
        for (const QString &topic : {QStringLiteral("t"), QStringLiteral("theirs"), QStringLiteral("gone")}) {
            // The dereference relies on SetUp having stored all three topics; each lookup must
            // return a value.
            const auto t = *wait(todos->findTopicByIdIncludingDeleted(topic));
            rows << t.id + u'|' + t.title + u'|' + t.status + u'|' + QString::number(t.deleted);
            for (const auto &item : wait(todos->findTaskItemsByTopic(topic)))
                rows << item.id + u'|' + item.title + u'|' + item.status;
        }
        // Counts the items filed under the id of the case itself. An add_task that stored its item
        // under an id without a topic would not show in the three seeded topics, but would raise
        // this count from 0 to 1.
        rows << QString::number(wait(todos->findTaskItemsByTopic(QString::fromLatin1(c.id))).size());
        return rows;
    };
    const QStringList before = snapshot();
    const auto r = run(todo, base::Json::parse(c.args));
    EXPECT_TRUE(r.isError);
    const QString id = QString::fromLatin1(c.id);
    // The expected text comes from the tool's own functions, so the test fixes which message and
    // which id are used, not the wording.
    EXPECT_EQ(r.content, c.topic ? TodoManageTool::topicNotFound(id) : TodoManageTool::taskNotFound(id));
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(events.isEmpty());
}

// The ids fail for different reasons: some match no row, "theirs" and "their-k" belong to employee
// "F", and "gone" is deleted. All of them get the same kind of answer, so the model cannot tell a
// foreign id from an absent one.
INSTANTIATE_TEST_SUITE_P(
    Actions, TodoUnknownIdTest,
    ::testing::Values(
        // The topic id without its "topic_" prefix, as a model wrote it.
        UnknownIdCase{R"({"action":"add_task","topic_id":"02b3c4d5-0000-4000-8000-000000000001","task_title":"x"})",
                      true, "02b3c4d5-0000-4000-8000-000000000001"},
        UnknownIdCase{R"({"action":"add_task","topic_id":"theirs","task_title":"x"})", true, "theirs"},
        UnknownIdCase{R"({"action":"add_task","topic_id":"gone","task_title":"x"})", true, "gone"},
        UnknownIdCase{R"({"action":"update","id":"nope","title":"x"})", true, "nope"},
        UnknownIdCase{R"({"action":"remove","id":"theirs"})", true, "theirs"},
        UnknownIdCase{R"({"action":"update_task","task_id":"9f8e7d6c","status":"in_progress"})", false, "9f8e7d6c"},
        UnknownIdCase{R"({"action":"update_task","task_id":"their-k","task_title":"x"})", false, "their-k"},
        UnknownIdCase{R"({"action":"remove_task","task_id":"nope"})", false, "nope"}));

// The checks run in a fixed order: the employee id first, then the operations the action needs.
// Listing and clearing without their operations each have a text of their own.
TEST_F(DataToolsTest, TodoToolWithoutItsFieldsSaysSo)
{
    TodoManageTool bare;
    EXPECT_EQ(run(bare, {{"action", "list"}}).content, QStringLiteral("Todo tool not initialized"));
    bare.employeeId = QStringLiteral("E");
    EXPECT_EQ(run(bare, {{"action", "list"}}).content, QStringLiteral("Todo list is not available"));
    EXPECT_EQ(run(bare, {{"action", "clear"}}).content, QStringLiteral("Todo operations not available"));
    // Writes whose operation is missing are skipped, not failed.
    EXPECT_FALSE(run(bare, {{"action", "add"}, {"title", "x"}}).isError);
    // A value of the wrong JSON type leaves execute as an exception, not as an error result, even
    // when no operation is bound.
    EXPECT_THROW(run(bare, {{"action", "add"}, {"title", 5}}), TypeError);
}

// Follows one topic from pending to in progress to completed and back to pending. No step sets the
// topic's status directly; it moves because the item callbacks recalculate it.
TEST_F(DataToolsTest, TopicStatusFollowsItsItemsThroughTheLists)
{
    const QString added = ok(todo, {{"action", "add"}, {"title", "发布"}, {"content", "版本 2"}});
    const QString topic = idIn(added);
    EXPECT_TRUE(topic.startsWith(QStringLiteral("topic_")));
    EXPECT_EQ(added, QStringLiteral("Todo topic added: [") + topic + QStringLiteral("] 发布"));
    // A new topic is pending, and a list without a scope shows current topics only, so the answer
    // is empty although a topic exists.
    EXPECT_EQ(ok(todo, {{"action", "list"}}), QStringLiteral("Todo list is empty."));

    const QString a = idIn(ok(todo, {{"action", "add_task"},
                                     {"topic_id", topic.toStdString()},
                                     {"task_title", "构建"},
                                     {"task_content", "cmake"}}));
    const QString b = idIn(
        ok(todo, {{"action", "add_task"}, {"topic_id", topic.toStdString()}, {"task_title", "测试"}}));
    EXPECT_TRUE(a.startsWith(QStringLiteral("task_")));
    // The form of arg that takes several strings replaces all placeholders in one pass, so text
    // inside an id cannot be mistaken for a placeholder.
    EXPECT_EQ(ok(todo, {{"action", "list"}, {"scope", "pending"}}),
              QStringLiteral("## Pending Todos (1 topics)\n\n    **[%1] 发布**\n   版本 2\n   [ ] [%2] 构建\n      "
                             "cmake\n   [ ] [%3] 测试")
                  .arg(topic, a, b));

    // Starting one of the two items moves the whole topic out of the pending list and into the
    // current one, where the marker changes from "[ ]" to "[~]" for that item alone.
    ok(todo, {{"action", "update_task"}, {"task_id", a.toStdString()}, {"status", "in_progress"}});
    EXPECT_EQ(ok(todo, {{"action", "list"}, {"scope", "pending"}}), QStringLiteral("Todo list is empty."));
    EXPECT_EQ(ok(todo, {{"action", "list"}}), QStringLiteral("## Current Todos (1 topics)\n\n>>> **[%1] 发布**\n   "
                                                             "版本 2\n   [~] [%2] 构建\n      cmake\n   [ ] [%3] 测试")
                                                  .arg(topic, a, b));

    // With both items completed the topic becomes completed and receives a completion time. The
    // "all" scope then prints only the completed group, since groups without topics get no
    // heading.
    ok(todo, {{"action", "update_task"}, {"task_id", a.toStdString()}, {"status", "completed"}});
    ok(todo, {{"action", "update_task"}, {"task_id", b.toStdString()}, {"status", "completed"}});
    const auto done = wait(todos->findTopicByIdIncludingDeleted(topic));
    ASSERT_TRUE(done);
    EXPECT_EQ(done->status, QStringLiteral("completed"));
    EXPECT_TRUE(done->completedAt);
    EXPECT_EQ(ok(todo, {{"action", "list"}, {"scope", "all"}}),
              QStringLiteral("## All Todos (1 topics)\n\n### Completed (1)\n  - [%1] 发布").arg(topic));

    // A new pending item reopens a completed topic.
    ok(todo, {{"action", "add_task"}, {"topic_id", topic.toStdString()}, {"task_title", "补丁"}});
    EXPECT_EQ(wait(todos->findTopicByIdIncludingDeleted(topic))->status, QStringLiteral("pending"));
    // The reopened topic is pending at this point, yet an unknown scope still answers with the
    // empty-list text and no error.
    EXPECT_EQ(ok(todo, {{"action", "list"}, {"scope", "elsewhere"}}), QStringLiteral("Todo list is empty."));
}

// The answer lists each field that was sent, and the rows read back must agree with it, including
// after a call that ends in an error.
TEST_F(DataToolsTest, TodoUpdatesWriteWhatTheyReport)
{
    const QString topic = idIn(ok(todo, {{"action", "add"}, {"title", "T"}}));
    // The empty title is accepted here because content comes with it. The argument "content" lands
    // in the topic's description.
    EXPECT_EQ(ok(todo, {{"action", "update"}, {"id", topic.toStdString()}, {"title", ""}, {"content", "新描述"}}),
              QStringLiteral("Todo topic updated: [%1] title= description updated").arg(topic));
    auto stored = *wait(todos->findTopicByIdIncludingDeleted(topic));
    // Qt treats a null and an empty string as equal, so this holds whichever of the two the store
    // returns.
    EXPECT_EQ(stored.title, QString());
    EXPECT_EQ(stored.description, QStringLiteral("新描述"));

    const QString item = idIn(
        ok(todo, {{"action", "add_task"}, {"topic_id", topic.toStdString()}, {"task_title", "旧"}}));
    const auto bad = run(
        todo, {{"action", "update_task"}, {"task_id", item.toStdString()}, {"task_title", "新"}, {"status", "done"}});
    EXPECT_TRUE(bad.isError);
    EXPECT_EQ(wait(todos->findTaskItemById(item))->title, QStringLiteral("新")); // written before the status check
    EXPECT_EQ(ok(todo, {{"action", "update_task"},
                        {"task_id", item.toStdString()},
                        {"status", "pending"},
                        {"task_title", "X"},
                        {"task_content", "Y"}}),
              QStringLiteral("Task updated: [%1] status=pending title=X content updated").arg(item));

    // Drops the events of the setup steps so that the two removals below sit at index 0 and 1.
    events.clear();
    EXPECT_EQ(ok(todo, {{"action", "remove_task"}, {"task_id", item.toStdString()}}),
              QStringLiteral("Task removed: [%1]").arg(item));
    EXPECT_EQ(ok(todo, {{"action", "remove"}, {"id", topic.toStdString()}}),
              QStringLiteral("Todo topic removed: [%1]").arg(topic));
    EXPECT_EQ(wait(todos->findTopicByIdIncludingDeleted(topic))->deleted, 1); // soft delete only
    // ASSERT, because the next lines index into the list. Exactly two events also means that
    // recalculating the topic after remove_task emits nothing of its own.
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].kind, QStringLiteral("todoTaskItemChanged"));
    EXPECT_EQ(events[0].data, base::Json({{"action", "removed"}, {"taskId", item.toStdString()}}));
    EXPECT_EQ(events[1].kind, QStringLiteral("todoTopicChanged"));
}

// Unlike remove, clear erases the rows: even the lookups that include deleted rows find neither
// the topic nor its item. The topic qualifies because completing its sole item completed it.
TEST_F(DataToolsTest, ClearDeletesCompletedTopicsForGood)
{
    const QString topic = idIn(ok(todo, {{"action", "add"}, {"title", "T"}}));
    const QString item = idIn(
        ok(todo, {{"action", "add_task"}, {"topic_id", topic.toStdString()}, {"task_title", "i"}}));
    ok(todo, {{"action", "update_task"}, {"task_id", item.toStdString()}, {"status", "completed"}});
    EXPECT_EQ(ok(todo, {{"action", "clear"}}), QStringLiteral("All completed topics cleared."));
    EXPECT_FALSE(wait(todos->findTopicByIdIncludingDeleted(topic)));
    EXPECT_FALSE(wait(todos->findTaskItemByIdIncludingDeleted(item)));
    EXPECT_EQ(events.last().data, base::Json({{"action", "cleared"}}));
}

// Nothing is seeded here, so the id "s" in the cases names no spec. The field and status errors
// are still the ones reported.
class SpecErrorTest : public DataToolsTest, public ::testing::WithParamInterface<ErrorCase>
{
};

TEST_P(SpecErrorTest, AnswersWithTheErrorText)
{
    const auto r = run(spec, base::Json::parse(GetParam().args));
    EXPECT_TRUE(r.isError);
    EXPECT_EQ(r.content, QString::fromUtf8(GetParam().error));
}

INSTANTIATE_TEST_SUITE_P(
    Actions, SpecErrorTest,
    ::testing::Values(ErrorCase{R"({})", "action is required"},
                      ErrorCase{R"({"action":"add_task"})",
                                "Unknown action: add_task. Use add, list, update, remove, or clear."},
                      ErrorCase{R"({"action":"add","title":""})", "title is required for add action"},
                      ErrorCase{R"({"action":"update"})", "id is required for update action"},
                      ErrorCase{R"({"action":"update","id":"s"})",
                                "At least one of status, title, or content is required for update action"},
                      ErrorCase{R"({"action":"update","id":"s","status":"done","title":"x"})",
                                "Invalid status: done. Use draft, pending, in_progress, or completed."},
                      ErrorCase{R"({"action":"remove"})", "id is required for remove action"}));

// The three specs end up as a pending, b in progress and c draft. The list orders the groups by
// status, not by creation, so b comes first although it was added second.
TEST_F(DataToolsTest, SpecListGroupsByStatusAndShowsPriority)
{
    const QString a = idIn(ok(spec, {{"action", "add"}, {"title", "登录"}}));
    const QString b = idIn(ok(spec, {{"action", "add"}, {"title", "同步"}, {"priority", "high"}, {"tags", "a,b"}}));
    const QString c = idIn(ok(spec, {{"action", "add"}, {"title", "导出"}, {"priority", "urgent"}}));
    EXPECT_NE(a, b); // same millisecond under the pinned clock, still distinct ids
    EXPECT_TRUE(a.startsWith(QStringLiteral("spec_")));
    // A spec added without a priority is stored as medium, and the list prints no mark for medium;
    // "high" and "urgent" appear in brackets after the title.
    EXPECT_EQ(wait(specs->findByIdIncludingDeleted(a))->priority, QStringLiteral("medium"));
    ok(spec, {{"action", "update"}, {"id", b.toStdString()}, {"status", "in_progress"}});
    ok(spec, {{"action", "update"}, {"id", c.toStdString()}, {"status", "draft"}});
    EXPECT_EQ(ok(spec, {{"action", "list"}}),
              QStringLiteral(
                  "## Spec List (3 items)\n\n### In Progress\n  - [%2] 同步 [high]\n\n### Pending\n  - [%1] 登录\n\n"
                  "### Draft\n  - [%3] 导出 [urgent]")
                  .arg(a, b, c));

    // The bad status writes nothing, not even the title.
    EXPECT_TRUE(run(spec, {{"action", "update"}, {"id", a.toStdString()}, {"status", "done"}, {"title", "X"}}).isError);
    EXPECT_EQ(wait(specs->findByIdIncludingDeleted(a))->title, QStringLiteral("登录"));
    EXPECT_EQ(ok(spec, {{"action", "update"}, {"id", a.toStdString()}, {"status", "completed"}, {"title", "登录页"}}),
              QStringLiteral("Spec updated: [%1] status=completed title=登录页").arg(a));
    EXPECT_EQ(ok(spec, {{"action", "list"}, {"scope", "completed"}}),
              QStringLiteral("## Spec List (1 items)\n\n### Completed (1)\n  - [%1] 登录页").arg(a));
    EXPECT_EQ(events.last().kind, QStringLiteral("specChanged"));
    // The event carries the new status but not the title, although the same call changed both.
    EXPECT_EQ(events.last().data,
              base::Json({{"action", "updated"}, {"specId", a.toStdString()}, {"status", "completed"}}));

    EXPECT_EQ(ok(spec, {{"action", "remove"}, {"id", b.toStdString()}}), QStringLiteral("Spec removed: [%1]").arg(b));
    // A removed spec stays in the store with its deleted flag set, whereas the clear below erases
    // the completed spec entirely.
    EXPECT_EQ(wait(specs->findByIdIncludingDeleted(b))->deleted, 1);
    EXPECT_EQ(ok(spec, {{"action", "clear"}}), QStringLiteral("All completed spec items cleared."));
    EXPECT_FALSE(wait(specs->findByIdIncludingDeleted(a)));
    // The draft c is still stored and the default list would show it, so an unknown scope does not
    // fall back to the default.
    EXPECT_EQ(ok(spec, {{"action", "list"}, {"scope", "nope"}}), QStringLiteral("Spec list is empty."));
}

// A spec past the text bound the app's note writers hold is refused and stores nothing.
TEST_F(DataToolsTest, ASpecPastTheTextBoundIsRefused)
{
    // The content alone is exactly as long as the bound. The action, the title and the JSON around
    // them take the whole argument object past it.
    const std::string past(base::kDefaultTextBoundBytes, 'a');
    const auto r = run(spec, {{"action", "add"}, {"title", "大"}, {"content", past}});
    EXPECT_TRUE(r.isError);
    // Only the first 80 characters go into the failure message, in case the answer contains the
    // oversized text.
    EXPECT_TRUE(r.content.startsWith(QStringLiteral("Arguments too large: "))) << r.content.left(80).toStdString();
    EXPECT_EQ(ok(spec, {{"action", "list"}}), QStringLiteral("Spec list is empty."));
}

// Stores 60 completed specs with rising update times, s00 at 1000 up to s59 at 1059. The newest 50
// are listed, s59 first down to s10, so s09 is the first one cut off.
TEST_F(DataToolsTest, SpecAllListsAtMostFiftyCompleted)
{
    for (int i = 0; i < 60; ++i) {
        SpecItemEntity item;
        // Pads the number to two digits, so 7 gives "s07". With equal lengths, "[s09]" cannot be
        // confused with another id.
        item.id = QStringLiteral("s%1").arg(i, 2, 10, QLatin1Char('0'));
        item.employeeId = QStringLiteral("E");
        item.title = item.id;
        item.status = QStringLiteral("completed");
        item.updateTime = 1000 + i;
        // Goes straight to the store, so the test can choose the id, status and update time
        // itself.
        wait(specs->save(item));
    }
    ok(spec, {{"action", "add"}, {"title", "open"}});
    const QString text = ok(spec, {{"action", "list"}, {"scope", "all"}});
    // The heading counts the listed items, not the stored ones: 50 completed plus the open one
    // make 51.
    EXPECT_TRUE(text.startsWith(QStringLiteral("## Spec List (51 items)")));
    EXPECT_TRUE(text.contains(QStringLiteral("### Completed (50)\n  - [s59] s59")));
    EXPECT_FALSE(text.contains(QStringLiteral("[s09]")));
}

} // namespace
} // namespace agent::test
