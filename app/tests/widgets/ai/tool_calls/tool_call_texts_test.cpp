/*
 * Pins down the texts and icons that the chat shows for tool calls: the summary of a list, the
 * panel header, preview and compact entry, the timeline title and result of a single call, the
 * detail values, and the description of a call by its arguments. The tests are mainly tables of
 * cases run through one comparison, with entries built by the shared fixtures. The functions are
 * called without any widget, and the expected strings are exact, so a change of wording, a cut
 * length or the order of rules shows up here.
 */
#include "app/tests/widgets/ai/tool_calls/tool_call_fixtures.h"
#include "app/widgets/ai/chat_message_bubble/function_call_display_text.h"
#include "app/widgets/ai/chat_message_bubble/tool_calls_summary.h"
#include "app/widgets/ai/tool_calls_panel/tool_call_detail_texts.h"
#include "app/widgets/ai/tool_calls_panel/tool_call_function_icon.h"
#include "app/widgets/ai/tool_calls_panel/tool_call_timeline_texts.h"
#include "app/widgets/ai/tool_calls_panel/tool_calls_panel_texts.h"

#include <gtest/gtest.h>

using namespace tavrio;
using namespace tavrio::test;

namespace {

// Three tools whose Chinese labels the chat's tool-name table knows.
const QString A = QStringLiteral("create_note");  // 创建笔记
const QString B = QStringLiteral("search_tasks"); // 搜索任务
const QString C = QStringLiteral("delete_task");  // 删除任务

// One list of calls is put through three texts. `errors` reaches just the compact entry, and a
// null `header` means that the header is not compared.
struct ListCase
{
    const char *what;
    QList<ToolCallEntry> calls;
    QList<ChatMessage> errors;
    const char *summary; // ToolCallsSummary::generate
    const char *header;  // full form header
    const char *compact; // compact entry
};

class ToolCallListTexts : public ::testing::TestWithParam<ListCase>
{
};

TEST_P(ToolCallListTexts, SummaryHeaderAndCompactEntry)
{
    const ListCase &c = GetParam();
    EXPECT_EQ(ToolCallsSummary::generate(c.calls), QString::fromUtf8(c.summary)) << c.what;
    // The cases with an empty call list give no header, so the comparison is skipped for them.
    if (c.header)
        EXPECT_EQ(ToolCallsPanelTexts::headerText(c.calls), QString::fromUtf8(c.header)) << c.what;
    EXPECT_EQ(ToolCallsPanelTexts::mobileEntryText(c.calls, c.errors), QString::fromUtf8(c.compact)) << c.what;
}

// The last case runs through the rules: four successes with the labels A, B, C and A again reduce
// to three different ones, of which two are named and the rest become 等, and the one failure is
// added as a count. Exactly two labels are joined by 和 without 等. A running call overrides all
// this, and the number then covers the whole list: one running out of three reads as 3.
INSTANTIATE_TEST_SUITE_P(
    Lists, ToolCallListTexts,
    ::testing::Values(
        ListCase{"empty, one error", {}, {errorMessage("x")}, "处理完成", nullptr, "执行错误"},
        ListCase{"empty, two errors", {}, {errorMessage("x"), errorMessage("y")}, "处理完成", nullptr, "2 个执行错误"},
        ListCase{"one running", {running(A)}, {}, "正在执行操作...", "正在处理...", "正在执行操作"},
        ListCase{"processing counts as running",
                 {call({A, {}, QStringLiteral("{}"), true, false, {}, true})},
                 {},
                 "正在执行操作...",
                 "正在处理...",
                 "正在执行操作"},
        ListCase{"three, one running",
                 {succeeded(A), running(B), failed(C)},
                 {},
                 "正在执行 3 个操作...",
                 "正在处理 (3 个操作)...",
                 "正在执行 3 个操作"},
        ListCase{"one succeeded", {succeeded(A)}, {}, "已完成操作：创建笔记", "已完成1个操作", "已完成1个操作"},
        ListCase{
            "same tool twice", {succeeded(A), succeeded(A)}, {}, "已完成 创建笔记", "已完成2个操作", "已完成2个操作"},
        ListCase{"three tools and A again",
                 {succeeded(A), succeeded(B), succeeded(C), succeeded(A)},
                 {},
                 "已完成 创建笔记、搜索任务等",
                 "已完成4个操作",
                 "已完成4个操作"},
        ListCase{"two tools and a failure",
                 {succeeded(A), succeeded(B), failed(C)},
                 {},
                 "已完成 创建笔记和搜索任务，1 个操作失败",
                 "已完成3个操作",
                 "已完成3个操作，1个失败"},
        ListCase{"one failure with a message",
                 {failed(A, QStringLiteral("磁盘已满"))},
                 {},
                 "操作失败：磁盘已满",
                 "已完成1个操作",
                 "操作失败1个"},
        ListCase{
            "one failure without a message", {failed(A)}, {}, "操作失败：创建笔记", "已完成1个操作", "操作失败1个"},
        ListCase{
            "two failures", {failed(A), failed(B)}, {}, "操作失败：2 个操作未成功", "已完成2个操作", "操作失败2个"},
        ListCase{"five, one failed",
                 {succeeded(A), succeeded(B), succeeded(C), succeeded(A), failed(B)},
                 {},
                 "已完成 创建笔记、搜索任务等，1 个操作失败",
                 "已完成5个操作",
                 "已完成5个操作，1个失败"}));

TEST(ToolCallsSummary, NamesWithoutLabelsFallBackToCounts)
{
    // A call without a function name has an empty label.
    EXPECT_EQ(ToolCallsSummary::generate({succeeded(QString()), succeeded(QString())}), "已完成 2 个操作");
    // The failed call does have a label, yet it appears as a count, because names are listed for
    // the successes.
    EXPECT_EQ(ToolCallsSummary::generate({succeeded(QString()), failed(A)}), "已完成 1 个操作，1 个操作失败");
}

TEST(ToolCallsPanelPreview, DocumentSearchesStayOutOfThePreviewOnly)
{
    // Document searches are recognised with and without a prefix ending in a double underscore.
    for (const char *name : {"search_docs", "search_doc_content", "mcp__tavrio__search_docs", "x__search_doc_content",
                             "a__search_doc_nodes", "search_doc_repositories"})
        EXPECT_TRUE(ToolCallsPanelTexts::isDocumentSearchCall(succeeded(QString::fromUtf8(name)))) << name;
    // A search of something else, the words in reverse order, an empty name and a capital S are
    // each turned down.
    for (const char *name : {"search_notes", "docs_search", "", "Search_docs"})
        EXPECT_FALSE(ToolCallsPanelTexts::isDocumentSearchCall(succeeded(QString::fromUtf8(name)))) << name;

    const QList<ToolCallEntry> only{succeeded(QStringLiteral("search_docs"))};
    EXPECT_TRUE(ToolCallsPanelTexts::previewedEntries(only).isEmpty());
    // The header and the counts still include the call that the preview leaves out.
    EXPECT_EQ(ToolCallsPanelTexts::headerText(only), "已完成1个操作");
    EXPECT_EQ(ToolCallsPanelTexts::count(only).succeeded, 1);

    // Seven entries, of which five remain: the document search and the running call drop out,
    // while the failed call stays along with the four successes.
    const QList<ToolCallEntry> five{succeeded(A), succeeded(B), succeeded(C),
                                    succeeded(A), failed(B),    succeeded(QStringLiteral("search_docs")),
                                    running(C)};
    EXPECT_EQ(ToolCallsPanelTexts::previewedEntries(five).size(), 5);
    // The number shown is the one passed in, not how many entries are hidden. For three results
    // there is no such line.
    EXPECT_EQ(ToolCallsPanelTexts::previewMoreText(5), "...等 5 个结果");
    EXPECT_EQ(ToolCallsPanelTexts::previewMoreText(3), "");
}

TEST(ToolCallsPanelPreview, RunningLineNamesOneToolOrCountsSeveral)
{
    EXPECT_EQ(ToolCallsPanelTexts::runningText({succeeded(A)}), "");
    EXPECT_EQ(ToolCallsPanelTexts::runningText({succeeded(A), running(B), succeeded(C)}), "正在搜索任务...");
    // A call without a name has an empty label, which leaves just the frame of the sentence.
    EXPECT_EQ(ToolCallsPanelTexts::runningText({running(QString())}), "正在...");
    // Just the running calls are counted here, so two out of three give 2, unlike the summary,
    // which counts the whole list.
    EXPECT_EQ(ToolCallsPanelTexts::runningText({running(A), running(B), succeeded(C)}), "正在执行 2 个操作...");
}

struct TitleCase
{
    const char *what;
    ToolCallEntry entry;
    const char *title;
};

class TimelineTitle : public ::testing::TestWithParam<TitleCase>
{
};

// `what` is printed on a mismatch, since the parameter index alone would not tell which row
// failed.
TEST_P(TimelineTitle, NameAndKeyArguments)
{
    EXPECT_EQ(ToolCallTimelineTexts::displayTitle(GetParam().entry), QString::fromUtf8(GetParam().title))
        << GetParam().what;
}

// The Grep pattern has 25 letters, so 20 of them and three dots remain, and the path follows after
// a comma. If the expected key is missing, or the arguments are absent or not JSON, the label
// stands alone without a colon. A null value is passed over together with its separator, so the
// title 新 follows the colon directly.
INSTANTIATE_TEST_SUITE_P(
    Titles, TimelineTitle,
    ::testing::Values(
        TitleCase{"Read with a path", running("Read", R"({"path":"/src/main.cpp"})"), "读取文件: /src/main.cpp"},
        TitleCase{"Grep pattern cut at 20", running("Grep", R"({"pattern":"abcdefghijklmnopqrstuvwxy","path":"src"})"),
                  "搜索内容: abcdefghijklmnopqrst..., src"},
        TitleCase{"Bash without a command", running("Bash", R"({"cmd":"ls"})"), "执行命令"},
        TitleCase{"no arguments", running("Read"), "读取文件"},
        TitleCase{"arguments not JSON", running("Read", "path=/x"), "读取文件"},
        TitleCase{"a name without a row", running("Write", R"({"path":"/x"})"), "写入文件"},
        TitleCase{"MCP key the table names", running("mcp__tavrio__create_note", R"({"title":"周报"})"),
                  "创建笔记: 周报"},
        TitleCase{"MCP schema name behind the table's", running("mcp__tavrio__search_notes", R"({"keyword":"会议"})"),
                  "搜索笔记: 会议"},
        TitleCase{"MCP id then title", running("mcp__tavrio__update_task", R"({"taskId":"t7","title":"发布"})"),
                  "更新任务: t7, 发布"},
        TitleCase{"MCP null value skipped", running("mcp__tavrio__update_note", R"({"note_id":null,"title":"新"})"),
                  "更新笔记: 新"},
        TitleCase{"no function name", running(QString(), R"({"path":"x"})"), ""}));

TEST(TimelineBash, CommandIsCutAtFiftyAndNeverSummarised)
{
    const QString command(120, QLatin1Char('x'));
    // The command of 120 characters makes these arguments 134 long, well over the limit for
    // details, so the length cannot be why "Bash" is refused below.
    const QString args = QString(R"({"command":"%1"})").arg(command);
    EXPECT_EQ(ToolCallTimelineTexts::displayTitle(running("Bash", args)),
              QStringLiteral("执行命令: ") + command.left(50) + "...");
    EXPECT_FALSE(ToolCallTimelineTexts::shouldShowDetailedArgs("Bash", args));
    // The exception for the command tool depends on case: in lower case the name falls under the
    // general length rule.
    EXPECT_TRUE(ToolCallTimelineTexts::shouldShowDetailedArgs("bash", args));
    // The two lengths enclose the limit: 100 characters still hide the details and 101 show them.
    EXPECT_FALSE(ToolCallTimelineTexts::shouldShowDetailedArgs("Read", QString(100, 'a')));
    EXPECT_TRUE(ToolCallTimelineTexts::shouldShowDetailedArgs("Read", QString(101, 'a')));
}

TEST(TimelineArguments, FirstThreeKeysOrTheCutText)
{
    // Four keys, deliberately not in alphabetical order, show that the first three of the text are
    // taken and not the first three after sorting.
    const QString args =
        QString(R"({"zeta":"%1","alpha":12,"mid":{"a":1},"last":"never shown"})").arg(QString(40, 'v'));
    // The value of 40 characters is cut to 30 plus dots, the number is printed as it is, and the
    // nested object appears as compact JSON.
    EXPECT_EQ(ToolCallTimelineTexts::argumentsSummary(args),
              QStringLiteral("zeta: ") + QString(30, 'v') + "..., alpha: 12, mid: {\"a\":1}");
    const QString notJson = QString(130, 'n');
    // Text that does not parse is shown raw up to 100 characters. An array does parse but has no
    // keys, so it is shown as text too.
    EXPECT_EQ(ToolCallTimelineTexts::argumentsSummary(notJson), QString(100, 'n') + "...");
    EXPECT_EQ(ToolCallTimelineTexts::argumentsSummary(R"([1,2])"), "[1,2]");
    // A null pointer and a JSON null read the same, so a caller can pass on a failed lookup
    // without checking it first.
    EXPECT_EQ(ToolCallTimelineTexts::shortenValue(nullptr), "null");
    const base::Json nullValue;
    EXPECT_EQ(ToolCallTimelineTexts::shortenValue(&nullValue), "null");
}

struct ResultCase
{
    const char *what;
    ToolCallEntry entry;
    const char *summary;
};

class TimelineResult : public ::testing::TestWithParam<ResultCase>
{
};

// The rows depend on the order in which the rules are tried, so several of them offer two matching
// keys at once.
TEST_P(TimelineResult, RulesInOrder)
{
    EXPECT_EQ(ToolCallTimelineTexts::resultSummary(GetParam().entry), QString::fromUtf8(GetParam().summary))
        << GetParam().what;
}

// A failure is settled first, by its message or a fixed text, even when there is no result text.
// Then come the missing text, id, count, total and a boolean success. With {"count":3,"id":42} the
// id wins and gives "ID: 42". A success that is text and not a boolean matches no rule, so the raw
// result is shown, and the same goes for an array.
INSTANTIATE_TEST_SUITE_P(
    Results, TimelineResult,
    ::testing::Values(ResultCase{"no result text", succeeded(A, std::nullopt), "执行完成"},
                      ResultCase{"id wins over count", succeeded(A, R"({"count":3,"id":42})"), "ID: 42"},
                      ResultCase{"count", succeeded(A, R"({"count":3,"total":9})"), "找到 3 条结果"},
                      ResultCase{"total", succeeded(A, R"({"total":9,"success":true})"), "共 9 条"},
                      ResultCase{"success true", succeeded(A, R"({"success":true})"), "操作成功"},
                      ResultCase{"success false", succeeded(A, R"({"success":false})"), "操作失败"},
                      ResultCase{"success as text", succeeded(A, R"({"success":"yes"})"), R"({"success":"yes"})"},
                      ResultCase{"not a map", succeeded(A, R"([1,2,3])"), "[1,2,3]"},
                      ResultCase{"failed with a message", failed(A, QStringLiteral("超时")), "超时"},
                      ResultCase{"failed without a message", failed(A), "执行失败"}));

TEST(TimelineResultText, LongTextIsCutAtAHundred)
{
    // The text is not JSON, so it reaches the last rule, which shows the raw text, and is cut
    // there.
    const QString text(150, QLatin1Char('r'));
    EXPECT_EQ(ToolCallTimelineTexts::resultSummary(succeeded(A, text)), QString(100, 'r') + "...");
}

// A name may contain more than one keyword, so the order of the rules matters:
// get_doc_node_content gets the list icon although document_info gets the description one.
// Matching respects case, which is why "Bash" ends up with the same fallback icon as an empty name
// while "bash" has its own.
TEST(ToolCallIcon, FirstKeywordInTheName)
{
    const std::pair<const char *, const char *> cases[] = {
        {"search_notes", "search"},
        {"file_read", "read_more"},
        {"get_doc_node_content", "list"},
        {"web_search_prime", "search"},
        {"Bash", "build"},
        {"bash", "terminal"},
        {"create_task", "add_circle"},
        {"remove_tag", "delete"},
        {"glob", "folder_open"},
        {"mcp__x__http_call", "language"},
        {"", "build"},
        {"document_info", "description"},
    };
    for (const auto &[name, icon] : cases)
        EXPECT_EQ(toolCallFunctionIcon(QString::fromUtf8(name)), QString::fromUtf8(icon)) << name;
}

TEST(ToolCallDetailTexts, ValuesAreFormattedAndCut)
{
    // The value is long enough for its indented form to pass the limit of 50.
    const base::Json nested = base::Json::parse(R"({"outer":{"inner":"a long enough value to pass fifty"}})");
    const QString text = ToolCallDetailTexts::formatValue(&nested);
    EXPECT_EQ(text, QStringLiteral("{\n  \"outer\": {\n    \"inner\": \"a long enough value t..."));
    // That is 50 characters of the indented JSON, line breaks and spaces included, plus the three
    // dots.
    EXPECT_EQ(text.size(), 53);
    const base::Json number = 7, word = "词";
    EXPECT_EQ(ToolCallDetailTexts::formatValue(&number), "7");
    // A text value is shown without the quotes that JSON would put around it.
    EXPECT_EQ(ToolCallDetailTexts::formatValue(&word), "词");
    EXPECT_EQ(ToolCallDetailTexts::formatValue(nullptr), "null");
    // An empty object still counts as a map, so having no arguments can be told from arguments
    // that are not an object.
    EXPECT_TRUE(ToolCallDetailTexts::argumentMap("{}").has_value());
    EXPECT_FALSE(ToolCallDetailTexts::argumentMap("[1]").has_value());
    EXPECT_FALSE(ToolCallDetailTexts::argumentMap("oops").has_value());
}

// A null `name` or `arguments` leaves that field of the message unset, which is different from an
// empty string.
struct DisplayCase
{
    const char *name;
    const char *arguments;
    const char *text; // nullptr: no description
};

class FunctionCallDescription : public ::testing::TestWithParam<DisplayCase>
{
};

TEST_P(FunctionCallDescription, PerToolRows)
{
    const DisplayCase &c = GetParam();
    ChatMessage m("c1", ChatMessageRole::assistant, ChatMessageType::functionCall, QString());
    if (c.name)
        m.functionName = QString::fromUtf8(c.name);
    if (c.arguments)
        m.functionArguments = QString::fromUtf8(c.arguments);
    const auto text = FunctionCallDisplayText::getFunctionCallDisplayText(m);
    // In the other branch the text is dereferenced just for the failure message, which gtest
    // builds only when the check fails, that is, when there is a value.
    if (c.text)
        EXPECT_EQ(text.value_or("<none>"), QString::fromUtf8(c.text)) << c.name << " " << c.arguments;
    else
        EXPECT_FALSE(text.has_value()) << c.name << " " << c.arguments << " gave " << text->toStdString();
}

// A tool's main argument is required and the others add to the text: list_files without a path has
// no description, and without a pattern it loses the bracket. A missing append reads as replace, a
// null groupId as absent, and a numeric id is printed. A tool without a row, such as spec_manage,
// shows its first argument if that is non-empty text, cut from 40 characters to 30 plus dots. With
// count first and name second there is no description, since the search does not go on.
INSTANTIATE_TEST_SUITE_P(
    Rows, FunctionCallDescription,
    ::testing::Values(
        DisplayCase{"read_file", R"({"path":"/a.txt"})", "读取: /a.txt"},
        DisplayCase{"list_files", R"({"path":"/src","pattern":"*.h"})", "列出: /src (匹配: *.h)"},
        DisplayCase{"list_files", R"({"path":"/src"})", "列出: /src"},
        DisplayCase{"list_files", R"({"pattern":"*.h"})", nullptr},
        DisplayCase{"grep", R"({"pattern":"TODO","path":"src"})", "搜索内容 \"TODO\" 在 src"},
        DisplayCase{"grep", R"({"pattern":"TODO"})", "关键字: TODO"},
        DisplayCase{"update_note", R"({"noteId":"n1"})", "更新笔记 n1 (替换)"},
        DisplayCase{"update_note", R"({"noteId":"n1","append":true})", "更新笔记 n1 (追加)"},
        DisplayCase{"search_notes", R"({"keyword":"周报"})", "搜索笔记: 关键字 \"周报\""},
        DisplayCase{"search_tasks", R"({"keyword":"发布"})", "搜索任务: \"发布\""},
        DisplayCase{"create_task_item", R"({"title":"写测试","taskId":"t1"})", "创建任务项: 写测试 (任务: t1)"},
        DisplayCase{"create_task_item", R"({"taskId":"t1"})", nullptr},
        DisplayCase{"search_task_items", R"({"keyword":"k","taskId":"t1"})", "搜索任务项 (关键字: \"k\", 任务: t1)"},
        DisplayCase{"search_task_items", R"({"keyword":"k"})", "搜索任务项: 关键字 \"k\""},
        DisplayCase{"create_doc_group", R"({"title":"设计","repositoryId":"r1"})", "创建分组: 设计 (仓库: r1)"},
        DisplayCase{"create_doc_node", R"({"title":"API","groupId":null})", "创建文档: API"},
        DisplayCase{"set_doc_node_content", R"({"nodeId":"d1","append":false})", "更新文档内容: d1 (替换)"},
        DisplayCase{"delete_task", R"({"taskId":5})", "删除任务: 5"},
        DisplayCase{"navigate_to", R"({"page":null})", nullptr},
        DisplayCase{"spec_manage", R"({"action":"0123456789012345678901234567890123456789"})",
                    "012345678901234567890123456789..."},
        DisplayCase{"spec_manage", R"({"count":3,"name":"x"})", nullptr},
        DisplayCase{"spec_manage", R"({"name":""})", nullptr}, DisplayCase{"spec_manage", R"({})", nullptr},
        DisplayCase{"bash", "not json", nullptr}, DisplayCase{"bash", R"(["ls"])", nullptr},
        DisplayCase{nullptr, R"({"path":"/a"})", nullptr}));

TEST(FunctionCallHeadline, UsesTheResultTitles)
{
    ChatMessage m("c1", ChatMessageRole::assistant, ChatMessageType::functionCall, QString());
    // Without a function name the sentence is filled with 未知, so a headline exists for each call,
    // unlike the description, which may be absent.
    EXPECT_EQ(FunctionCallDisplayText::headline(m), "正在未知...");
    m.functionName = QStringLiteral("grep");
    // The words between 正在 and the dots are the title that the result cards use for grep.
    EXPECT_EQ(FunctionCallDisplayText::headline(m), "正在搜索文件内容...");
}

} // namespace
