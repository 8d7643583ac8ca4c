/*
 * Checks how a function-result message becomes a card model: its text is parsed into a record,
 * metadata and record together settle success or failure, and a renderer picked by tool name fills
 * the body. Tests build a message with result(), hand it to the parser or the factory and compare
 * what comes back. Diagnostics are caught through ConsoleLines, which occupies the one console
 * sink, so two instances must not overlap. The closing tests walk the tool title table and the
 * glyph name mapping, which need no message.
 */
#include "app/tests/support/scoped_debug_lines.h"
#include "app/tests/widgets/ai/tool_calls/tool_call_fixtures.h"
#include "app/widgets/ai/function_result_renderers/families/result_body_lines.h"
#include "app/widgets/ai/function_result_renderers/function_result_parser.h"
#include "app/widgets/ai/function_result_renderers/function_result_renderer_factory.h"
#include "app/widgets/ai/function_result_renderers/material_glyph.h"
#include "base/console.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace tavrio;
using namespace tavrio::test;

namespace {

// The console lines the framework prints while a test runs, its diagnostics
// asked for unless `asked` is false.
class ConsoleLines
{
public:
    // The sink set here keeps a pointer to this object, so an instance has to stay where it was
    // built; a copy or a move would leave lines going to the old address.
    explicit ConsoleLines(bool asked = true)
    {
        // With `asked` false the optional stays empty but the sink below is still set, so a line
        // printed without being asked for is caught too.
        if (asked)
            _asked.emplace(result_lines::lcResultRenderers());
        base::setConsoleSinkForTesting([this](const QString &line) { lines << line; });
    }
    // The destructor body runs before the members are destroyed, so the sink is gone before
    // `lines` is.
    ~ConsoleLines() { base::setConsoleSinkForTesting({}); }
    QStringList lines;

private:
    // Held as a member so that the diagnostics stay asked for until the collector itself ends, not
    // just until the constructor returns.
    std::optional<ScopedDebugLines> _asked;
};

// A null `name` leaves functionName unset, while "" sets an empty name; the factory tests use
// both. Absent `text` and `metadata` likewise stay absent instead of turning into an empty string
// or an empty object.
ChatMessage result(const char *name, std::optional<QString> text, std::optional<base::Json> metadata = std::nullopt)
{
    ChatMessage m("r1", ChatMessageRole::assistant, ChatMessageType::functionResult, QString());
    if (name)
        m.functionName = QString::fromUtf8(name);
    m.functionResult = std::move(text);
    m.metadata = std::move(metadata);
    return m;
}

struct ParseCase
{
    const char *what;
    std::optional<QString> text;
    const char *record; // compact JSON, nullptr: none
};

class ParseResult : public ::testing::TestWithParam<ParseCase>
{
};

// The record is compared as dumped text, so the order of its keys counts as well as their values.
TEST_P(ParseResult, AcceptsObjectsAndTheEnvelopesData)
{
    ConsoleLines console;
    const auto record = FunctionResultParser::parseResult(result("x", GetParam().text));
    if (GetParam().record)
        EXPECT_EQ(record ? record->dump() : "<none>", GetParam().record) << GetParam().what;
    else
        EXPECT_FALSE(record.has_value()) << GetParam().what;
}

// The first case has a functionName and an object under data, so just {"noteId":"n1"} comes back.
// With data null, or without functionName, the whole object is returned unchanged. Valid JSON that
// is no object (array, string, null) gives no record, the same as text that does not parse.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ParseResult,
    ::testing::Values(
        ParseCase{"envelope with a data object",
                  R"({"functionName":"create_note","isSuccess":true,"data":{"noteId":"n1"},"error":null})",
                  R"({"noteId":"n1"})"},
        ParseCase{"envelope with null data", R"({"functionName":"f","isSuccess":false,"data":null,"error":"坏"})",
                  R"({"functionName":"f","isSuccess":false,"data":null,"error":"坏"})"},
        ParseCase{"data without functionName", R"({"data":{"a":1}})", R"({"data":{"a":1}})"},
        ParseCase{"plain object", R"({"noteId":"n1"})", R"({"noteId":"n1"})"},
        ParseCase{"array", R"([{"noteId":"n1"}])", nullptr}, ParseCase{"bare word", "hello", nullptr},
        ParseCase{"string", R"("hello")", nullptr}, ParseCase{"null", "null", nullptr},
        ParseCase{"absent", std::nullopt, nullptr}));

TEST(ParseResult, ConsoleShowsTheFirst200Characters)
{
    ConsoleLines console;
    // At 250 characters the text passes the limit of 200, so the cut and its dots show. It is also
    // not JSON, which brings up the parse error as the second line.
    const QString text = QStringLiteral("x").repeated(250);
    EXPECT_FALSE(FunctionResultParser::parseResult(result("x", text)).has_value());
    // A fatal check, because indexing the list below with too few lines would run past its end.
    ASSERT_GE(console.lines.size(), 2);
    EXPECT_EQ(console.lines[0], QStringLiteral("【DEBUG】parseResult - functionResult: ") + text.left(200) + "...");
    EXPECT_TRUE(console.lines[1].startsWith("【DEBUG】parseResult - JSON parse error: "));

    // Lines pile up over calls, so the list is emptied before the next one to keep the
    // expectations apart.
    console.lines.clear();
    FunctionResultParser::parseResult(result("x", std::nullopt));
    // The whole list is compared: absent text prints this one line and nothing about parsing.
    EXPECT_EQ(console.lines, QStringList{"【DEBUG】parseResult - functionResult is null"});
    console.lines.clear();
    FunctionResultParser::parseResult(result("x", R"([1])"));
    // The text parses here, so the complaint is about its type. Taking the last line passes over
    // the echo of the result text printed first.
    EXPECT_EQ(console.lines.last(), "【DEBUG】parseResult - decoded is not a Map: array");
    console.lines.clear();
    FunctionResultParser::parseResult(result("x", R"({"b":1,"a":2})"));
    // Dropping the first line skips the echoed text. The keys appear as [b, a], in the order of
    // the text and not sorted.
    EXPECT_EQ(console.lines.mid(1), (QStringList{"【DEBUG】parseResult - parsed keys: [b, a]",
                                                 "【DEBUG】parseResult - returning parsed result directly"}));
}

TEST(ParseError, MetadataFirstThenTheResultsError)
{
    const base::Json withMessage{{"isError", true}, {"errorMessage", "来自元数据"}};
    // Both sources hold a usable text here, so this pins down which one wins.
    EXPECT_EQ(FunctionResultParser::parseError(result("x", R"({"error":"结果里的"})", withMessage)), "来自元数据");
    // A number under errorMessage is not accepted as a message, so the search goes on to the
    // result's own error.
    const base::Json notText{{"errorMessage", 5}};
    EXPECT_EQ(FunctionResultParser::parseError(result("x", R"({"error":"结果里的"})", notText)), "结果里的");
    // A null error, a numeric error, unparsable text and absent text each give no value, not an
    // empty string, so callers can tell that there is nothing to show.
    EXPECT_FALSE(FunctionResultParser::parseError(result("x", R"({"error":null})")).has_value());
    EXPECT_FALSE(FunctionResultParser::parseError(result("x", R"({"error":3})")).has_value());
    EXPECT_FALSE(FunctionResultParser::parseError(result("x", "not json")).has_value());
    EXPECT_FALSE(FunctionResultParser::parseError(result("x", std::nullopt)).has_value());
}

// The expected header tone has no field of its own, because the test derives it from `failed`.
struct HeaderCase
{
    const char *what;
    std::optional<QString> text;
    std::optional<base::Json> metadata;
    bool failed;
    const char *title;
    const char *icon;
};

class StandardHeader : public ::testing::TestWithParam<HeaderCase>
{
};

TEST_P(StandardHeader, StateFromMetadataTitleFromTheErrorText)
{
    ConsoleLines console;
    const HeaderCase &c = GetParam();
    // No renderer is registered under this name, so the titles seen are the generic ones of the
    // default renderer.
    const FunctionResultRenderModel model = FunctionResultRendererFactory::buildModel(
        result("no_such_tool", c.text, c.metadata));
    EXPECT_EQ(model.failed, c.failed) << c.what;
    EXPECT_EQ(model.title, QString::fromUtf8(c.title)) << c.what;
    EXPECT_EQ(model.icon, QString::fromUtf8(c.icon)) << c.what;
    EXPECT_EQ(model.headerTone,
              c.failed ? FunctionResultRenderModel::HeaderTone::Error : FunctionResultRenderModel::HeaderTone::Primary);
}

// Failure needs a boolean true under isError: the text "true" still counts as success, and so does
// an error key in the result alone. A failed card takes its title from errorMessage, then from the
// result's error, then from the fixed failure title. With both texts present, "权限不足" is shown and
// "second" is not.
INSTANTIATE_TEST_SUITE_P(
    Headers, StandardHeader,
    ::testing::Values(HeaderCase{"no metadata", R"({"id":1})", std::nullopt, false, "操作成功", "check_circle_outline"},
                      HeaderCase{"isError as text counts as success", R"({})", base::Json{{"isError", "true"}}, false,
                                 "操作成功", "check_circle_outline"},
                      HeaderCase{"success keeps its title beside an error key", R"({"error":"ignored"})",
                                 base::Json{{"isError", false}}, false, "操作成功", "check_circle_outline"},
                      HeaderCase{"errorMessage is the title", R"({"error":"second"})",
                                 base::Json{{"isError", true}, {"errorMessage", "权限不足"}}, true, "权限不足",
                                 "error_outline"},
                      HeaderCase{"the result's error", R"({"error":"未找到笔记"})", base::Json{{"isError", true}}, true,
                                 "未找到笔记", "error_outline"},
                      HeaderCase{"no error text anywhere", "oops", base::Json{{"isError", true}}, true, "操作失败",
                                 "error_outline"}));

TEST(DefaultRenderer, ShowsTheToolsTitleUnderTheHeader)
{
    ConsoleLines console;
    // The tool has no row in the title table, so its raw name serves as the title in the body.
    auto model = FunctionResultRendererFactory::buildModel(result("spec_manage", R"({"ok":true})"));
    // Fatal, since the next lines index the first body item.
    ASSERT_EQ(model.body.size(), 1);
    EXPECT_EQ(model.body[0].kind, ResultBodyItem::Kind::Faded);
    EXPECT_EQ(model.body[0].text, "spec_manage");
    EXPECT_FALSE(model.openAction.has_value());
    // Lines are looked up by content and not by position, so further diagnostics may be added
    // around them without breaking the test.
    EXPECT_TRUE(console.lines.contains("【DEBUG】getRenderer - functionName: spec_manage"));
    EXPECT_TRUE(console.lines.contains("【DEBUG】DefaultFunctionResultRenderer - functionName: spec_manage"));
    EXPECT_TRUE(console.lines.contains(
        QStringLiteral("【DEBUG】DefaultFunctionResultRenderer - functionResult: {\"ok\":true}")));

    // A message without a function name has no title to show, so the body stays empty instead of
    // holding a blank line.
    EXPECT_TRUE(FunctionResultRendererFactory::buildModel(result(nullptr, "{}")).body.isEmpty());
}

// A card is built at every rebuild of a chat: unasked, it writes nothing.
TEST(ResultDiagnostics, CardsWriteNoLineUnlessAsked)
{
    ConsoleLines quiet(false);
    // The names cover the default renderer as well as tools that the title table lists, with one
    // result text that has a key for notes and one for matches.
    for (const char *name : {"spec_manage", "search_notes", "grep", "create_note"})
        FunctionResultRendererFactory::buildModel(result(name, R"({"ok":true,"notes":[],"matches":[]})"));
    // The failing parse is included because it is the path that would report an error when asked.
    FunctionResultParser::parseResult(result("x", "oops"));
    EXPECT_TRUE(quiet.lines.isEmpty()) << quiet.lines.join(u'\n').toStdString();
}

TEST(RendererFactory, ExactNamesOnlyElseTheDefault)
{
    ConsoleLines console;
    // Bound by reference, because the checks below compare addresses: a copy would make each of
    // them fail.
    const auto &fallback = FunctionResultRendererFactory::getRenderer(QStringLiteral("unknown_tool"));
    EXPECT_TRUE(fallback.toolName.isEmpty());
    EXPECT_EQ(fallback.successTitle, "操作成功");
    EXPECT_EQ(fallback.failureTitle, "操作失败");
    // Different case, a trailing space, an MCP prefix and an empty name each miss the lookup and
    // land on the very same default object.
    for (const char *name : {"Create_note", "create_note ", "mcp__tavrio__create_note", ""})
        EXPECT_EQ(&FunctionResultRendererFactory::getRenderer(QString::fromUtf8(name)), &fallback) << name;
    // Every family row sits where the title table puts its tool.
    const auto &rows = FunctionResultRendererFactory::renderers();
    const auto &titles = FunctionResultRendererFactory::toolTitles();
    // An empty row list is accepted: the size check is skipped and std::min then gives the loop no
    // rounds.
    if (!rows.isEmpty())
        EXPECT_EQ(rows.size(), titles.size());
    for (qsizetype i = 0; i < std::min(rows.size(), titles.size()); ++i) {
        EXPECT_EQ(rows[i].toolName, QString::fromUtf8(titles[i].toolName)) << i;
        EXPECT_EQ(rows[i].chineseTitle, QString::fromUtf8(titles[i].chineseTitle)) << i;
        // Looking a row up by its own name must return that same row, which also rules out an
        // earlier row with the same name.
        EXPECT_EQ(&FunctionResultRendererFactory::getRenderer(rows[i].toolName), &rows[i]);
    }
}

// The order of the list is part of the check, since entry i is compared with row i of the title
// table. A new tool needs its row at the same place in both, and the count in the assertion and
// the loop raised with it.
TEST(RendererFactory, ChineseTitlesOfAllFortyNineTools)
{
    const std::pair<const char *, const char *> expected[] = {
        {"create_note", "创建笔记"},
        {"search_notes", "搜索笔记"},
        {"update_note", "更新笔记"},
        {"delete_note", "删除笔记"},
        {"current_note", "获取当前笔记"},
        {"open_note", "打开笔记"},
        {"create_task", "创建任务"},
        {"search_tasks", "搜索任务"},
        {"delete_task", "删除任务"},
        {"current_task", "获取当前任务"},
        {"current_task_item", "获取当前任务项"},
        {"update_task", "更新任务"},
        {"open_task", "打开任务"},
        {"create_task_item", "创建任务项"},
        {"search_task_items", "搜索任务项"},
        {"update_task_item", "更新任务项"},
        {"delete_task_item", "删除任务项"},
        {"query_task_tree", "查询任务树"},
        {"create_doc_repository", "创建文档仓库"},
        {"search_doc_repositories", "搜索文档仓库"},
        {"delete_doc_repository", "删除文档仓库"},
        {"create_doc_group", "创建文档分组"},
        {"search_doc_groups", "搜索文档分组"},
        {"delete_doc_group", "删除文档分组"},
        {"create_doc_node", "创建文档节点"},
        {"search_doc_nodes", "搜索文档节点"},
        {"delete_doc_node", "删除文档节点"},
        {"search_docs", "搜索文档"},
        {"get_doc_tree", "获取文档树"},
        {"get_doc_node_content", "获取文档节点内容"},
        {"set_doc_node_content", "设置文档节点内容"},
        {"update_doc_node", "更新文档节点"},
        {"current_doc_repository", "获取当前文档仓库"},
        {"current_doc_group", "获取当前文档分组"},
        {"current_doc_node", "获取当前文档节点"},
        {"current_doc_node_content", "获取当前文档节点内容"},
        {"search_doc_node_content", "搜索文档节点内容"},
        {"navigate_to", "导航到页面"},
        {"current_page", "获取当前页面"},
        {"get_project_skills", "获取项目技能列表"},
        {"get_project_skill_detail", "获取项目技能详情"},
        {"read_file", "读取文件"},
        {"write_file", "写入文件"},
        {"list_files", "列出文件"},
        {"delete_file", "删除文件"},
        {"file_exists", "检查文件是否存在"},
        {"get_file_info", "获取文件信息"},
        {"grep", "搜索文件内容"},
        {"bash", "执行命令"},
    };
    // Fatal, so that a shorter table cannot be indexed past its end in the loop.
    ASSERT_EQ(FunctionResultRendererFactory::toolTitles().size(), 49);
    for (qsizetype i = 0; i < 49; ++i) {
        const auto &[name, title] = expected[i];
        // Going through std::string_view compares the characters; two plain C strings would be
        // compared by address.
        EXPECT_EQ(FunctionResultRendererFactory::toolTitles()[i].toolName, std::string_view(name)) << i;
        EXPECT_EQ(FunctionResultRendererFactory::getFunctionChineseName(QString::fromUtf8(name)),
                  QString::fromUtf8(title));
    }
    // A name without a row comes back unchanged. "Grep" shows that the lookup respects case, and
    // the empty name stays empty.
    for (const char *unknown : {"spec_manage", "mcp__tavrio__create_note", "Grep", ""})
        EXPECT_EQ(FunctionResultRendererFactory::getFunctionChineseName(QString::fromUtf8(unknown)),
                  QString::fromUtf8(unknown));
}

// The endings _outlined, _rounded and _sharp are removed, but _outline is not one of them:
// check_circle_outline keeps its full name, the one the success header uses.
TEST(MaterialGlyph, StyledNamesDrawTheirBaseGlyph)
{
    EXPECT_EQ(materialGlyph("content_copy_outlined"), "content_copy");
    EXPECT_EQ(materialGlyph("chevron_right_rounded"), "chevron_right");
    EXPECT_EQ(materialGlyph("delete_sharp"), "delete");
    EXPECT_EQ(materialGlyph("check_circle_outline"), "check_circle_outline");
    EXPECT_EQ(materialGlyph("open_in_new"), "open_in_new");
}

} // namespace
