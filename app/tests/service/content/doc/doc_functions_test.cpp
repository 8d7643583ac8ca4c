/*
 * Drives the document and navigation tools by name through the chat function dispatcher and checks
 * the JSON they answer with, the rows left in the space's database and the route they open. The
 * fixture clears the shared services, grants the two document permissions and registers the tools;
 * the helpers then go through call, with ok and error adding the expectation of success or
 * failure. Tests build a repository, then groups, then nodes, as each id feeds the next call, and
 * use openPage or a session context to set what the current_ tools see.
 */
#include "app/tests/service/content/doc/doc_test_support.h"

#include "app/service/ai/chat_functions.h"
#include "app/service/ai/context_service.h"
#include "app/service/ai/doc_functions.h"
#include "app/service/ai/nav_functions.h"
#include "app/service/ai/permission_service.h"
#include "app/service/ai/tool_navigation.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/doc/doc_service_impl.h"
#include "app/service/edit/edit_service_impl.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/service/space/space_config_service_impl.h"
#include "base/console.h"
#include "base/testing/wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>

using namespace tavrio;
using base::test::wait;

namespace {

// The document and navigation tools through the dispatcher, on a temporary
// space's own database.
class DocFunctionsTest : public test::DocAreaTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, since the steps below need its space and configuration.
        DocAreaTest::SetUp();
        // Rows made one after another get different times, which the newest-first lists in these
        // tests depend on.
        useTickingClock();
        PermissionService::resetForTesting();
        // The tool table is emptied before registerTools fills it below; the other way round the
        // tools would be gone.
        ChatFunctions::clearForTesting();
        GlobalRouteHistoryService::resetForTesting();
        ContextService::resetForTesting();
        EditServiceImpl::resetForTesting();
        wait(SpaceConfigService::instance().updateCurrentSpace(spaceId));
        // Nothing here should reach the user: an unexpected question is counted and refused.
        PermissionService::instance().subscribe([this](std::shared_ptr<PermissionRequest> r) {
            ++questions;
            PermissionService::instance().denyPermission(r->id);
        });
        DocFunctions::registerTools();
        NavFunctions::registerTools();
        // The provider hands out a pointer into this fixture, so TearDown has to take it back.
        ToolNavigation::setContextProvider([this] { return &page; });
        base::setConsoleSinkForTesting([](const QString &) {});
        // Each code gets a rule whose pattern matches any text, under a key built from space and
        // code: for space "sp" the first is global_permission_sp_document_read.
        for (const char *code : {"document_read", "document_write"})
            ConfigServiceImpl::instance().writeConfig(QStringLiteral("global_permission_%1_%2").arg(spaceId, code),
                                                      QStringLiteral(R"({"enabled":true,"rules":[{"pattern":".*"}]})"));
    }
    void TearDown() override
    {
        // The page provider and the permission subscriber both capture this fixture, so they are
        // dropped before it is destroyed.
        ToolNavigation::setContextProvider({});
        ChatFunctions::clearForTesting();
        PermissionService::resetForTesting();
        GlobalRouteHistoryService::resetForTesting();
        ContextService::resetForTesting();
        EditServiceImpl::resetForTesting();
        base::setConsoleSinkForTesting({});
        DocAreaTest::TearDown();
    }
    DocServiceImpl &docs() { return DocServiceImpl::getInstance(spaceId); }
    // Runs one tool in this space and waits for its result. Without a session the current_ tools
    // have only the open page to go by.
    FunctionResult call(const QString &name, base::Json args, std::optional<QString> session = std::nullopt)
    {
        return wait(ChatFunctions::executeFunction(name, std::move(args), std::nullopt, session, spaceId));
    }
    // A failed call is reported but does not stop the test here. If the result has no data the
    // answer is null JSON, and reading a string out of it throws, which ends the test at the
    // caller.
    base::Json ok(const QString &name, base::Json args, std::optional<QString> session = std::nullopt)
    {
        const FunctionResult r = call(name, args, session);
        EXPECT_TRUE(r.isSuccess) << name.toStdString() << " " << args.dump() << " "
                                 << r.error.value_or(QString()).toStdString();
        return r.data.value_or(base::Json());
    }
    // Returns the message for comparison by the caller; a result without one gives an empty
    // string.
    QString error(const QString &name, base::Json args, std::optional<QString> session = std::nullopt)
    {
        const FunctionResult r = call(name, args, session);
        EXPECT_FALSE(r.isSuccess) << name.toStdString() << " " << args.dump();
        return r.error.value_or(QString());
    }
    static QString str(const base::Json &v) { return base::fromStd(v.get<std::string>()); }
    // Optional fields such as tags or a description come in through extra; the title is written
    // last, so it wins over one already there.
    QString newRepo(const char *title, base::Json extra = base::Json::object())
    {
        extra["title"] = title;
        return str(ok("create_doc_repository", extra)["repositoryId"]);
    }
    QString newGroup(const QString &repo, const char *title, const char *description = "")
    {
        return str(ok("create_doc_group", {{"repositoryId", base::toStd(repo)},
                                           {"title", title},
                                           {"description", description}})["groupId"]);
    }
    QString newNode(const QString &group, const char *title, std::optional<QString> parent = std::nullopt,
                    const char *content = "")
    {
        // Without a parent the key is left out, not sent as null, and the node becomes a root of
        // its group. The content key is sent even when the text is empty.
        base::Json args{{"groupId", base::toStd(group)}, {"title", title}, {"content", content}};
        if (parent)
            args["parentNodeId"] = base::toStd(*parent);
        return str(ok("create_doc_node", args)["nodeId"]);
    }
    // Sets the current page straight in the route history, so no window is needed for the tools
    // that read it.
    void openPage(const QString &location, std::optional<QVariantMap> params = std::nullopt,
                  std::optional<QVariantMap> state = std::nullopt)
    {
        GlobalRouteHistoryService::instance().push(nullptr, NavigationHelper::createPageItem(location, params, state));
    }
    // Gives an empty string while the history has no current entry.
    QString currentKey() const
    {
        const auto &entry = GlobalRouteHistoryService::instance().current();
        return entry ? entry->key : QString();
    }
    // Routes that are started and not awaited finish within the deadline.
    bool until(const std::function<bool()> &done)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // The condition is asked once more, as it may have come true in the last turn of the loop;
        // after a timeout the caller sees false.
        return done();
    }
    // Reduces a JSON list to one string field per row, in list order, so one comparison checks
    // both the members and their order.
    static QStringList values(const base::Json &list, const char *key)
    {
        QStringList out;
        for (const auto &row : list)
            out.append(str(row[key]));
        return out;
    }

    QObject page;
    // Raised by the subscriber in SetUp; tests that expect no permission question compare it with
    // zero at the end.
    int questions = 0;
};

} // namespace

TEST_F(DocFunctionsTest, RepositoriesAreCreatedOpenedSearchedAndDeletedWithTheirGroupsAndNodes)
{
    const QString first = newRepo("REST API", {{"description", "接口"}, {"tags", {"a", "", "b"}}});
    // Creating a repository also opens its page.
    EXPECT_EQ(currentKey(), QStringLiteral("/doc/repo/") + first);
    // The word api stands in the description here and in the title of the first repository, so the
    // keyword search has to look at both fields and ignore case.
    const QString second = newRepo("笔记", {{"description", "api 说明"}});
    const QString third = newRepo("杂项", {{"tags", base::Json::array()}});

    struct Case
    {
        base::Json args;
        QStringList ids;
    };
    // Expected ids are newest first. The limit works before the keyword: with limit 1 only third
    // is taken, it has no "api" in it, and the result is empty although two older repositories
    // match.
    const Case cases[] = {
        {base::Json::object(), {third, second, first}},
        {{{"keyword", "Api"}}, {second, first}},
        {{{"keyword", "api"}, {"limit", 1}}, {}}, // only the newest is looked at
        {{{"tags", {"b"}}}, {first}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(values(ok("search_doc_repositories", c.args)["repositories"], "repositoryId"), c.ids) << c.args.dump();
    // "a,,b": the search drops the empty piece, the current tool keeps it.
    const base::Json found = ok("search_doc_repositories", {{"tags", {"a"}}});
    EXPECT_EQ(found["repositories"][0]["tags"], base::Json({"a", "b"}));
    openPage(QStringLiteral("/doc/repo/") + first);
    const base::Json current = ok("current_doc_repository", base::Json::object());
    EXPECT_EQ(current["tags"], base::Json({"a", "", "b"}));
    // Only the length is checked, 23 characters: date, T and time to the millisecond, with no zone
    // mark behind it.
    EXPECT_EQ(current["createTime"].get<std::string>().size(), std::string("2024-03-10T12:00:00.000").size());
    openPage(QStringLiteral("/doc/repo/") + third);
    // An empty list joined with commas is an empty text; splitting that without dropping empty
    // pieces gives one empty tag, not none.
    EXPECT_EQ(ok("current_doc_repository", base::Json::object())["tags"], base::Json({""}));

    // 10.0 reaches the tool as a floating-point number and is refused although its value is whole.
    // Only the first ten characters, the fixed front of the message, are compared.
    EXPECT_EQ(error("search_doc_repositories", {{"limit", 10.0}}).left(10), QStringLiteral("搜索文档仓库失败: "));
    EXPECT_EQ(error("create_doc_repository", {{"title", ""}}), QStringLiteral("title 参数不能为空"));

    const QString group = newGroup(first, "分组");
    const QString node = newNode(group, "节点");
    // The second tree is the control: deleting the first repository must take its group and node
    // along and leave this one alone.
    const QString otherGroup = newGroup(second, "留下");
    const QString kept = newNode(otherGroup, "留下的节点");
    EXPECT_EQ(ok("delete_doc_repository", {{"repositoryId", base::toStd(first)}})["repositoryId"], base::toStd(first));
    EXPECT_FALSE(wait(docs().queryDocGroup(group)));
    EXPECT_FALSE(wait(docs().queryNode(node)));
    EXPECT_TRUE(wait(docs().queryNode(kept)));
    // A deleted repository counts as missing, so a second delete is an error and not a quiet
    // success.
    EXPECT_EQ(error("delete_doc_repository", {{"repositoryId", base::toStd(first)}}), QStringLiteral("文档仓库不存在"));

    // Deleting a group leaves its nodes.
    EXPECT_TRUE(ok("delete_doc_group", {{"groupId", base::toStd(otherGroup)}}).contains("groupId"));
    EXPECT_FALSE(wait(docs().queryDocGroup(otherGroup)));
    EXPECT_TRUE(wait(docs().queryNode(kept)));
    EXPECT_EQ(error("delete_doc_group", {{"groupId", base::toStd(otherGroup)}}), QStringLiteral("文档分组不存在"));
    EXPECT_EQ(questions, 0);
}

TEST_F(DocFunctionsTest, GroupsAreSearchedCaseInsensitivelyAndMayNameAMissingRepository)
{
    const QString repo = newRepo("仓库");
    const QString rest = newGroup(repo, "REST API");
    const QString notes = newGroup(repo, "说明", "Api 用法");
    const QString orphan = newGroup(QStringLiteral("no-such-repo"), "孤儿");
    // The route follows the id the group carries, found or not.
    EXPECT_EQ(currentKey(), QStringLiteral("/doc/repo/no-such-repo"));
    // Newest first and without a repository filter, so the group of the missing repository is
    // listed like the others.
    EXPECT_EQ(values(ok("search_doc_groups", base::Json::object())["groups"], "groupId"),
              QStringList({orphan, notes, rest}));
    // One group matches through its description "Api 用法" and the other through its title "REST
    // API".
    EXPECT_EQ(values(ok("search_doc_groups", {{"repositoryId", base::toStd(repo)}, {"keyword", "api"}})["groups"],
                     "groupId"),
              QStringList({notes, rest}));
    EXPECT_EQ(values(ok("search_doc_groups", {{"limit", 1}})["groups"], "groupId"), QStringList({orphan}));
}

TEST_F(DocFunctionsTest, CurrentToolsReadThePageThenTheSessionContext)
{
    const QString repo = newRepo("仓库");
    const QString group = newGroup(repo, "分组");
    const QString node = newNode(group, "节点", std::nullopt, "第一行\n第二行");
    // A group route without params names the group and, through it, the repository.
    openPage(QStringLiteral("/doc/group/") + group);
    EXPECT_EQ(ok("current_doc_group", base::Json::object())["groupId"], base::toStd(group));
    EXPECT_EQ(ok("current_doc_repository", base::Json::object())["repositoryId"], base::toStd(repo));
    // The group route names no node, so the node tool fails even though the group holds one.
    EXPECT_EQ(error("current_doc_node", base::Json::object()), QStringLiteral("当前没有打开的文档节点"));

    openPage(QStringLiteral("/settings"));
    // With a page outside the documents and no session, each of the three tools has nothing to go
    // by. Only the shared start of their messages is compared.
    for (const char *tool : {"current_doc_repository", "current_doc_group", "current_doc_node"})
        EXPECT_TRUE(error(tool, base::Json::object()).startsWith(QStringLiteral("当前没有打开的文档"))) << tool;
    // The context holds just the node's id and a label; the group and repository tools have to
    // find their answers by way of that node.
    ContextService::instance().setContextForSession(QStringLiteral("s1"),
                                                    ChatContext(ChatContextType::document, node, QStringLiteral("节点")));
    const auto session = std::optional<QString>(QStringLiteral("s1"));
    EXPECT_EQ(ok("current_doc_repository", base::Json::object(), session)["repositoryId"], base::toStd(repo));
    EXPECT_EQ(ok("current_doc_group", base::Json::object(), session)["groupId"], base::toStd(group));
    const base::Json fromContext = ok("current_doc_node", base::Json::object(), session);
    EXPECT_EQ(fromContext["content"], "第一行\n第二行");
    // A root reports its parent as null with the key present; this value is const, and reading a
    // missing key through it would not be allowed.
    EXPECT_TRUE(fromContext["parentNodeId"].is_null());
    // The node's own page needs no session; the content tool reads only the page.
    EXPECT_EQ(error("current_doc_node_content", base::Json::object(), session),
              QStringLiteral("当前没有打开的文档节点"));
}

TEST_F(DocFunctionsTest, APageThatNamesADeletedNodeGivesTheMessageFormAndNoContent)
{
    const QString repo = newRepo("仓库");
    const QString group = newGroup(repo, "分组");
    const QString node = newNode(group, "节点", std::nullopt, "正文 abcdefgh");
    // The create opened the node's page.
    ASSERT_EQ(currentKey(), QStringLiteral("/doc/repo/") + repo);
    // The route key above names only the repository, yet the node is found, so the selected node
    // is carried beside the key.
    EXPECT_EQ(ok("current_doc_node", base::Json::object())["nodeId"], base::toStd(node));
    // The limit counts characters, not bytes: 2 keeps both Chinese characters, which take six
    // bytes in UTF-8.
    const base::Json cut = ok("current_doc_node_content", {{"maxLength", 2}});
    EXPECT_EQ(cut["content"], "正文");
    EXPECT_EQ(cut["truncated"], true);

    // Deleting the node leaves its page open, so the route goes on naming it. The node tool then
    // still succeeds, while the content tool below fails.
    ok("delete_doc_node", {{"nodeId", base::toStd(node)}});
    const base::Json gone = ok("current_doc_node", base::Json::object());
    // The whole object is compared, so a leftover nodeId or title would fail the test.
    EXPECT_EQ(gone, base::Json({{"groupId", base::toStd(group)},
                                {"repositoryId", base::toStd(repo)},
                                {"message", "当前在文档分组页面，但没有打开具体的文档节点"}}));
    EXPECT_EQ(error("current_doc_node_content", base::Json::object()), QStringLiteral("文档节点ID不存在"));
}

TEST_F(DocFunctionsTest, ContentWritesKeepTheMarkdownAndAPreviewAndAnnounceTheDocument)
{
    const QString group = newGroup(newRepo("仓库"), "分组");
    // Ten paragraphs are more than the preview holds: it is expected to stop after the sixth and
    // to use single line breaks, while the text keeps the markdown with its blank lines.
    QString markdown;
    for (int i = 1; i <= 10; ++i)
        markdown += QStringLiteral("段落%1\n\n").arg(i);
    const QString node = newNode(group, "节点", std::nullopt, "");
    // An empty text in the create call stores no content row at all.
    EXPECT_FALSE(wait(docs().queryNodeContent(node)));

    QList<EditEvent> edits;
    QObject owner;
    // The listener has to be in place before the first write, since the counts below take in each
    // set_doc_node_content call that succeeds.
    EditServiceImpl::getInstance(spaceId).addListener(&owner, [&](const EditEvent &e) -> QCoro::Task<void> {
        edits.append(e);
        co_return;
    });
    // Appending to a node without content starts with the line break.
    EXPECT_EQ(ok("set_doc_node_content", {{"nodeId", base::toStd(node)}, {"content", "尾"}, {"append", true}})["length"],
              2);
    EXPECT_EQ(wait(docs().queryNodeContent(node))->textContent, QStringLiteral("\n尾"));
    const FunctionResult set = call("set_doc_node_content", {{"nodeId", base::toStd(node)}, {"content", base::toStd(markdown)}});
    // The result carries another name than the one called, and callers that match on functionName
    // have to know it.
    EXPECT_EQ(set.functionName, QStringLiteral("set_doc_content"));
    auto content = wait(docs().queryNodeContent(node));
    EXPECT_EQ(content->textContent, markdown);
    EXPECT_EQ(content->docNodeType, QStringLiteral("richtext"));
    EXPECT_EQ(content->previewContent, QStringLiteral("段落1\n段落2\n段落3\n段落4\n段落5\n段落6"));
    // The document itself is kept as a JSON list, apart from textContent, which holds the
    // markdown.
    EXPECT_TRUE(base::Json::parse(content->docNodeContent->toStdString()).is_array());
    // Two writes, two events; a wrong count stops the test here, as edits[1] would be out of
    // range.
    ASSERT_EQ(edits.size(), 2);
    EXPECT_EQ(edits[1].type, EditEventType::docUpdated);
    EXPECT_EQ(edits[1].id, node);
    EXPECT_EQ(edits[1].extra, base::Json({{"refresh", true}}));

    // An empty text clears the content; update_doc_node needs one and appends after a line break.
    ok("set_doc_node_content", {{"nodeId", base::toStd(node)}, {"content", ""}});
    // The row stays and holds an empty text, unlike a node that never had content.
    EXPECT_EQ(wait(docs().queryNodeContent(node))->textContent, QString());
    EXPECT_EQ(error("update_doc_node", {{"nodeId", base::toStd(node)}, {"content", ""}}),
              QStringLiteral("content 参数不能为空"));
    ok("set_doc_node_content", {{"nodeId", base::toStd(node)}, {"content", "甲"}});
    const base::Json updated =
        ok("update_doc_node", {{"nodeId", base::toStd(node)}, {"content", "乙"}, {"append", true}, {"title", "新题"}});
    EXPECT_EQ(updated, base::Json({{"nodeId", base::toStd(node)}, {"title", "新题"}, {"appended", true}}));
    EXPECT_EQ(wait(docs().queryNodeContent(node))->textContent, QStringLiteral("甲\n乙"));
    EXPECT_EQ(wait(docs().queryNode(node))->title, QStringLiteral("新题"));
    // The four are the append to the empty node, the long text, the clearing and the single
    // character.
    EXPECT_EQ(edits.size(), 4); // update_doc_node announces nothing
    EXPECT_EQ(error("set_doc_node_content", {{"nodeId", "missing"}, {"content", "x"}}), QStringLiteral("文档节点不存在"));
}

TEST_F(DocFunctionsTest, ContentReadsCutOnlyBelowTheLength)
{
    const QString group = newGroup(newRepo("仓库"), "分组");
    const QString node = newNode(group, "节点", std::nullopt, "0123456789");
    struct Case
    {
        std::optional<int> maxLength;
        const char *content;
        bool truncated;
    };
    // The text has ten characters. No limit, 0, 10 and 20 give all of it, and 5 cuts it to
    // "01234": zero means no limit, and a limit equal to the length does not count as a cut.
    const Case cases[] = {{std::nullopt, "0123456789", false}, {0, "0123456789", false},
                          {10, "0123456789", false},           {20, "0123456789", false},
                          {5, "01234", true}};
    for (const Case &c : cases) {
        base::Json args{{"nodeId", base::toStd(node)}};
        // For nullopt the key is left out, which is a different call from sending 0.
        if (c.maxLength)
            args["maxLength"] = *c.maxLength;
        const FunctionResult r = call("get_doc_node_content", args);
        EXPECT_EQ(r.functionName, QStringLiteral("get_doc_content"));
        ASSERT_TRUE(r.isSuccess);
        EXPECT_EQ((*r.data)["content"], c.content);
        // The reported length is that of the returned text, 5 in the cut case and not the stored
        // 10. The text is ASCII, so bytes and characters agree.
        EXPECT_EQ((*r.data)["length"], std::string(c.content).size());
        EXPECT_EQ((*r.data)["truncated"], c.truncated);
    }
    EXPECT_EQ(error("get_doc_node_content", {{"nodeId", "none"}}), QStringLiteral("文档内容不存在"));
}

TEST_F(DocFunctionsTest, TreeHonoursTheDepthAndListsStrayAndLoopingParentsOnce)
{
    const QString repo = newRepo("仓库");
    const QString group = newGroup(repo, "分组");
    const QString other = newGroup(repo, "别组");
    // This node lies in the other group. As a parent it cannot be found inside the group under
    // test, so its child is expected among the roots.
    const QString foreign = newNode(other, "别组节点");
    const QString root = newNode(group, "根", std::nullopt, "内容");
    const QString child = newNode(group, "子", root);
    newNode(group, "孙", child);
    const QString stray = newNode(group, "外来", foreign);
    // a → b → a: a parent loop in the stored rows.
    auto a = wait(docs().queryNode(newNode(group, "甲")));
    auto b = wait(docs().queryNode(newNode(group, "乙", a->uuid.toString())));
    // The first node must exist before the second can name it as parent, so the loop is closed
    // afterwards by writing the first one back.
    a->puuid = b->uuid.toString();
    wait(docs().updateDocNode(*a));

    const base::Json full = ok("get_doc_tree", {{"groupId", base::toStd(group)}, {"includeContent", true}});
    // The six are the root, its child and grandchild, the stray node and the two of the loop, each
    // counted once; the node of the other group is not among them.
    EXPECT_EQ(full["totalNodes"], 6);
    // Neither node of the loop is a true root, so one of them has to stand at the top or both
    // would be missing from the tree.
    EXPECT_EQ(values(full["tree"], "nodeId"), QStringList({root, stray, b->uuid.toString()}));
    EXPECT_EQ(full["tree"][0]["content"], "内容");
    // Depth starts at 0 for a root, so the grandchild is at 2.
    EXPECT_EQ(full["tree"][0]["children"][0]["children"][0]["depth"], 2);
    EXPECT_EQ(full["tree"][2]["children"][0]["nodeId"], base::toStd(a->uuid.toString()));

    const base::Json flat = ok("get_doc_tree", {{"groupId", base::toStd(group)}, {"maxDepth", 0}});
    // Only the three roots are left: totalNodes counts what is listed, not what the group holds.
    EXPECT_EQ(flat["totalNodes"], 3);
    EXPECT_TRUE(flat["tree"][0]["children"].empty());
    EXPECT_FALSE(flat["tree"][0].contains("content"));
    // One level more adds the root's child and the second node of the loop, 3 + 2 = 5; just the
    // grandchild stays out.
    EXPECT_EQ(ok("get_doc_tree", {{"groupId", base::toStd(group)}, {"maxDepth", 1}})["totalNodes"], 5);

    // Deleting follows the same links and ends on the loop.
    EXPECT_EQ(ok("delete_doc_node", {{"nodeId", base::toStd(b->uuid.toString())}})["deletedCount"], 2);
}

TEST_F(DocFunctionsTest, RecursiveDeleteCountsTheWholeSubtree)
{
    const QString group = newGroup(newRepo("仓库"), "分组");
    const QString top = newNode(group, "顶");
    const QString left = newNode(group, "左", top);
    newNode(group, "右", top);
    newNode(group, "左下", left);
    const QString single = newNode(group, "单");
    const QString under = newNode(group, "单下", single);
    // The top node, its two children and the one below the left child: 1 + 2 + 1 = 4.
    EXPECT_EQ(ok("delete_doc_node", {{"nodeId", base::toStd(top)}})["deletedCount"], 4);
    // With recursive false just the named row goes; its child stays alive and keeps a parent id
    // that no longer leads anywhere.
    EXPECT_EQ(ok("delete_doc_node", {{"nodeId", base::toStd(single)}, {"recursive", false}})["deletedCount"], 1);
    // The child whose parent is gone now stands at the top.
    EXPECT_EQ(values(ok("get_doc_tree", {{"groupId", base::toStd(group)}})["tree"], "nodeId"), QStringList({under}));
}

TEST_F(DocFunctionsTest, ContentSearchGivesNumberedContextAndSearchDocsTheContentId)
{
    const QString repo = newRepo("仓库");
    const QString group = newGroup(repo, "分组");
    const QString node = newNode(group, "节点", std::nullopt, "Keyword 开头\n二\n三\n四\n五\n六");
    // The content row carries its node's repository and group, which the search goes by.
    auto content = wait(docs().queryNodeContent(node));
    ASSERT_TRUE(content);
    EXPECT_EQ(content->docRepoId, repo);
    EXPECT_EQ(content->docGroupId, group);

    // The keyword is in lower case while the text has "Keyword", so the match has to ignore case.
    const FunctionResult r = call("search_doc_node_content", {{"keyword", "keyword"}});
    EXPECT_EQ(r.functionName, QStringLiteral("search_doc_content"));
    ASSERT_TRUE(r.isSuccess);
    const base::Json &hit = (*r.data)["results"][0];
    EXPECT_EQ(hit["nodeId"], base::toStd(node));
    EXPECT_EQ(hit["matchCount"], 1);
    EXPECT_EQ(hit["matches"][0]["context"], ">> 1: Keyword 开头\n   2: 二\n   3: 三\n   4: 四");
    EXPECT_EQ(error("search_doc_node_content", base::Json::object()), QStringLiteral("keyword 参数不能为空"));

    const base::Json docsFound = ok("search_docs", {{"keyword", "开头"}});
    ASSERT_EQ(docsFound["count"], 1);
    // The search answers with the id of the content row and not of the node, so a documentId
    // cannot be passed on as a nodeId.
    EXPECT_EQ(docsFound["docs"][0]["documentId"], base::toStd(content->uuid.toString()));
    EXPECT_NE(docsFound["docs"][0]["documentId"], base::toStd(node));
}

TEST_F(DocFunctionsTest, CurrentPageListsStateKeysOrTheWholeState)
{
    // No page has been opened since SetUp cleared the history, so there is nothing to describe.
    EXPECT_EQ(error("current_page", base::Json::object()), QStringLiteral("无法获取当前页面信息"));
    openPage(QStringLiteral("/doc/group/g1"), QVariantMap{{"docGroupId", "g1"}}, QVariantMap{{"expanded", true}});
    // By default only the names of the state entries come back; their values are given when
    // includeState is set.
    const base::Json keys = ok("current_page", base::Json::object());
    EXPECT_EQ(keys["route"], "/doc/group/g1");
    EXPECT_EQ(keys["params"], base::Json({{"docGroupId", "g1"}}));
    EXPECT_EQ(keys["stateKeys"], base::Json({"expanded"}));
    EXPECT_EQ(ok("current_page", {{"includeState", true}})["state"], base::Json({{"expanded", true}}));
}

TEST_F(DocFunctionsTest, ANameRoutedHereThatIsNoToolIsUnknown)
{
    // A name with no tool behind it gives an ordinary failed result with the name in the message,
    // not an exception.
    EXPECT_EQ(error("get_doc_info", base::Json::object()), QStringLiteral("未知函数: get_doc_info"));
}

TEST_F(DocFunctionsTest, NavigationOpensPagesWithoutAskingAnything)
{
    const QString repo = newRepo("仓库");
    const QString group = newGroup(repo, "分组");
    // No rule of any kind: navigation never asks.
    for (const char *code : {"document_read", "document_write"})
        ConfigServiceImpl::instance().writeConfig(QStringLiteral("global_permission_%1_%2").arg(spaceId, code),
                                                  QStringLiteral(R"({"enabled":true,"rules":[]})"));
    // In each case just one of route and error is filled, and an empty route chooses the failure
    // branch below.
    struct Case
    {
        base::Json args;
        QString route; // empty: a failure
        QString error;
    };
    // A known group is turned into the page of its repository, while the unknown "nope" stays a
    // group route of its own.
    const Case cases[] = {
        {{{"page", "笔记详情"}, {"params", {{"noteId", "n1"}}}}, "/note/detail/n1", {}},
        {{{"page", "任务"}}, "/task", {}},
        {{{"page", "文档"}}, "/doc", {}},
        {{{"page", "任务详情"}}, {}, "导航到任务详情需要 taskId"},
        {{{"page", "文档详情"}, {"params", {{"docGroupId", base::toStd(group)}}}}, "/doc/repo/" + repo, {}},
        {{{"page", "文档详情"}, {"params", {{"docGroupId", "nope"}}}}, "/doc/group/nope", {}},
        {{{"page", ""}}, {}, "未知的页面: "},
        {base::Json::object(), {}, "请指定要导航的页面"},
    };
    for (const Case &c : cases) {
        // Each case starts again from /note, so a failure can be seen to leave the page alone and
        // a success cannot pass on the route of the case before it.
        openPage(QStringLiteral("/note"));
        const FunctionResult r = call("navigate_to", c.args);
        if (c.route.isEmpty()) {
            EXPECT_EQ(r.error, c.error) << c.args.dump();
            EXPECT_EQ(currentKey(), QStringLiteral("/note"));
            continue;
        }
        ASSERT_TRUE(r.isSuccess) << c.args.dump();
        EXPECT_EQ((*r.data)["message"], "已导航到 " + c.args["page"].get<std::string>());
        // The route may change after the tool has answered, so it is waited for and not read at
        // once.
        EXPECT_TRUE(until([&] { return currentKey() == c.route; })) << currentKey().toStdString();
    }
    // Settings is a window over the page, not a route: the page stays.
    std::optional<QString> settingsOpenedOn;
    bool settingsOpened = false;
    NavigationHelper::setSettingsOpener([&](QObject *, const std::optional<QString> &category) {
        settingsOpened = true;
        settingsOpenedOn = category;
    });
    openPage(QStringLiteral("/note"));
    const FunctionResult settings = call("navigate_to", {{"page", "设置"}});
    // The opener refers to local variables of this test, so it is taken out as soon as the call is
    // over.
    NavigationHelper::setSettingsOpener({});
    ASSERT_TRUE(settings.isSuccess);
    EXPECT_TRUE(settingsOpened);
    // The call named no settings category, and the opener is told so by an empty optional.
    EXPECT_FALSE(settingsOpenedOn.has_value());
    EXPECT_EQ(currentKey(), QStringLiteral("/note"));

    // The docNodeId argument has no effect: the entry checked below carries the group's id under
    // that key.
    const base::Json opened = ok("open_doc", {{"docId", base::toStd(group)}, {"docNodeId", "ignored"}});
    EXPECT_EQ(opened["docGroupId"], base::toStd(group));
    EXPECT_TRUE(until([&] { return currentKey() == QStringLiteral("/doc/repo/") + repo; }));
    EXPECT_EQ(GlobalRouteHistoryService::instance().current()->params->value("docNodeId").toString(), group);
    EXPECT_EQ(error("open_note", {{"noteId", ""}}), QStringLiteral("笔记ID不能为空"));
    // No task t1 was created here, yet the tool succeeds and moves the route.
    EXPECT_EQ(ok("open_task", {{"taskId", "t1"}})["message"], "已打开任务");
    EXPECT_EQ(currentKey(), QStringLiteral("/task/detail/t1"));
    EXPECT_EQ(error("open_nothing", base::Json::object()), QStringLiteral("未知函数: open_nothing"));
    EXPECT_EQ(questions, 0);
}
