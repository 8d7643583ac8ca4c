#include "app/service/ai/chat_context.h"
#include "app/service/ai/chat_session.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace tavrio;

namespace {

QString golden(const char *name)
{
    QFile f(qEnvironmentVariable("TAVRIO_SOURCE_DIR") + QStringLiteral("/app/tests/service/ai/golden/")
            + QString::fromLatin1(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    return QString::fromUtf8(f.readAll());
}

} // namespace

TEST(ChatContextTest, TaskWithProjectPromptMatchesGolden)
{
    ChatContext c = ChatContext::task(QStringLiteral("t1"), QStringLiteral("发布"), QStringLiteral("准备上线"));
    c.data["projectUuid"] = "p1";
    c.data["projectTitle"] = "星河";
    c.data["projectDescription"] = "桌面应用";
    c.data["projectWorkPath"] = "/w/xh";
    c.data["projectGitUrl"] = "git@h:xh.git";
    c.data["projectSkills"] = base::Json::parse(R"([{"title":"规范","type":"note","description":"第一行\n   \n  缩进行"},
        {"title":"杂项"},{"title":"接口","type":"doc","description":""}])");
    EXPECT_EQ(c.buildSystemPrompt(), golden("task_project_prompt.txt"));
    EXPECT_EQ(c.summary(), "当前正在查看任务: 发布");
}

TEST(ChatContextTest, PromptLinesPerKind)
{
    const QString head = QStringLiteral("你是Tavrio智能助手，可以帮助用户管理笔记、任务和文档。\n\n");
    struct Case { ChatContext context; QString expected; };
    const Case cases[] = {
        {ChatContext(ChatContextType::none, std::nullopt, std::nullopt, base::Json{{"projectUuid", "p"}}),
         head + "当前没有特定上下文，请根据用户需求提供帮助。\n"},
        {ChatContext::task("t", "T", QString(201, u'字')),
         head + "当前上下文:\n- 类型: task\n- 标题: T\n- ID: t\n- 描述: 当前正在查看任务: T\n- 任务描述: " + QString(200, u'字')
             + "...\n"},
        {ChatContext(ChatContextType::custom, std::nullopt, std::nullopt,
                     base::Json{{"projectGitUrl", "g"}, {"skip", nullptr}, {"n", 3}}),
         head + "当前上下文:\n- 类型: custom\n- 详细信息:\n  - Git地址: g\n  - n: 3\n"},
        {ChatContext(ChatContextType::custom), head + "当前上下文:\n- 类型: custom\n"},
        {ChatContext(ChatContextType::note, std::nullopt, QStringLiteral("N"), base::Json{{"content", ""}, {"tags", {"a", "b"}}}),
         head + "当前上下文:\n- 类型: note\n- 标题: N\n- 标签: a, b\n"},
        {ChatContext(ChatContextType::searchResult, std::nullopt, std::nullopt,
                     base::Json{{"keyword", "周报"}, {"results", {1, 2}}}),
         head + "当前上下文:\n- 类型: searchResult\n- 搜索关键词: 周报\n- 结果数量: 2\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.context.buildSystemPrompt(), c.expected) << c.expected.toStdString();
    EXPECT_TRUE(ChatContext::task("t", "T").data.contains("description"));
}

TEST(ChatContextTest, JsonAndSessionContext)
{
    const ChatContext c = ChatContext::task("t", "T", QStringLiteral("d"));
    const ChatContext back = ChatContext::fromJson(c.toJson());
    EXPECT_EQ(back.toJson(), c.toJson());
    EXPECT_EQ(c.toString(), "ChatContext(type: ChatContextType.task, entityTitle: T)");
    ChatSession s(QStringLiteral("s"), QStringLiteral("sp"), QStringLiteral("t"));
    EXPECT_FALSE(s.context());
    s.metadata["context"] = "text";
    EXPECT_FALSE(s.context());
    s.metadata["context"] = base::Json{{"type", "note"}, {"createdAt", "昨天"}};
    EXPECT_FALSE(s.context());
    s.metadata["context"] = c.toJson();
    ASSERT_TRUE(s.context());
    EXPECT_EQ(s.context()->entityId, "t");
}

#include "app/service/ai/context_service.h"

TEST(ContextServiceTest, SessionsCurrentContextListenersAndAgents)
{
    ContextService::resetForTesting();
    ContextService &svc = ContextService::instance();
    QList<std::optional<QString>> heard;
    auto listener = std::make_shared<std::function<void(const std::optional<ChatContext> &)>>(
        [&](const std::optional<ChatContext> &c) { heard.append(c ? c->entityId : std::nullopt); });
    svc.addListener(listener);
    svc.addListener(listener);
    svc.addListener(std::make_shared<std::function<void(const std::optional<ChatContext> &)>>(
        [](const std::optional<ChatContext> &) { throw std::runtime_error("listener"); }));
    QList<QPair<QString, base::Json>> agents;
    svc.setAgentContextSink([&](const QString &id, const base::Json &c) { agents.append({id, c}); });

    svc.setTaskContext("t0", "无会话");
    svc.setCurrentSessionId(QStringLiteral("s1"));
    EXPECT_EQ(svc.currentContext()->entityId, "t0");
    svc.setContextForSession("s2", ChatContext::task("t2", "别的"));
    EXPECT_EQ(heard.size(), 2);
    ASSERT_EQ(agents.size(), 1);
    EXPECT_EQ(agents[0].first, "s2");
    EXPECT_EQ(agents[0].second["summary"], "当前正在查看任务: 别的");
    svc.setTaskContext("t1", "当前");
    EXPECT_EQ(heard.last(), "t1");
    svc.clearContext();
    EXPECT_EQ(svc.currentContext()->entityId, "t0");
    EXPECT_EQ(agents.last().second, base::Json::object());
    EXPECT_EQ(svc.getContextForSession(QStringLiteral("s2"))->entityId, "t2");
    EXPECT_EQ(heard.size(), 4);
    svc.removeListener(listener);
    svc.setCurrentSessionId(std::nullopt);
    EXPECT_EQ(heard.size(), 4);
    ContextService::resetForTesting();
}
