/*
 * Drives the task tools by name through ChatFunctions::executeFunction and compares their JSON or
 * error text with what the task service has stored. The fixture resets the process-wide
 * permission, route history, context and tool registries around each test, registers the task
 * tools and writes permission rules that let them run. Calls share one test clock that moves
 * forward each time, which gives rows distinct times and makes newest-first results predictable.
 * Creating a task also opens its page, so later calls that ask for the current task depend on
 * which task was created or opened last.
 */
#include "app/tests/service/content/task/task_test_fixture.h"

#include "app/service/ai/chat_functions.h"
#include "app/service/ai/chat_service_impl.h"
#include "app/service/ai/context_service.h"
#include "app/service/ai/permission_service.h"
#include "app/service/ai/task_functions.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/service/space/space_config_service_impl.h"
#include "base/console.h"
#include "base/testing/wait.h"
#include "local_store/src/services/local_zolt_task_service.h"

using namespace tavrio;
using base::test::wait;

namespace {

// The task tools through the dispatcher, on a temporary space's own database.
class TaskFunctionsTest : public test::TaskServiceTest
{
protected:
    void SetUp() override
    {
        // The base runs first because the steps below use the space it provides. The singletons
        // are then reset before anything is registered or subscribed, as a later reset could wipe
        // that setup.
        TaskServiceTest::SetUp();
        PermissionService::resetForTesting();
        ChatFunctions::clearForTesting();
        GlobalRouteHistoryService::resetForTesting();
        ContextService::resetForTesting();
        wait(SpaceConfigService::instance().updateCurrentSpace(spaceId));
        // Nothing here should reach the user: an unexpected question is refused at once.
        PermissionService::instance().subscribe(
            [](std::shared_ptr<PermissionRequest> r) { PermissionService::instance().denyPermission(r->id); });
        TaskFunctions::registerTools();
        // The sink captures this, so TearDown has to replace it before the fixture is destroyed,
        // or a later console line would reach a dead object.
        base::setConsoleSinkForTesting([this](const QString &line) { consoleLines.append(line); });
        // Reading and writing are separate permissions, each with its own key. Both are opened
        // here; a test that wants a refusal overwrites one of them.
        for (const char *code : {"task_read", "task_write"})
            ConfigServiceImpl::instance().writeConfig(QStringLiteral("global_permission_%1_%2").arg(spaceId, code),
                                                      QStringLiteral(R"({"enabled":true,"rules":[{"pattern":".*"}]})"));
    }
    void TearDown() override
    {
        // Global state is emptied before the base tears down, so neither tools nor routes carry
        // over into the next test.
        ChatFunctions::clearForTesting();
        PermissionService::resetForTesting();
        GlobalRouteHistoryService::resetForTesting();
        ContextService::resetForTesting();
        base::setConsoleSinkForTesting({});
        TaskServiceTest::TearDown();
    }
    // The one-second step comes before the call, so two tasks created in a row never share a
    // creation time and their order in a search is settled. A test that compares exact times has
    // to allow for it.
    FunctionResult call(const QString &name, base::Json args, std::optional<QString> session = std::nullopt)
    {
        clock.advanceMs(1000);
        return wait(ChatFunctions::executeFunction(name, std::move(args), std::nullopt, session, spaceId));
    }
    // Uses EXPECT because a function that returns a value cannot use ASSERT. After a failure the
    // caller therefore goes on with whatever data came back, or with a null value.
    base::Json ok(const QString &name, base::Json args, std::optional<QString> session = std::nullopt)
    {
        const FunctionResult r = call(name, args, session);
        EXPECT_TRUE(r.isSuccess) << name.toStdString() << " " << args.dump() << " "
                                 << r.error.value_or(QString()).toStdString();
        return r.data.value_or(base::Json());
    }
    // Leaves the new task's page open, which matters to any following current_task call.
    QString newTask(base::Json args) { return base::fromStd(ok("create_task", args)["taskId"].get<std::string>()); }
    // parentNodeId is left out altogether when no parent is given, so root items are created the
    // way a model omitting the argument would do it.
    QString newItem(const QString &task, const QString &title, std::optional<QString> parent = std::nullopt)
    {
        base::Json args{{"taskId", base::toStd(task)}, {"title", base::toStd(title)}};
        if (parent)
            args["parentNodeId"] = base::toStd(*parent);
        return base::fromStd(ok("create_task_item", args)["taskItemId"].get<std::string>());
    }
    // Reads through the service rather than a tool, so checks see the stored row and need no
    // permission.
    std::optional<cloud_client::ZoltTask> stored(const QString &id) { return wait(service().queryTask(id)); }
    void openPage(const QString &location, std::optional<QVariantMap> params = std::nullopt)
    {
        GlobalRouteHistoryService::instance().push(nullptr, NavigationHelper::createPageItem(location, params));
    }
    QStringList consoleLines;
    // Rows from search_tasks name their title "name", while the item and tree rows use "title";
    // hence the key parameter.
    static QStringList titles(const base::Json &list, const char *key = "title")
    {
        QStringList out;
        for (const auto &row : list)
            out.append(base::fromStd(row[key].get<std::string>()));
        return out;
    }
};

} // namespace

TEST_F(TaskFunctionsTest, CreateStoresThePriorityTagsAndDueDateAndOpensTheTask)
{
    const QString plain = newTask({{"title", "写报告"}});
    auto task = stored(plain);
    ASSERT_TRUE(task);
    // Leaving the priority out stores 3, the same difficulty as "medium".
    EXPECT_EQ(task->difficulty, 3);
    EXPECT_EQ(task->urgency, false);
    EXPECT_EQ(task->importance, false);
    // Tags never given are null here, unlike tags cleared later, which are stored as an empty
    // string.
    EXPECT_FALSE(task->tags);
    EXPECT_FALSE(task->completeDate);
    EXPECT_FALSE(task->isCompleted);
    ASSERT_TRUE(GlobalRouteHistoryService::instance().current());
    EXPECT_EQ(GlobalRouteHistoryService::instance().current()->key, QStringLiteral("/task/detail/") + plain);

    const QString high = newTask({{"title", "急事"}, {"priority", "high"}, {"tags", {"a", "b"}},
                                  {"dueDate", "2024-03-11T08:00:00Z"}});
    task = stored(high);
    // "high" sets three fields at once: difficulty 5, urgency and importance.
    EXPECT_EQ(task->difficulty, 5);
    EXPECT_EQ(task->urgency, true);
    EXPECT_EQ(task->importance, true);
    // The tag list is stored as one comma-joined string and split again when current_task reports
    // it.
    EXPECT_EQ(task->tags, QStringLiteral("a,b"));
    // No id and no session are passed: the task is found through the page that its creation
    // opened. It reads as in_progress although no status was ever set, which follows from its high
    // priority.
    const base::Json current = ok("current_task", base::Json::object());
    EXPECT_EQ(current["status"], "in_progress");
    EXPECT_EQ(current["priority"], "high");
    // Stored times come back in local time; the instant is kept.
    EXPECT_EQ(base::DateTime::parse(base::fromStd(current["dueDate"].get<std::string>()))->ms(),
              base::DateTime::parse(QStringLiteral("2024-03-11T08:00:00Z"))->ms());
    EXPECT_EQ(current["tags"], base::Json({"a", "b"}));

    // A date that does not parse does not fail the call; the task is created without one. An
    // unknown priority likewise falls back to 3.
    EXPECT_FALSE(stored(newTask({{"title", "明天"}, {"dueDate", "tomorrow"}}))->completeDate);
    EXPECT_EQ(stored(newTask({{"title", "怪"}, {"priority", "urgent"}}))->difficulty, 3);
}

TEST_F(TaskFunctionsTest, UpdateTable)
{
    struct Case
    {
        const char *created; // priority at creation
        base::Json change;
        const char *status;  // full form in the result
        std::optional<int> difficulty;
    };
    // The first row lowers a high task to low: the difficulty drops from 5 to 1, yet the status
    // stays in_progress, so status does not follow from difficulty alone. An unknown priority
    // gives 3, and completing a task leaves its difficulty as it was.
    const Case cases[] = {
        {"high", {{"priority", "low"}}, "in_progress", 1},
        {"medium", {{"priority", "other"}}, "pending", 3},
        {"medium", {{"status", "completed"}}, "completed", 3},
        {"high", {{"status", "completed"}}, "completed", 5},
        {"medium", {{"title", "新"}, {"description", "说明"}}, "pending", 3},
    };
    for (const Case &c : cases) {
        // A fresh task for each case, so no change carries over into the next row.
        const QString id = newTask({{"title", "旧"}, {"priority", c.created}});
        base::Json args = c.change;
        args["taskId"] = base::toStd(id);
        const base::Json data = ok("update_task", args);
        EXPECT_EQ(data["status"], c.status) << args.dump();
        EXPECT_EQ(data["taskId"], base::toStd(id));
        EXPECT_EQ(stored(id)->difficulty, c.difficulty) << args.dump();
    }

    // A completed task leaves completion with any other status.
    const QString id = newTask({{"title", "完成"}, {"dueDate", "2024-03-11"}, {"tags", {"x"}}});
    ok("update_task", {{"taskId", base::toStd(id)}, {"status", "completed"}});
    EXPECT_TRUE(stored(id)->isCompleted);
    // "cancelled" is accepted but not stored as a state of its own: the task simply stops being
    // completed and reads as pending.
    EXPECT_EQ(ok("update_task", {{"taskId", base::toStd(id)}, {"status", "cancelled"}})["status"], "pending");
    EXPECT_FALSE(stored(id)->isCompleted);
    // Null leaves the due date, text that does not parse clears it.
    ok("update_task", {{"taskId", base::toStd(id)}, {"dueDate", nullptr}});
    EXPECT_TRUE(stored(id)->completeDate);
    // Both fields are cleared in one call, but differently: the due date becomes null, the tags an
    // empty string.
    ok("update_task", {{"taskId", base::toStd(id)}, {"dueDate", ""}, {"tags", base::Json::array()}});
    EXPECT_FALSE(stored(id)->completeDate);
    EXPECT_EQ(stored(id)->tags, QString());
    openPage(QStringLiteral("/task/detail/") + id);
    // Splitting the stored empty string gives one empty tag, so the list is [""] and not [].
    EXPECT_EQ(ok("current_task", base::Json::object())["tags"], base::Json({""}));
}

TEST_F(TaskFunctionsTest, RefusalsAndFailureTexts)
{
    const QString id = newTask({{"title", "甲"}});
    struct Case
    {
        const char *name;
        base::Json args;
        const char *error;
    };
    // The prefix of a message tells where it failed. A bad title (5) or taskId (7) is caught while
    // the permission key is read, giving the general text, whereas bad tags or a bad status get as
    // far as the tool and carry its own text. A missing taskId and an empty one also differ for
    // update_task: the first is refused as a parameter, the second is looked up and not found.
    const Case cases[] = {
        {"create_task", base::Json::object(), "title 参数不能为空"},
        {"create_task", {{"title", ""}}, "title 参数不能为空"},
        // The permission key is read from the title before the tool runs.
        {"create_task", {{"title", 5}}, "执行函数失败: 参数 title 不是文本"},
        {"create_task", {{"title", "乙"}, {"tags", "a,b"}}, "创建任务失败: 参数 tags 不是列表"},
        {"update_task", base::Json::object(), "taskId 参数不能为空"},
        {"update_task", {{"taskId", ""}}, "任务不存在"},
        {"update_task", {{"taskId", "no-such-task"}}, "任务不存在"},
        {"update_task", {{"taskId", base::toStd(id)}, {"status", 1}}, "更新任务失败: 参数 status 不是文本"},
        {"update_task", {{"taskId", 7}}, "执行函数失败: 参数 taskId 不是文本"},
        {"delete_task", base::Json::object(), "执行函数失败: 缺少参数 taskId"},
        {"search_tasks", {{"limit", "ten"}}, "执行函数失败: 参数 limit 不是数字"},
        {"search_tasks", {{"limit", 2.5}}, "执行函数失败: 参数 limit 不是整数"},
        {"query_task_tree", base::Json::object(), "taskId 参数不能为空"},
        {"query_task_tree", {{"taskId", "no-such-task"}}, "任务不存在"},
        {"create_task_item", {{"title", "项"}}, "taskId 参数不能为空"},
        {"create_task_item", {{"taskId", base::toStd(id)}}, "title 参数不能为空"},
        {"create_task_item", {{"taskId", base::toStd(id)}, {"title", "项"}, {"sortOrder", 1.5}},
         "创建任务项失败: 参数 sortOrder 不是整数"},
        {"update_task_item", base::Json::object(), "taskItemId 参数不能为空"},
        {"update_task_item", {{"taskItemId", "no-such-item"}}, "更新任务项失败: 任务项不存在"},
        {"delete_task_item", {{"taskItemId", ""}}, "taskItemId 参数不能为空"},
        {"search_task_items", {{"completed", "yes"}}, "搜索任务项失败: 参数 completed 不是布尔值"},
        {"current_task_item", base::Json::object(), "当前没有选中的任务项"},
    };
    for (const Case &c : cases) {
        const FunctionResult r = call(QString::fromLatin1(c.name), c.args);
        EXPECT_FALSE(r.isSuccess) << c.name << " " << c.args.dump();
        // Texts are compared in full, so rewording a message in a tool means changing this table
        // as well.
        EXPECT_EQ(r.error.value_or(QString()).toStdString(), c.error) << c.name << " " << c.args.dump();
        EXPECT_EQ(r.functionName, QString::fromLatin1(c.name));
    }
    // The failure inside the tool is also written to the console, with the same text that the
    // caller receives.
    EXPECT_TRUE(consoleLines.contains(QStringLiteral("搜索任务项失败: 参数 completed 不是布尔值")));

    // A refused write changes nothing.
    ConfigServiceImpl::instance().writeConfig(
        QStringLiteral("global_permission_%1_task_write").arg(spaceId),
        QStringLiteral(R"({"enabled":true,"rules":[{"pattern":"","isAllowed":false}]})"));
    // Lets the new rule take effect before the next call. It replaces only the task_write rule
    // from SetUp, so reading stays allowed.
    settle();
    EXPECT_EQ(call("delete_task", {{"taskId", base::toStd(id)}}).error,
              QStringLiteral("该权限在全局配置中已被禁用或拒绝"));
    EXPECT_EQ(call("update_task", {{"taskId", base::toStd(id)}, {"title", "改"}}).error,
              QStringLiteral("该权限在全局配置中已被禁用或拒绝"));
    // Both refused calls named this task, so its old name and its cleared deleted flag show that
    // neither reached storage.
    EXPECT_EQ(stored(id)->name, QStringLiteral("甲"));
    EXPECT_FALSE(stored(id)->deleted);
}

TEST_F(TaskFunctionsTest, SearchAndDelete)
{
    newTask({{"title", "苹果"}});
    newTask({{"title", "香蕉"}, {"description", "有苹果味"}});
    const QString done = newTask({{"title", "梨"}, {"priority", "low"}});
    ok("update_task", {{"taskId", base::toStd(done)}, {"status", "completed"}});
    // Nine fillers and the three tasks above make twelve, more than the ten that a search without
    // a limit returns.
    for (int i = 0; i < 9; ++i)
        newTask({{"title", base::toStd(QStringLiteral("填充%1").arg(i))}});
    struct Case
    {
        base::Json args;
        QStringList names;
    };
    // The keyword matches descriptions too, so 香蕉 is found by 苹果, and it comes first because it is
    // newer. A limit of 0 means no rows, not the default, and a limit of 2 keeps the two newest of
    // the nine matches.
    const Case cases[] = {
        {{{"keyword", "苹果"}}, {"香蕉", "苹果"}},
        {{{"keyword", "梨"}}, {"梨"}},
        {{{"limit", 0}}, {}},
        {{{"keyword", "填充"}, {"limit", 2}}, {"填充8", "填充7"}},
    };
    for (const Case &c : cases) {
        const base::Json data = ok("search_tasks", c.args);
        EXPECT_EQ(titles(data["tasks"], "name"), c.names) << c.args.dump();
        EXPECT_EQ(data["count"], c.names.size());
    }
    const base::Json pear = ok("search_tasks", {{"keyword", "梨"}})["tasks"][0];
    EXPECT_EQ(pear["status"], "completed");
    EXPECT_EQ(pear["priority"], "low");
    // A task created without a description reports an empty string, not null.
    EXPECT_EQ(pear["description"], "");
    // Uncompleted first, at most ten without a limit.
    const base::Json all = ok("search_tasks", base::Json::object());
    EXPECT_EQ(all["count"], 10);

    EXPECT_EQ(ok("delete_task", {{"taskId", base::toStd(done)}})["taskId"], base::toStd(done));
    EXPECT_EQ(ok("search_tasks", {{"keyword", "梨"}})["count"], 0);
    // Deleting an unknown id succeeds and echoes the id, whereas update_task refuses one.
    EXPECT_EQ(ok("delete_task", {{"taskId", "no-such-task"}})["taskId"], "no-such-task");
}

TEST_F(TaskFunctionsTest, CurrentTaskPrefersThePageThenTheSessionContext)
{
    const QString onPage = newTask({{"title", "页面"}});
    const QString inContext = newTask({{"title", "会话"}});
    const QString session = QStringLiteral("s1");
    // The session points to a different task than the page, so the title returned shows which
    // source was used.
    ContextService::instance().setContextForSession(session, ChatContext(ChatContextType::task, inContext));

    openPage(QStringLiteral("/task/detail/") + onPage);
    // Both sources name an existing task here, and the page wins.
    EXPECT_EQ(ok("current_task", base::Json::object(), session)["title"], "页面");
    // The params written by the detail page win over the key.
    openPage(QStringLiteral("/task/detail/gone"), QVariantMap{{"task_id", inContext}});
    // Called without a session, so 会话 can only have come from the task_id param, even though the
    // key ends in an id that does not exist.
    EXPECT_EQ(ok("current_task", base::Json::object())["title"], "会话");
    // A page task that is gone falls back to the session's context.
    openPage(QStringLiteral("/task/detail/gone"));
    EXPECT_EQ(ok("current_task", base::Json::object(), session)["taskId"], base::toStd(inContext));
    // The page is still the missing task and there is no session to fall back on, so nothing
    // counts as open.
    EXPECT_EQ(call("current_task", base::Json::object()).error, QStringLiteral("当前没有打开的任务"));

    // onPage is a real task id, but a context of type note is not read as a task.
    ContextService::instance().setContextForSession(QStringLiteral("s2"), ChatContext(ChatContextType::note, onPage));
    EXPECT_EQ(call("current_task", base::Json::object(), QStringLiteral("s2")).error,
              QStringLiteral("当前没有打开的任务"));
    ContextService::instance().setContextForSession(QStringLiteral("s3"), ChatContext(ChatContextType::task));
    // A task context without an id has its own error, distinct from one whose id finds nothing, as
    // the s4 case shows.
    EXPECT_EQ(call("current_task", base::Json::object(), QStringLiteral("s3")).error, QStringLiteral("任务ID不存在"));
    ContextService::instance().setContextForSession(QStringLiteral("s4"),
                                                    ChatContext(ChatContextType::task, QStringLiteral("gone")));
    EXPECT_EQ(call("current_task", base::Json::object(), QStringLiteral("s4")).error, QStringLiteral("任务不存在"));
}

TEST_F(TaskFunctionsTest, TreeKeepsOrderAndLeavesOutItemsWithoutAParent)
{
    const QString task = newTask({{"title", "树"}});
    const QString a = newItem(task, "A");
    const QString b = newItem(task, "B", a);
    newItem(task, "C", b);
    // Creation does not check the parent: the item is stored under an id that no item has.
    newItem(task, "孤", QStringLiteral("nobody"));
    newItem(task, "A2");

    base::Json data = ok("query_task_tree", {{"taskId", base::toStd(task)}});
    EXPECT_EQ(data["task"], base::Json({{"taskId", base::toStd(task)}, {"title", "树"}, {"description", ""},
                                        {"status", "pending"}}));
    // Counts A, B, C, 孤 and A2, so the total can exceed what the tree shows: 孤 is counted but
    // hangs from no node.
    EXPECT_EQ(data["totalItems"], 5);
    // tree and leaf refer into data, so they must not be used once data is assigned again further
    // down.
    const base::Json &tree = data["taskTree"];
    // Siblings with equal sortOrder come oldest first, the reverse of the order in search results.
    EXPECT_EQ(titles(tree), QStringList({"A", "A2"}));
    EXPECT_EQ(titles(tree[0]["children"]), QStringList{"B"});
    EXPECT_EQ(titles(tree[0]["children"][0]["children"]), QStringList{"C"});
    // A node without children has no "children" key at all, so readers have to test for the key
    // before using it.
    EXPECT_FALSE(tree[0]["children"][0]["children"][0].contains("children"));
    EXPECT_FALSE(tree[1].contains("children"));
    const base::Json &leaf = tree[0]["children"][0]["children"][0];
    EXPECT_EQ(leaf["parentNodeId"], base::toStd(b));
    EXPECT_EQ(leaf["completed"], false);
    EXPECT_EQ(leaf["sortOrder"], 0);
    EXPECT_TRUE(leaf["estimatedTime"].is_null());
    EXPECT_TRUE(tree[0]["parentNodeId"].is_null());

    ok("update_task_item", {{"taskItemId", base::toStd(a)}, {"completed", true}});
    data = ok("query_task_tree", {{"taskId", base::toStd(task)}, {"includeCompleted", false}});
    // Hiding the completed A also removes B and C from the tree, as they can be reached only
    // through it. The total still counts them: B, C, 孤 and A2 make 4.
    EXPECT_EQ(titles(data["taskTree"]), QStringList{"A2"});
    EXPECT_EQ(data["totalItems"], 4);

    // Deleting a parent leaves its children stored but out of the tree.
    ok("delete_task_item", {{"taskItemId", base::toStd(a)}});
    data = ok("query_task_tree", {{"taskId", base::toStd(task)}});
    EXPECT_EQ(titles(data["taskTree"]), QStringList{"A2"});
    // The flat search does not depend on parents, so B and C are still found after A is deleted,
    // newest first.
    EXPECT_EQ(titles(ok("search_task_items", {{"taskId", base::toStd(task)}})["taskItems"]),
              QStringList({"A2", "孤", "C", "B"}));
}

TEST_F(TaskFunctionsTest, TreeOfItemsWhoseParentsLoopEnds)
{
    const QString task = newTask({{"title", "环"}});
    const QString a = newItem(task, "A");
    // Built as a plain chain first and closed into a loop by SQL, since the item update tool has
    // no argument for changing a parent.
    const QString b = newItem(task, "B", a);
    // A stored loop: A's parent is B, B's is A, so neither is a root.
    exec(QStringLiteral("UPDATE zolt_task_node SET puuid = '%1' WHERE uuid = '%2'").arg(b, a));
    const base::Json data = ok("query_task_tree", {{"taskId", base::toStd(task)}});
    // An empty tree is the expected answer, but the test also needs the call to return at all:
    // following parents or children without end would hang it.
    EXPECT_TRUE(data["taskTree"].empty());
    EXPECT_EQ(data["totalItems"], 2);
}

TEST_F(TaskFunctionsTest, ItemsAreSearchedUpdatedAndSelected)
{
    const QString one = newTask({{"title", "一"}});
    const QString two = newTask({{"title", "二"}});
    const QString x = newItem(one, "洗碗");
    const QString y = newItem(one, "买菜");
    newItem(two, "洗车");
    const base::Json updated =
        ok("update_task_item", {{"taskItemId", base::toStd(x)}, {"completed", true}, {"estimatedTime", 30}});
    // The answer holds only these four fields. The estimated time is not echoed, so it is checked
    // later through a search.
    EXPECT_EQ(updated, base::Json({{"taskItemId", base::toStd(x)}, {"taskId", base::toStd(one)},
                                   {"title", "洗碗"}, {"completed", true}}));
    struct Case
    {
        base::Json args;
        QStringList titles;
    };
    // Newest first in each case. Without "completed" both states are returned, so false is a
    // filter of its own and not the same as leaving the argument out. The keyword alone searches
    // across tasks, as 洗车 belongs to the second one.
    const Case cases[] = {
        {base::Json::object(), {"洗车", "买菜", "洗碗"}},
        {{{"keyword", "洗"}}, {"洗车", "洗碗"}},
        {{{"taskId", base::toStd(one)}}, {"买菜", "洗碗"}},
        {{{"completed", false}}, {"洗车", "买菜"}},
        {{{"completed", true}}, {"洗碗"}},
        {{{"limit", 1}}, {"洗车"}},
    };
    for (const Case &c : cases) {
        const base::Json data = ok("search_task_items", c.args);
        EXPECT_EQ(titles(data["taskItems"]), c.titles) << c.args.dump();
        EXPECT_EQ(data["count"], c.titles.size());
    }
    EXPECT_EQ(ok("search_task_items", {{"completed", true}})["taskItems"][0]["estimatedTime"], 30);

    openPage(QStringLiteral("/task/detail/") + one, QVariantMap{{"task_node_id", y}});
    // The key names the task, but an item counts as selected only when the params hold task_id as
    // well as task_node_id.
    EXPECT_EQ(call("current_task_item", base::Json::object()).error, QStringLiteral("当前没有选中的任务项"));
    openPage(QStringLiteral("/task/detail/") + one, QVariantMap{{"task_node_id", y}, {"task_id", one}});
    // Values that were never set come back as null, while the description is an empty string. The
    // completion field is called isCompleted here, not completed as in the other item results.
    EXPECT_EQ(ok("current_task_item", base::Json::object()),
              base::Json({{"taskItemId", base::toStd(y)}, {"taskId", base::toStd(one)}, {"title", "买菜"},
                          {"description", ""}, {"isCompleted", false}, {"estimatedTime", nullptr},
                          {"sortOrder", 0}, {"parentNodeId", nullptr}}));
    // Item y exists but belongs to the first task. It is looked up within the page's task, so with
    // the second one it is not found.
    openPage(QStringLiteral("/task/detail/") + two, QVariantMap{{"task_node_id", y}, {"task_id", two}});
    EXPECT_EQ(call("current_task_item", base::Json::object()).error, QStringLiteral("任务项不存在"));
}

TEST_F(TaskFunctionsTest, DefinitionsAsTheModelSeesThem)
{
    base::Json all = base::Json::array();
    // SetUp cleared the registry and registered the task tools alone, so the list holds nothing
    // else.
    for (const FunctionDefinition &d : ChatFunctions::_allDefinitions())
        all.push_back({{"name", base::toStd(d.name)}, {"description", base::toStd(d.description)},
                       {"parameters", d.parameters}});
    // Compared as one string, so the order of tools and keys counts as well as each description.
    // The pieces join into a single JSON array. The J delimiter is needed because some
    // descriptions end in a bracket followed by a quote, which would close a plain raw string
    // early.
    EXPECT_EQ(all.dump(),
              R"J([{"name":"create_task","description":"创建新任务","parameters":{"type":"object","properties":{"title":{"type":"string","description":"任务标题"},"description":{"type":"string","description":"任务描述"},"priority":{"type":"string","enum":["low","medium","high"],"description":"任务优先级"},"dueDate":{"type":"string","description":"截止日期 (ISO 8601格式)"},"tags":{"type":"array","items":{"type":"string"},"description":"任务标签列表"}},"required":["title"]}},)J"
              R"J({"name":"search_tasks","description":"搜索任务","parameters":{"type":"object","properties":{"keyword":{"type":"string","description":"搜索关键词"},"limit":{"type":"number","description":"返回结果数量限制"}}}},)J"
              R"J({"name":"delete_task","description":"删除任务","parameters":{"type":"object","properties":{"taskId":{"type":"string","description":"要删除的任务ID"}},"required":["taskId"]}},)J"
              R"J({"name":"current_task","description":"获取当前打开的任务信息","parameters":{"type":"object","properties":{}}},)J"
              R"J({"name":"current_task_item","description":"获取当前选中的任务项（子任务）信息","parameters":{"type":"object","properties":{}}},)J"
              R"J({"name":"update_task","description":"更新任务","parameters":{"type":"object","properties":{"taskId":{"type":"string","description":"任务ID"},"title":{"type":"string","description":"新的任务标题"},"description":{"type":"string","description":"新的任务描述"},"status":{"type":"string","enum":["pending","in_progress","completed","cancelled"],"description":"任务状态"},"priority":{"type":"string","enum":["low","medium","high"],"description":"任务优先级"},"dueDate":{"type":"string","description":"截止日期 (ISO 8601格式)"},"tags":{"type":"array","items":{"type":"string"},"description":"任务标签列表"}},"required":["taskId"]}},)J"
              R"J({"name":"create_task_item","description":"创建任务项（任务节点/子任务），属于某个任务的子项","parameters":{"type":"object","properties":{"taskId":{"type":"string","description":"所属任务ID"},"parentNodeId":{"type":"string","description":"父节点ID（可选，用于创建嵌套的子任务项）"},"title":{"type":"string","description":"任务项标题"},"description":{"type":"string","description":"任务项描述"},"estimatedTime":{"type":"number","description":"预估时间（分钟）"},"sortOrder":{"type":"number","description":"排序顺序"}},"required":["taskId","title"]}},)J"
              R"J({"name":"search_task_items","description":"查询/搜索任务项（任务节点）列表","parameters":{"type":"object","properties":{"taskId":{"type":"string","description":"任务ID（可选，不指定则搜索所有任务项）"},"keyword":{"type":"string","description":"搜索关键词"},"completed":{"type":"boolean","description":"是否已完成（可选，用于筛选）"},"limit":{"type":"number","description":"返回结果数量限制"}}}},)J"
              R"J({"name":"update_task_item","description":"更新任务项（任务节点）","parameters":{"type":"object","properties":{"taskItemId":{"type":"string","description":"任务项ID（任务节点UUID）"},"title":{"type":"string","description":"新的任务项标题"},"description":{"type":"string","description":"新的任务项描述"},"completed":{"type":"boolean","description":"是否完成"},"estimatedTime":{"type":"number","description":"预估时间（分钟）"},"sortOrder":{"type":"number","description":"排序顺序"}},"required":["taskItemId"]}},)J"
              R"J({"name":"delete_task_item","description":"删除任务项（任务节点）","parameters":{"type":"object","properties":{"taskItemId":{"type":"string","description":"要删除的任务项ID"}},"required":["taskItemId"]}},)J"
              R"J({"name":"query_task_tree","description":"查询任务树（包含任务及其所有子任务项的层级结构）","parameters":{"type":"object","properties":{"taskId":{"type":"string","description":"任务ID"},"includeCompleted":{"type":"boolean","description":"是否包含已完成的任务项（默认true）"}},"required":["taskId"]}}])J");
}

TEST_F(TaskFunctionsTest, InstalledCatalogueOffersTheTaskToolsBetweenTheNoteAndFileTools)
{
    // Drops the tools registered in SetUp, so install() fills an empty catalogue and the positions
    // checked below are its own.
    ChatFunctions::clearForTesting();
    ChatFunctions::install();
    QStringList names;
    for (const FunctionDefinition &d : ChatFunctions::_allDefinitions())
        names.append(d.name);
    // Counts the whole catalogue, so adding or removing a tool of any kind changes this number. A
    // change ahead of the task tools also moves the slice below.
    ASSERT_EQ(names.size(), 49);
    // Thirteen names from index 4: the eleven task tools with one neighbour on either side, which
    // pins both their order and their place.
    EXPECT_EQ(names.mid(4, 13), QStringList({"update_note", "create_task", "search_tasks", "delete_task",
                                             "current_task", "current_task_item", "update_task", "create_task_item",
                                             "search_task_items", "update_task_item", "delete_task_item",
                                             "query_task_tree", "create_doc_repository"}));
    ChatServiceImpl::setDefaultToolRunner(nullptr);
    // A name the task route takes but no tool has.
    EXPECT_EQ(call("search_tasks_all", base::Json::object()).error, QStringLiteral("未知函数: search_tasks_all"));
    // The tools must also run after install(), not just be listed.
    EXPECT_TRUE(call("query_task_tree", {{"taskId", base::toStd(newTask({{"title", "甲"}}))}}).isSuccess);
}

TEST_F(TaskFunctionsTest, ItemSearchWithoutALimitGivesFifty)
{
    // 51 is one more than the default, so a search without a limit has to drop exactly one. The
    // items are made through the service and need no stored task with the id t.
    for (int i = 0; i < 51; ++i)
        wait(service().createTaskNode(makeNode(QStringLiteral("t"), QStringLiteral("项%1").arg(i))));
    EXPECT_EQ(ok("search_task_items", base::Json::object())["count"], 50);
    // A larger limit returns all 51, so fifty is a default and not a ceiling.
    EXPECT_EQ(ok("search_task_items", {{"limit", 100}})["count"], 51);
}

TEST_F(TaskFunctionsTest, ItemUpdatesFindItemsBeyondTheFirstFiveHundred)
{
    // 600 items; the lists of the space stop at the 500 newest.
    QList<cloud_client::ZoltTaskNode> seeded;
    for (int i = 0; i < 600; ++i) {
        auto n = makeNode(QStringLiteral("t"), QStringLiteral("项%1").arg(i));
        // Times run one second apart from 600 seconds ago to one second ago, so item 0 is the
        // oldest and item 599 the newest, and none lies in the future.
        n.createTime = base::DateTime::fromMs(clock.nowMs() - 600000 + i * 1000);
        seeded << n;
    }
    // Inserted in one batch straight into the local store of the same database, without 600
    // separate service calls.
    wait(local_store::LocalZoltTaskService::getInstance(databasePath()).batchInsertTaskNodes(seeded));
    const QString oldest = seeded[0].uuid.toString();
    // Shows that the setup works: even with a limit of 1000 the space-wide search stops at 500, so
    // the oldest item lies outside it.
    ASSERT_EQ(ok("search_task_items", {{"limit", 1000}})["count"], 500);
    // One task's items are all found, newest first; the keyword narrows them.
    const base::Json ofTask = ok("search_task_items", {{"taskId", "t"}, {"limit", 1000}});
    ASSERT_EQ(ofTask["count"], 600);
    EXPECT_EQ(ofTask["taskItems"][0]["title"], "项599");
    EXPECT_EQ(ofTask["taskItems"][599]["taskItemId"], base::toStd(oldest));
    // Names are not zero-padded, so 项0 occurs only in item 0. That is the oldest of the 600, so
    // the keyword must be applied to the task's full list and not to a shortened one.
    EXPECT_EQ(ok("search_task_items", {{"taskId", "t"}, {"keyword", "项0"}})["count"], 1);
    // Item 0 is missing from the space-wide list, so an update that searched only there would
    // report it as not existing.
    const base::Json data = ok("update_task_item", {{"taskItemId", base::toStd(oldest)}, {"title", "改"}});
    EXPECT_EQ(data["title"], "改");
    const auto stored = wait(service().queryTaskNodeListByTaskId(QStringLiteral("t")));
    // This service list runs oldest first, so the changed item is at its front. The id is asserted
    // before the name, to be sure the right row is compared.
    ASSERT_EQ(stored.first().uuid.toString(), oldest);
    EXPECT_EQ(stored.first().name, QStringLiteral("改"));
    // Looking further back must still end in the usual error when no item has the id.
    EXPECT_EQ(call("update_task_item", {{"taskItemId", "no-such-item"}}).error,
              QStringLiteral("更新任务项失败: 任务项不存在"));
}
