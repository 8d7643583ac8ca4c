#include "app/tests/service/content/note/note_area_test.h"

#include "app/service/ai/chat_functions.h"
#include "app/service/ai/note_functions.h"
#include "app/service/ai/permission_service.h"
#include "app/service/config/config_service_impl.h"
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

TEST_F(NoteFunctionsTest, DefinitionsAsTheModelSeesThem)
{
    base::Json all = base::Json::array();
    for (const FunctionDefinition &d : ChatFunctions::_allDefinitions())
        all.push_back({{"name", base::toStd(d.name)}, {"description", base::toStd(d.description)},
                       {"parameters", d.parameters}});
    EXPECT_EQ(all.dump(),
              R"([{"name":"search_notes","description":"搜索笔记","parameters":{"type":"object","properties":{)"
              R"("keyword":{"type":"string","description":"搜索关键词"},)"
              R"("tags":{"type":"array","items":{"type":"string"},"description":"按标签筛选"},)"
              R"("limit":{"type":"number","description":"返回结果数量限制"}}}},)"
              R"({"name":"delete_note","description":"删除笔记","parameters":{"type":"object","properties":{)"
              R"("noteId":{"type":"string","description":"要删除的笔记ID"}},"required":["noteId"]}}])");
}
