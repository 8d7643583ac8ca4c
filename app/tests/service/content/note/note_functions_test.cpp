#include "app/tests/service/content/note/note_area_test.h"

#include "app/service/ai/chat_functions.h"
#include "app/service/ai/context_service.h"
#include "app/service/ai/markdown_converter.h"
#include "app/service/ai/note_functions.h"
#include "app/service/ai/permission_service.h"
#include "app/service/ai/text_bound.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/edit/edit_service_impl.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "base/testing/wait.h"

using namespace tavrio;
using base::test::wait;

namespace {

// The note tools through the dispatcher, on a temporary space's own database.
class NoteFunctionsTest : public test::NoteAreaTest
{
protected:
    void SetUp() override
    {
        NoteAreaTest::SetUp();
        PermissionService::resetForTesting();
        ChatFunctions::clearForTesting();
        GlobalRouteHistoryService::resetForTesting();
        ContextService::resetForTesting();
        EditServiceImpl::resetForTesting();
        wait(SpaceConfigService::instance().updateCurrentSpace(spaceId));
        // Nothing here should reach the user: an unexpected question is refused at once.
        PermissionService::instance().subscribe(
            [](std::shared_ptr<PermissionRequest> r) { PermissionService::instance().denyPermission(r->id); });
        NoteFunctions::registerTools();
        for (const char *code : {"note_read", "note_write"})
            ConfigServiceImpl::instance().writeConfig(QStringLiteral("global_permission_%1_%2").arg(spaceId, code),
                                                      QStringLiteral(R"({"enabled":true,"rules":[{"pattern":".*"}]})"));
    }
    void TearDown() override
    {
        ChatFunctions::clearForTesting();
        PermissionService::resetForTesting();
        GlobalRouteHistoryService::resetForTesting();
        ContextService::resetForTesting();
        EditServiceImpl::resetForTesting();
        NoteAreaTest::TearDown();
    }
    QString addNote(const QString &title, const QString &markdown)
    {
        cloud_client::ZoltNote note;
        note.title = title;
        note.noteType = QStringLiteral("rich");
        note.noteContent = QStringLiteral(R"([{"type":"text","text":"%1"}])").arg(markdown);
        note.textContent = markdown;
        clock.advanceMs(1000);
        return wait(NoteServiceImpl::getInstance(spaceId).createNote(note))->uuid.toString();
    }
    FunctionResult call(const QString &name, base::Json args)
    {
        return wait(ChatFunctions::executeFunction(name, std::move(args), std::nullopt, std::nullopt, spaceId));
    }
    static QStringList titles(const FunctionResult &r)
    {
        QStringList out;
        for (const auto &row : (*r.data)["notes"])
            out.append(base::fromStd(row["title"].get<std::string>()));
        return out;
    }
};

} // namespace

TEST_F(NoteFunctionsTest, SearchFindsMarkdownTextNewestFirstWithinTheLimit)
{
    addNote("甲", "苹果 alpha");
    addNote("乙", "香蕉");
    const QString third = addNote("丙", "苹果 gamma");
    struct Case
    {
        base::Json args;
        QStringList titles;
    };
    const Case cases[] = {
        {base::Json::object(), {"丙", "乙", "甲"}},
        {{{"keyword", "苹果"}}, {"丙", "甲"}},
        {{{"keyword", "苹果"}, {"limit", 1}}, {"丙"}},
        {{{"limit", 0}}, {}},
    };
    for (const Case &c : cases) {
        const FunctionResult r = call("search_notes", c.args);
        ASSERT_TRUE(r.isSuccess) << r.error.value_or("").toStdString();
        EXPECT_EQ(titles(r), c.titles) << c.args.dump();
        EXPECT_EQ((*r.data)["count"], c.titles.size());
    }
    const auto row = (*call("search_notes", {{"keyword", "gamma"}}).data)["notes"][0];
    EXPECT_EQ(row["noteId"], base::toStd(third));
    EXPECT_EQ(row["preview"], R"([{"type":"text","text":"苹果 gamma"}])");
}

TEST_F(NoteFunctionsTest, DeleteMarksTheNoteAndAcceptsUnknownIds)
{
    const QString id = addNote("甲", "一");
    const FunctionResult r = call("delete_note", {{"noteId", base::toStd(id)}});
    ASSERT_TRUE(r.isSuccess);
    EXPECT_EQ((*r.data)["noteId"], base::toStd(id));
    EXPECT_TRUE(titles(call("search_notes", base::Json::object())).isEmpty());
    EXPECT_TRUE(call("delete_note", {{"noteId", "no-such-note"}}).isSuccess);
    EXPECT_EQ(call("delete_note", base::Json::object()).error, QStringLiteral("执行函数失败: 缺少参数 noteId"));
    EXPECT_EQ(call("search_notes", {{"limit", "ten"}}).error, QStringLiteral("执行函数失败: 参数 limit 不是数字"));
}

TEST_F(NoteFunctionsTest, RefusedCallsChangeNothing)
{
    const QString id = addNote("甲", "一");
    ConfigServiceImpl::instance().writeConfig(
        QStringLiteral("global_permission_%1_note_write").arg(spaceId),
        QStringLiteral(R"({"enabled":true,"rules":[{"pattern":"","isAllowed":false}]})"));
    settle();
    EXPECT_EQ(call("delete_note", {{"noteId", base::toStd(id)}}).error,
              QStringLiteral("该权限在全局配置中已被禁用或拒绝"));
    EXPECT_EQ(titles(call("search_notes", base::Json::object())), QStringList{"甲"});
}

// The note writers take no more than the MCP server's bound: a call past it
// fails with the sizes named, before anything is stored, and one of the
// bound's size goes through.
TEST_F(NoteFunctionsTest, ACallPastTheTextBoundStoresNothing)
{
    constexpr qint64 kBound = 64 * 1024;
    TextBound::setting().set(kBound);
    const QString id = addNote("甲", "一");
    // Arguments whose JSON takes `size` bytes, the content filling what the rest leaves.
    const auto sized = [](base::Json args, qint64 size) {
        args["content"] = "";
        args["content"] = std::string(size - qint64(args.dump().size()), 'a');
        return args;
    };
    struct Case
    {
        const char *tool;
        base::Json args;
    };
    const QList<Case> refused{{"create_note", sized({{"title", "乙"}}, kBound + 1)},
                              {"update_note", sized({{"noteId", base::toStd(id)}}, kBound + 1)}};
    for (const Case &k : refused) {
        const FunctionResult result = call(QString::fromLatin1(k.tool), k.args);
        EXPECT_FALSE(result.isSuccess) << k.tool;
        EXPECT_EQ(result.error, TextBound::tooLargeText(kBound + 1, kBound)) << k.tool;
    }
    EXPECT_EQ(TextBound::tooLargeText(65537, kBound), QStringLiteral("内容过大: 65537 字节，超过上限 65536 字节"));
    EXPECT_EQ(titles(call("search_notes", base::Json::object())), QStringList{"甲"});
    EXPECT_EQ(wait(NoteServiceImpl::getInstance(spaceId).queryNoteByUuid(id))->textContent, QStringLiteral("一"));

    const base::Json atBound = sized({{"title", "乙"}}, kBound);
    ASSERT_EQ(qint64(atBound.dump().size()), kBound);
    EXPECT_TRUE(call("create_note", atBound).isSuccess);
}

TEST_F(NoteFunctionsTest, DefinitionsAsTheModelSeesThem)
{
    QStringList names;
    for (const FunctionDefinition &d : ChatFunctions::_allDefinitions())
        names.append(d.name);
    EXPECT_EQ(names, QStringList({"create_note", "search_notes", "delete_note", "current_note", "update_note"}));
    const FunctionDefinition search = ChatFunctions::_allDefinitions()[1];
    EXPECT_EQ(search.parameters.dump(),
              R"({"type":"object","properties":{)"
              R"("keyword":{"type":"string","description":"搜索关键词"},)"
              R"("tags":{"type":"array","items":{"type":"string"},"description":"按标签筛选"},)"
              R"("limit":{"type":"number","description":"返回结果数量限制"}}})");
}

TEST_F(NoteFunctionsTest, CreateStoresRichContentWithAPreviewAndOpensTheNote)
{
    const QString markdown = QStringLiteral("# 标题\n\n一\n\n![图](a.png)\n\n> 引用\n\n二\n\n三\n\n四\n\n五\n\n六");
    const FunctionResult r = call("create_note", {{"content", base::toStd(markdown)}});
    ASSERT_TRUE(r.isSuccess) << r.error.value_or(QString()).toStdString();
    const QString id = base::fromStd((*r.data)["noteId"].get<std::string>());
    EXPECT_EQ((*r.data)["title"], "无标题");
    const auto note = wait(NoteServiceImpl::getInstance(spaceId).queryNoteByUuid(id));
    ASSERT_TRUE(note);
    EXPECT_EQ(note->noteType, QStringLiteral("rich"));
    EXPECT_FALSE(note->tags);
    EXPECT_EQ(note->textContent, markdown);
    // Headings and quotes count; the image does not; six texts at most.
    EXPECT_EQ(note->previewContent, QStringLiteral("标题\n一\n引用\n二\n三\n四"));
    EXPECT_TRUE(base::Json::parse(note->noteContent->toStdString()).is_array());
    ASSERT_TRUE(GlobalRouteHistoryService::instance().current());
    EXPECT_EQ(GlobalRouteHistoryService::instance().current()->key, QStringLiteral("/note/detail/") + id);

    const FunctionResult tagged = call("create_note", {{"title", ""}, {"content", "x"}, {"tags", {"a", "b"}}});
    const auto second = wait(NoteServiceImpl::getInstance(spaceId).queryNoteByUuid(
        base::fromStd((*tagged.data)["noteId"].get<std::string>())));
    EXPECT_EQ(second->title, QString());
    EXPECT_EQ(second->tags, QStringLiteral("a,b"));

    EXPECT_EQ(call("create_note", {{"title", "空"}, {"content", ""}}).error, QStringLiteral("content 参数不能为空"));
    EXPECT_EQ(titles(call("search_notes", {{"keyword", "空"}})), QStringList());
}

// A converter the UI would install: the tools hand it the space and keep what it makes.
class RecordingConverter final : public MarkdownConverter
{
public:
    QCoro::Task<base::Json> parseMarkdown(QString spaceId, QString markdown) override
    {
        spaces.append(spaceId);
        co_return base::Json::array({{{"type", "text"}, {"text", base::toStd(markdown.toUpper())}}});
    }
    QCoro::Task<QString> toStoredJson(base::Json elements) override
    {
        co_return QStringLiteral("stored:") + base::fromStd(elements.dump());
    }
    QStringList previewTexts(const base::Json &, int) override { return {QStringLiteral("预览")}; }
    QString toMarkdown(const QString &stored) override { return QStringLiteral("md:") + stored; }
    QStringList spaces;
};

TEST_F(NoteFunctionsTest, AnInstalledConverterDoesBothDirections)
{
    auto converter = std::make_shared<RecordingConverter>();
    MarkdownConverter::install(converter);
    const FunctionResult r = call("create_note", {{"title", "甲"}, {"content", "abc"}});
    MarkdownConverter::install(nullptr);
    ASSERT_TRUE(r.isSuccess);
    const QString id = base::fromStd((*r.data)["noteId"].get<std::string>());
    const auto note = wait(NoteServiceImpl::getInstance(spaceId).queryNoteByUuid(id));
    EXPECT_EQ(note->noteContent, QStringLiteral(R"(stored:[{"type":"text","text":"ABC"}])"));
    EXPECT_EQ(note->previewContent, QStringLiteral("预览"));
    EXPECT_EQ(converter->spaces, QStringList{spaceId});
    MarkdownConverter::install(converter);
    const FunctionResult current = call("current_note", base::Json::object());
    MarkdownConverter::install(nullptr);
    EXPECT_EQ((*current.data)["content"], R"(md:stored:[{"type":"text","text":"ABC"}])");
}

// A converter that leaves out what the Markdown named, as the editor's does an image it cannot fetch.
class LeavingOutConverter final : public MarkdownConverter
{
public:
    QCoro::Task<base::Json> parseMarkdown(QString, QString markdown) override
    {
        co_return base::Json::array({{{"type", "text"}, {"text", base::toStd(markdown)}}});
    }
    QCoro::Task<MarkdownImport> importMarkdown(QString spaceId, QString markdown) override
    {
        MarkdownImport imported;
        imported.elements = co_await parseMarkdown(spaceId, markdown);
        imported.leftOut << QStringLiteral("图片 http://127.0.0.1:9/x.png 未能获取，未导入");
        co_return imported;
    }
    QCoro::Task<QString> toStoredJson(base::Json elements) override { co_return base::fromStd(elements.dump()); }
    QStringList previewTexts(const base::Json &, int) override { return {}; }
    QString toMarkdown(const QString &stored) override { return stored; }
};

// What the Markdown named but the note could not take reaches the model with
// the result of a create and an update; nothing is said when nothing is left out.
TEST_F(NoteFunctionsTest, WhatTheMarkdownLeftOutIsInTheResult)
{
    MarkdownConverter::install(std::make_shared<LeavingOutConverter>());
    const FunctionResult created = call("create_note", {{"title", "甲"}, {"content", "图"}});
    ASSERT_TRUE(created.isSuccess) << created.error.value_or(QString()).toStdString();
    const base::Json leftOut = base::Json::array({"图片 http://127.0.0.1:9/x.png 未能获取，未导入"});
    EXPECT_EQ((*created.data)["leftOut"], leftOut);
    const std::string id = (*created.data)["noteId"].get<std::string>();
    const FunctionResult updated = call("update_note", {{"noteId", id}, {"content", "再"}, {"append", true}});
    EXPECT_EQ((*updated.data)["leftOut"], leftOut);
    MarkdownConverter::install(nullptr);
    const FunctionResult plain = call("update_note", {{"noteId", id}, {"content", "又"}});
    ASSERT_TRUE(plain.isSuccess);
    EXPECT_FALSE(plain.data->contains("leftOut")) << plain.data->dump();
}

TEST_F(NoteFunctionsTest, UpdateReplacesOrAppendsBlocksAndAnnouncesTheNote)
{
    const QString id = addNote("甲", "旧");
    QList<EditEvent> edits;
    QObject owner;
    EditServiceImpl::getInstance(spaceId).addListener(&owner, [&](const EditEvent &e) -> QCoro::Task<void> {
        edits.append(e);
        co_return;
    });
    const auto before = wait(NoteServiceImpl::getInstance(spaceId).queryNoteByUuid(id));
    const FunctionResult appended = call("update_note",
                                         {{"noteId", base::toStd(id)}, {"content", "新"}, {"append", true}});
    ASSERT_TRUE(appended.isSuccess) << appended.error.value_or(QString()).toStdString();
    EXPECT_EQ(*appended.data, base::Json({{"noteId", base::toStd(id)}, {"title", "甲"}, {"appended", true}}));
    auto note = wait(NoteServiceImpl::getInstance(spaceId).queryNoteByUuid(id));
    const base::Json blocks = base::Json::parse(note->noteContent->toStdString());
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0]["text"], "旧");
    EXPECT_EQ(blocks[1]["text"], "新");
    EXPECT_EQ(note->textContent, before->textContent);
    EXPECT_EQ(note->previewContent, before->previewContent);
    EXPECT_EQ(note->title, before->title);
    settleUntil([&] { return !edits.isEmpty(); });
    ASSERT_EQ(edits.size(), 1);
    EXPECT_EQ(edits[0].type, EditEventType::noteUpdated);
    EXPECT_EQ(edits[0].extra, base::Json({{"refresh", true}}));

    ASSERT_TRUE(call("update_note", {{"noteId", base::toStd(id)}, {"content", "只剩"}}).isSuccess);
    note = wait(NoteServiceImpl::getInstance(spaceId).queryNoteByUuid(id));
    EXPECT_EQ(base::Json::parse(note->noteContent->toStdString()).size(), 1u);

    struct Case
    {
        base::Json args;
        const char *error;
    };
    const Case cases[] = {
        {{{"content", "x"}}, "笔记ID不存在"},
        {{{"noteId", ""}, {"content", "x"}}, "笔记不存在"},
        {{{"noteId", base::toStd(id)}}, "content 参数不能为空"},
        {{{"noteId", base::toStd(id)}, {"content", ""}}, "content 参数不能为空"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(call("update_note", c.args).error, QString::fromUtf8(c.error)) << c.args.dump();
}

TEST_F(NoteFunctionsTest, UpdateLeavesAMindMapAsItWas)
{
    cloud_client::ZoltNote map;
    map.title = QStringLiteral("导图");
    map.noteType = QStringLiteral("mindmap");
    map.noteContent = QStringLiteral(R"({"root":{"text":"中心"}})");
    const QString id = wait(NoteServiceImpl::getInstance(spaceId).createNote(map))->uuid.toString();
    EXPECT_FALSE(call("update_note", {{"noteId", base::toStd(id)}, {"content", "覆盖"}}).isSuccess);
    EXPECT_EQ(wait(NoteServiceImpl::getInstance(spaceId).queryNoteByUuid(id))->noteContent, map.noteContent);

    // On its page current_note gives the stored form unchanged.
    GlobalRouteHistoryService::instance().push(
        nullptr, NavigationHelper::createPageItem(QStringLiteral("/note/detail/") + id, QVariantMap{{"noteId", id}}));
    const FunctionResult current = call("current_note", base::Json::object());
    ASSERT_TRUE(current.isSuccess);
    EXPECT_EQ((*current.data)["noteType"], "mindmap");
    EXPECT_EQ((*current.data)["content"], base::toStd(*map.noteContent));
}

TEST_F(NoteFunctionsTest, CurrentPrefersThePageThenTheSessionContext)
{
    const QString onPage = addNote("页", "页面内容");
    const QString inContext = addNote("境", "上下文内容");
    ContextService::instance().setContextForSession(
        QStringLiteral("s1"), ChatContext(ChatContextType::note, inContext, QStringLiteral("境")));
    const auto session = std::optional<QString>(QStringLiteral("s1"));
    const auto currentWith = [&](std::optional<QString> s) {
        return wait(ChatFunctions::executeFunction("current_note", base::Json::object(), std::nullopt, s, spaceId));
    };
    GlobalRouteHistoryService::instance().push(
        nullptr,
        NavigationHelper::createPageItem(QStringLiteral("/note/detail/") + onPage, QVariantMap{{"noteId", onPage}}));
    const FunctionResult page = currentWith(session);
    ASSERT_TRUE(page.isSuccess);
    EXPECT_EQ(*page.data, base::Json({{"noteId", base::toStd(onPage)},
                                      {"noteType", "rich"},
                                      {"title", "页"},
                                      {"content", "页面内容"},
                                      {"tags", base::Json::array()}}));

    GlobalRouteHistoryService::instance().push(nullptr, NavigationHelper::createPageItem(QStringLiteral("/settings")));
    const FunctionResult context = currentWith(session);
    ASSERT_TRUE(context.isSuccess);
    EXPECT_EQ(*context.data, base::Json({{"noteId", base::toStd(inContext)},
                                         {"title", "境"},
                                         {"content", "上下文内容"},
                                         {"tags", base::Json::array()}}));
    EXPECT_EQ(currentWith(std::nullopt).error, QStringLiteral("当前没有打开的笔记"));
    ContextService::instance().setContextForSession(QStringLiteral("s2"), ChatContext(ChatContextType::note));
    EXPECT_EQ(currentWith(QStringLiteral("s2")).error, QStringLiteral("笔记ID不存在"));
    ContextService::instance().setContextForSession(QStringLiteral("s3"),
                                                    ChatContext(ChatContextType::note, QStringLiteral("gone")));
    EXPECT_EQ(currentWith(QStringLiteral("s3")).error, QStringLiteral("笔记不存在"));
}
