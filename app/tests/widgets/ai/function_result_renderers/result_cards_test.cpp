/*
 * Checks how tool results become render models, without creating any widgets. Tables of cases feed
 * build(), which wraps a tool name and its JSON in a message and passes it to the renderer
 * factory; the model is then dumped to text lines and compared with the expected ones. Further
 * tests cover what the plain tables leave aside: row limits for long lists, length marks on shell
 * text, and icons, tones and strike-through. The cases share no state, so a new record only needs
 * a new row in its family's table.
 */
#include "app/tests/widgets/ai/function_result_renderers/result_model_dump.h"
#include "app/widgets/ai/function_result_renderers/function_result_renderer_factory.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace tavrio {
namespace {

using test::dumpModel;
using test::resultMessage;
using Kind = ResultBodyItem::Kind;
using Tone = ResultBodyItem::Tone;

// One tool result and the full dump expected from it. The first line is the header, the rest are
// body items and the open action in display order.
struct CardCase
{
    const char *tool;
    const char *result; // nullptr: no result text
    // The message's own failure flag, which the dump shows as "(failed)" behind the header. It is
    // separate from any success field inside the JSON.
    bool isError;
    const char *errorMessage; // metadata "errorMessage", nullptr: none
    std::vector<const char *> lines;
};

// Keeps a missing error message apart from an empty one: nullptr leaves the optional unset.
FunctionResultRenderModel build(const char *tool, const char *result, bool isError = false,
                                const char *errorMessage = nullptr)
{
    std::optional<QString> error;
    if (errorMessage)
        error = QString::fromUtf8(errorMessage);
    return FunctionResultRendererFactory::buildModel(resultMessage(QString::fromUtf8(tool), result, isError, error));
}

// GoogleTest finds this through the argument's namespace and uses it to describe a case in its
// output. A null result prints as "-" because streaming a null char pointer is undefined.
void PrintTo(const CardCase &card, std::ostream *os)
{
    *os << card.tool << " " << (card.result ? card.result : "-");
}

class ResultCard : public testing::TestWithParam<CardCase>
{
};

TEST_P(ResultCard, ShowsTheLinesOfItsRecord)
{
    const CardCase &card = GetParam();
    QStringList expected;
    for (const char *line : card.lines)
        expected << QString::fromUtf8(line);
    // Compares whole lists, so an extra or reordered line fails just as a missing one does.
    EXPECT_EQ(dumpModel(build(card.tool, card.result, card.isError, card.errorMessage)), expected);
}

// The id comes from noteId first and from id when that is absent, as n9 and n2 show. A failed card
// keeps its details but loses its open action. The metadata message becomes the header, even over
// an error inside the record: 网络错误 wins over 超时. List entries without a title read 无标题 and,
// without an id, have no link. Tags that are not strings are printed as text, so 3 becomes a chip.
const CardCase kNoteCards[] = {
    {"create_note",
     R"({"id":"n9","title":"周报"})",
     false,
     nullptr,
     {"header: 创建笔记成功", "Title: 周报", "Copyable: ID=n9", "open: 打开笔记 Note n9"}},
    {"create_note", R"({"title":"周报"})", false, nullptr, {"header: 创建笔记成功", "Title: 周报"}},
    {"create_note", R"({"noteId":"n1"})", true, nullptr, {"header: 创建笔记失败 (failed)", "Copyable: ID=n1"}},
    {"update_note",
     R"({"noteId":"n2","id":"other"})",
     false,
     nullptr,
     {"header: 更新笔记成功", "Copyable: ID=n2", "open: 打开笔记 Note n2"}},
    {"delete_note", R"({"title":"周报"})", true, nullptr, {"header: 删除失败 (failed)", "Text: 周报"}},
    {"delete_note", R"({})", false, nullptr, {"header: 删除成功", "Faded: 已删除"}},
    {"current_note",
     R"({"noteId":"n3","title":"日记","tags":["工作",3]})",
     false,
     nullptr,
     {"header: 当前笔记", "Title: 日记", "Chips: 工作, 3", "open: 打开笔记 Note n3 (tappable)"}},
    {"current_note",
     R"({"noteId":"n3","title":"日记"})",
     true,
     "无权访问",
     {"header: 无权访问 (failed)", "Title: 日记"}},
    {"open_note",
     R"({"noteId":"n4","title":"计划"})",
     false,
     nullptr,
     {"header: 已打开笔记", "Title: 计划", "open: 查看笔记 Note n4"}},
    {"search_notes",
     R"({"notes":[],"keyword":"会议","tags":["读书"]})",
     false,
     nullptr,
     {"header: 搜索完成", "Chips: [关键字: 会议] 读书", "Small: 未找到相关笔记"}},
    {"search_notes",
     R"({"notes":[{"noteId":"n1","title":"甲"},{}],"tags":[]})",
     false,
     nullptr,
     {"header: 搜索完成", "Small: 找到 2 条笔记", "Item[Title: 甲; Faded: ID: n1] -> 打开笔记 Note n1",
      "Item[Title: 无标题]"}},
    {"search_notes",
     R"({"functionName":"search_notes","isSuccess":false,"data":null,"error":"超时"})",
     true,
     "网络错误",
     {"header: 网络错误 (failed)", "Small: 未找到相关笔记"}},
};
// The same test body is instantiated once per table, so the prefix tells the families apart in the
// test names.
INSTANTIATE_TEST_SUITE_P(Notes, ResultCard, testing::ValuesIn(kNoteCards));

// Which fields can stand in for an id differs by tool. update_task_item uses a lone id for both
// the task and the item, giving Task x1/x1, while query_task_tree does not accept id and offers
// nothing to open. An empty title falls back to 任务项 i1 and drops the separate ID line. An
// itemCount of 0 is still shown, and an empty keyword still makes a chip. Entries in a failed
// search keep their links.
const CardCase kTaskCards[] = {
    {"create_task",
     R"({"id":"t9","title":"写报告"})",
     false,
     nullptr,
     {"header: 创建任务成功", "Title: 写报告", "Copyable: ID=t9", "open: 打开任务 Task t9"}},
    {"create_task_item",
     R"({"id":"t9","taskItemId":"i1","title":"拆分"})",
     false,
     nullptr,
     {"header: 创建任务项成功", "Title: 拆分"}},
    {"search_tasks",
     R"({"keyword":"","tasks":[{"taskId":"t1","name":"甲","status":"completed","description":"细节"},{"status":"open"}]})",
     false,
     nullptr,
     {"header: 搜索任务完成", "Chips: [关键字: ] ", "Small: 找到 2 个任务",
      "Item[Title: 甲; Faded: 细节] -> 打开任务 Task t1", "Item[Title: 无标题]"}},
    {"search_task_items",
     R"({"items":[{"taskId":"t1","taskItemId":"i1","title":"甲"},{"taskItemId":"i2"}]})",
     true,
     nullptr,
     {"header: 搜索任务项失败 (failed)", "Small: 找到 2 个任务项", "Item[Title: 甲] -> 打开任务 Task t1/i1",
      "Item[Title: 无标题]"}},
    {"update_task_item",
     R"({"taskId":"t1","taskItemId":"i1","title":"甲"})",
     false,
     nullptr,
     {"header: 更新任务项成功", "Title: 甲", "Faded: ID: i1", "open: 查看任务 Task t1/i1"}},
    {"update_task_item",
     R"({"taskId":"t1","taskItemId":"i1","title":""})",
     false,
     nullptr,
     {"header: 更新任务项成功", "Title: 任务项 i1", "open: 查看任务 Task t1/i1"}},
    {"update_task_item", R"({"taskId":"t1"})", false, nullptr, {"header: 更新任务项成功", "open: 查看任务 Task t1"}},
    {"update_task_item",
     R"({"id":"x1","name":"乙"})",
     false,
     nullptr,
     {"header: 更新任务项成功", "Title: 乙", "Faded: ID: x1", "open: 查看任务 Task x1/x1"}},
    {"query_task_tree",
     R"({"taskId":"t1","title":"树","itemCount":0})",
     false,
     nullptr,
     {"header: 查询任务树成功", "Title: 树", "Faded: 包含 0 个任务项", "open: 查看任务 Task t1"}},
    {"query_task_tree", R"({"id":"t1"})", false, nullptr, {"header: 查询任务树成功"}},
    {"current_task",
     R"({"id":"t1","title":"甲","description":"很长的说明"})",
     false,
     nullptr,
     {"header: 当前任务", "Title: 甲", "Faded: 很长的说明", "open: 打开任务 Task t1"}},
    {"current_task_item",
     R"({"taskId":"t1","taskItemId":"i1","title":"甲"})",
     true,
     nullptr,
     {"header: 获取失败 (failed)", "Title: 甲"}},
    {"delete_task", R"({"title":"甲"})", false, nullptr, {"header: 删除任务成功", "Text: 甲"}},
};
INSTANTIATE_TEST_SUITE_P(Tasks, ResultCard, testing::ValuesIn(kTaskCards));

// Text that is not JSON gives a header only, whereas an empty object or null data still gets the
// 未知页面 chip. page wins over target when both are present. Without a metadata message, the error
// inside the record becomes the header. Nameless skills are counted and listed as 未知技能, so three
// entries always give three rows under the count.
const CardCase kNavigationCards[] = {
    {"navigate_to", R"({"target":"任务"})", false, nullptr, {"header: 导航成功", "Chips: 任务"}},
    {"navigate_to", R"({"page":"笔记","target":"任务"})", false, nullptr, {"header: 导航成功", "Chips: 笔记"}},
    {"navigate_to", R"({})", false, nullptr, {"header: 导航成功", "Chips: 未知页面"}},
    {"navigate_to", "not json", false, nullptr, {"header: 导航成功"}},
    {"navigate_to",
     R"({"functionName":"navigate_to","isSuccess":false,"data":null,"error":"页面不存在"})",
     true,
     nullptr,
     {"header: 页面不存在 (failed)", "Chips: 未知页面"}},
    {"current_page", R"({"route":"/task"})", false, nullptr, {"header: 当前页面", "Faded: /task"}},
    {"current_page",
     R"({"page":"任务","route":"/task"})",
     false,
     nullptr,
     {"header: 当前页面", "Title: 任务", "Faded: /task"}},
    {"get_project_skills",
     R"({"skills":[{"title":"甲"},{},{"title":3}]})",
     false,
     nullptr,
     {"header: 获取项目技能成功", "Small: 共有 3 个技能", "Small: 甲", "Small: 未知技能", "Small: 3"}},
    {"get_project_skills", nullptr, true, nullptr, {"header: 获取项目技能失败 (failed)", "Small: 暂无技能"}},
    {"get_project_skill_detail",
     R"({"title":"评审","description":"一\n二\n三\n四","type":"agent"})",
     false,
     nullptr,
     {"header: 获取技能详情成功", "Title: 评审", "Faded: 一\n二\n三\n四", "Chips: agent"}},
};
INSTANTIATE_TEST_SUITE_P(Navigation, ResultCard, testing::ValuesIn(kNavigationCards));

// A link to a node or document needs its group as well: d1 with g1 opens g1/d1, but d2 without a
// group gets no link. A group without a node opens just the group. A missing mode reads as
// replacing the content, so only append has to be spelled out. A failed create keeps its ID line
// but loses the open action.
const CardCase kDocCards[] = {
    {"search_docs",
     R"({"keyword":"接口"})",
     false,
     nullptr,
     {"header: 搜索文档完成", "Chips: [关键字: 接口] ", "Small: 未找到相关文档"}},
    {"search_docs",
     R"({"docs":[{"documentId":"d1","groupId":"g1","title":"甲","preview":"摘要"},{"documentId":"d2","title":"乙"}]})",
     false,
     nullptr,
     {"header: 搜索文档完成", "Small: 找到 2 个文档", "Item[Title: 甲; Faded: 摘要] -> 打开文档 Group g1/d1",
      "Item[Title: 乙]"}},
    {"search_docs", nullptr, false, nullptr, {"header: 搜索文档完成", "Small: 未找到相关文档"}},
    {"get_doc_tree",
     R"({"groupId":"g1","nodeCount":4})",
     false,
     nullptr,
     {"header: 获取文档树成功", "Faded: 包含 4 个节点", "open: 打开文档 Group g1"}},
    {"create_doc_node",
     R"({"groupId":"g1","title":"节点"})",
     false,
     nullptr,
     {"header: 创建文档节点成功", "Title: 节点", "open: 打开文档 Group g1"}},
    {"create_doc_node",
     R"({"groupId":"g1","nodeId":"d1","title":"节点"})",
     false,
     nullptr,
     {"header: 创建文档节点成功", "Title: 节点", "Faded: ID: d1", "open: 打开文档 Group g1/d1"}},
    {"current_doc_node", R"({"nodeId":"d1","title":"节点"})", false, nullptr, {"header: 当前文档节点", "Title: 节点"}},
    {"set_doc_node_content",
     R"({"title":"节点"})",
     false,
     nullptr,
     {"header: 保存节点内容成功", "Title: 节点", "Faded: 模式: 替换内容"}},
    {"set_doc_node_content",
     R"({"mode":"append"})",
     false,
     nullptr,
     {"header: 保存节点内容成功", "Faded: 模式: 追加内容"}},
    {"create_doc_repository",
     R"({"repositoryId":"r1","title":"仓库"})",
     false,
     nullptr,
     {"header: 创建文档仓库成功", "Title: 仓库", "Faded: ID: r1", "open: 打开文档仓库 Repo r1"}},
    {"create_doc_group",
     R"({"groupId":"g1","title":"分组"})",
     true,
     nullptr,
     {"header: 创建文档分组失败 (failed)", "Title: 分组", "Faded: ID: g1"}},
    {"search_doc_node_content",
     R"({"matches":[{"preview":"命中"},{}]})",
     false,
     nullptr,
     {"header: 搜索节点内容完成", "Small: 找到 2 处匹配", "Item[Small: 命中]", "Item[Small: 匹配内容]"}},
    {"search_doc_repositories",
     R"({"repositories":[{"repositoryId":"r1","title":"仓库","description":"说明"}]})",
     false,
     nullptr,
     {"header: 搜索文档仓库完成", "Small: 找到 1 个文档仓库", "Item[Title: 仓库; Faded: 说明] -> 打开仓库 Repo r1"}},
    {"search_doc_groups",
     R"({"groups":[{"groupId":"g1"}]})",
     true,
     nullptr,
     {"header: 搜索文档分组失败 (failed)", "Small: 找到 1 个文档分组", "Item[Title: 无标题] -> 打开分组 Group g1"}},
    {"search_doc_nodes",
     R"({"nodes":[{"nodeId":"d1","groupId":"g1","title":"节点"},{"nodeId":"d2","title":"孤"}]})",
     false,
     nullptr,
     {"header: 搜索文档节点完成", "Small: 找到 2 个文档节点", "Item[Title: 节点] -> 打开节点 Group g1/d1",
      "Item[Title: 孤]"}},
    {"get_doc_node_content",
     R"({"title":"节点","contentLength":120})",
     false,
     nullptr,
     {"header: 获取节点内容成功", "Title: 节点", "Faded: 内容长度: 120 字符"}},
    {"current_doc_repository",
     R"({"repositoryId":"r1","title":"仓库"})",
     false,
     nullptr,
     {"header: 当前文档仓库", "Title: 仓库", "open: 打开仓库 Repo r1"}},
    {"delete_doc_repository", R"({"title":"仓库"})", false, nullptr, {"header: 删除文档仓库成功", "Text: 仓库"}},
};
INSTANTIATE_TEST_SUITE_P(Documents, ResultCard, testing::ValuesIn(kDocCards));

// The two paths sit on either side of the shortening limit: 50 characters are shown whole, while
// 51 are cut to the first 25, three dots and the last 15. They are macros so that they can be
// joined with the neighbouring raw strings into one literal.
#define LONG_PATH_51 "/home/user/projects/tavrio/app/widgets/ai/reslt.cpp"
#define PATH_50 "/home/user/projects/tavrio/app/widgets/ai/resul.cp"

// In list_files, files may be a number or the list itself; a list there supplies the rows when
// items is absent. Counts choose the summary wording: only folders, only files, both, or 目录为空 when
// both are zero. A truncated listing shows its message, if there is one, in place of the rows.
// file_exists accepts only a real boolean, so the string "true" counts as missing, and it ignores
// the failure flag. An empty grep path is left out.
const CardCase kFileCards[] = {
    {"read_file",
     R"({"path":"/a/b.txt","size":0})",
     false,
     nullptr,
     {"header: 读取文件成功", "Copyable: 路径=/a/b.txt", "Faded: 大小: 0 字节"}},
    {"write_file",
     R"({"path":"/a","bytesWritten":12})",
     false,
     nullptr,
     {"header: 写入文件成功", "Copyable: 路径=/a", "Faded: 已写入: 12 字节"}},
    {"list_files",
     R"({"path":"/p","count":12,"directories":3,"files":9,"items":[{"name":"src","type":"directory"},{"name":"a.txt","type":"file"},{}]})",
     false,
     nullptr,
     {"header: 列出文件成功", "Faded: /p", "Small: 共 12 个项目（3 个文件夹，9 个文件）", "Small: src", "Small: a.txt",
      "Small: "}},
    {"list_files",
     R"({"count":3,"directories":3,"files":0})",
     false,
     nullptr,
     {"header: 列出文件成功", "Small: 共 3 个文件夹"}},
    {"list_files", R"({"count":4,"files":4})", false, nullptr, {"header: 列出文件成功", "Small: 共 4 个文件"}},
    {"list_files",
     R"({"count":5,"directories":0,"files":0})",
     false,
     nullptr,
     {"header: 列出文件成功", "Small: 目录为空"}},
    {"list_files",
     R"({"files":[{"name":"a"}]})",
     false,
     nullptr,
     {"header: 列出文件成功", "Small: 目录为空", "Small: a"}},
    {"list_files",
     R"({"truncated":true,"message":"条目太多","count":2,"files":[{"name":"a"}]})",
     false,
     nullptr,
     {"header: 列出文件成功", "Small: 共 2 个项目", "Small: 条目太多"}},
    {"list_files",
     R"({"truncated":true,"count":2,"files":[{"name":"a"}]})",
     false,
     nullptr,
     {"header: 列出文件成功", "Small: 共 2 个项目"}},
    {"list_files", nullptr, false, nullptr, {"header: 列出文件成功", "Small: 目录为空"}},
    {"delete_file", R"({"path":"/x"})", true, nullptr, {"header: 删除文件失败 (failed)", "Small: /x", "Faded: 已删除"}},
    {"file_exists", R"({"exists":true,"path":"/x"})", true, nullptr, {"header: 文件存在", "Faded: /x"}},
    {"file_exists", R"({"exists":"true","path":"/x"})", false, nullptr, {"header: 文件不存在", "Faded: /x"}},
    {"get_file_info",
     R"({"path":"/x","size":10,"modified":"2026-01-01"})",
     false,
     nullptr,
     {"header: 获取文件信息成功", "Title: /x", "Faded: 大小: 10 字节    修改: 2026-01-01"}},
    {"get_file_info",
     R"({"modified":"2026-01-01"})",
     false,
     nullptr,
     {"header: 获取文件信息成功", "Faded: 修改: 2026-01-01"}},
    {"grep",
     R"({"pattern":"TODO","path":")" LONG_PATH_51
     R"(","matches":[{"line":"x"},{"file":"a.cpp","line":"y","lineNumber":3}]})",
     false,
     nullptr,
     {"header: 搜索内容完成", "Chips: [关键字: TODO] ", "Faded: /home/user/projects/tavri...ts/ai/reslt.cpp",
      "Small: 找到 2 处匹配", "Item[Small: x]", "Item[Faded: a.cpp; Small: y]"}},
    {"grep",
     R"({"path":")" PATH_50 R"("})",
     false,
     nullptr,
     {"header: 搜索内容完成", "Faded: " PATH_50, "Small: 未找到匹配内容"}},
    {"grep", R"({"path":""})", false, nullptr, {"header: 搜索内容完成", "Small: 未找到匹配内容"}},
    {"grep", nullptr, false, nullptr, {"header: 搜索内容完成", "Small: 未找到匹配内容"}},
};
INSTANTIATE_TEST_SUITE_P(Files, ResultCard, testing::ValuesIn(kFileCards));

// Success takes an exitCode of 0 and no success:false; success:true without an exit code still
// reads as a failure. The header gets "(failed)" only from the message flag, never from the exit
// code, and the metadata message 已中断 does not replace it. An error string becomes the header and a
// code block, while an error object is only dumped as JSON in a block. (无输出) looks at stdout and
// stderr alone, so it can stand beside an error block. With no result text there is only the
// header.
const CardCase kShellCards[] = {
    {"bash",
     R"({"command":"ls","exitCode":0,"stdout":"a\nb","stderr":""})",
     false,
     nullptr,
     {"header: 命令执行成功", "Command: ls", "Faded: 退出码: 0", "Code 输出: a\nb"}},
    {"bash",
     R"({"exitCode":0,"success":false})",
     false,
     nullptr,
     {"header: 命令执行失败", "Faded: 退出码: 0", "Faded: (无输出)"}},
    {"bash", R"({"success":true})", false, nullptr, {"header: 命令执行失败", "Faded: (无输出)"}},
    {"bash",
     R"({"exitCode":2,"success":false,"stderr":"boom"})",
     false,
     nullptr,
     {"header: 命令执行失败", "Small: 退出码: 2", "Code 错误: boom"}},
    {"bash",
     R"({"success":false,"error":"bash: nope: command not found"})",
     false,
     nullptr,
     {"header: bash: nope: command not found", "Faded: (无输出)", "Code 错误: bash: nope: command not found"}},
    {"bash",
     R"({"exitCode":1,"stdout":"o","stderr":"e","error":{"code":5}})",
     false,
     nullptr,
     {"header: 命令执行失败", "Small: 退出码: 1", "Code 输出: o", "Code 错误: e", R"(Code 错误: {"code":5})"}},
    {"bash",
     R"({"command":"","exitCode":0,"stdout":"x"})",
     false,
     nullptr,
     {"header: 命令执行成功", "Faded: 退出码: 0", "Code 输出: x"}},
    {"bash", nullptr, false, nullptr, {"header: 命令执行失败"}},
    {"bash",
     R"({"exitCode":0,"stdout":"x"})",
     true,
     "已中断",
     {"header: 命令执行成功 (failed)", "Faded: 退出码: 0", "Code 输出: x"}},
};
INSTANTIATE_TEST_SUITE_P(Shell, ResultCard, testing::ValuesIn(kShellCards));

// Describes a list made of one entry repeated many times, which is enough because only the number
// of rows matters here.
struct LongListCase
{
    const char *tool;
    const char *listKey;
    int entries;
    const char *entry;
    const char *countLine;
    // Body items expected after the count line, not the size of the whole body.
    int shownRows;
};

void PrintTo(const LongListCase &list, std::ostream *os)
{
    *os << list.tool << " " << list.entries;
}

class LongList : public testing::TestWithParam<LongListCase>
{
};

// Long lists: the count tells every entry, the card shows only the first few.
TEST_P(LongList, CountsEveryEntryAndShowsTheFirstFew)
{
    const LongListCase &list = GetParam();
    QStringList entries;
    for (int i = 0; i < list.entries; ++i)
        entries << QString::fromUtf8(list.entry);
    // The count is filled in first, then the key and the entries together in one arg() call, so a
    // percent sign inside an entry could not be taken for a placeholder.
    const QByteArray json = QStringLiteral("{\"count\":%1,\"%2\":[%3]}")
                                .arg(list.entries)
                                .arg(QString::fromUtf8(list.listKey), entries.join(QLatin1Char(',')))
                                .toUtf8();
    const FunctionResultRenderModel model = build(list.tool, json.constData());
    const QString countLine = QString::fromUtf8(list.countLine);
    // The count line is searched for by its text, so the test does not depend on how many lines
    // stand above it. The -1 marks that it was not found.
    qsizetype countAt = -1;
    for (qsizetype i = 0; i < model.body.size(); ++i) {
        if (model.body[i].text == countLine)
            countAt = i;
    }
    ASSERT_GE(countAt, 0) << test::shownModel(model);
    // For 25 notes the count is at index 0 and the body holds 11 items, so 11 - 0 - 1 = 10 rows
    // are shown.
    EXPECT_EQ(model.body.size() - countAt - 1, list.shownRows) << test::shownModel(model);
}

// The limits differ by family: 10 for these record searches, 5 for content matches and skills, 20
// for files. Every case has more entries than its limit, since a shorter list would pass without
// testing the cut.
INSTANTIATE_TEST_SUITE_P(
    Cards, LongList,
    testing::Values(LongListCase{"search_notes", "notes", 25, R"({"noteId":"n","title":"t"})", "找到 25 条笔记", 10},
                    LongListCase{"search_tasks", "tasks", 12, R"({"taskId":"t"})", "找到 12 个任务", 10},
                    LongListCase{"search_task_items", "items", 11, R"({"taskId":"t"})", "找到 11 个任务项", 10},
                    LongListCase{"search_docs", "docs", 25, R"({"title":"t"})", "找到 25 个文档", 10},
                    LongListCase{"search_doc_groups", "groups", 11, R"({"groupId":"g"})", "找到 11 个文档分组", 10},
                    LongListCase{"search_doc_node_content", "matches", 7, R"({"preview":"p"})", "找到 7 处匹配", 5},
                    LongListCase{"get_project_skills", "skills", 7, R"({"title":"s"})", "共有 7 个技能", 5},
                    LongListCase{"list_files", "files", 30, R"({"name":"f"})", "共 30 个项目", 20},
                    LongListCase{"grep", "matches", 8, R"({"file":"f","line":"l"})", "找到 8 处匹配", 5}));

struct LengthCase
{
    const char *key;
    // Owned text, unlike the char pointers in the other cases, because these strings are built at
    // run time.
    QString text;
    bool isLong;
};

// Prints the size only, as the text itself can be hundreds of characters or many lines.
void PrintTo(const LengthCase &length, std::ostream *os)
{
    *os << length.key << " of " << length.text.size() << " characters";
}

class ShellLength : public testing::TestWithParam<LengthCase>
{
};

// A command is long past 3 lines or 200 characters, an output from 11 lines (a final line feed adds one).
TEST_P(ShellLength, MarksLongCommandsAndOutputs)
{
    const LengthCase &length = GetParam();
    // The exit code of 0 makes this a successful run, and the key decides whether the text is the
    // command or its output. Dumping through the JSON library escapes the line feeds.
    base::Json record{{"exitCode", 0}, {length.key, base::toStd(length.text)}};
    const QByteArray json = QByteArray::fromStdString(record.dump());
    const FunctionResultRenderModel model = build("bash", json.constData());
    // Wrapped in QByteArray to compare the characters; comparing two char pointers would compare
    // addresses.
    const bool command = QByteArray(length.key) == "command";
    const Kind kind = command ? Kind::Command : Kind::Code;
    // Finds the section by kind because other items, such as the exit code, share the body.
    const auto section = std::find_if(model.body.begin(), model.body.end(),
                                      [kind](const ResultBodyItem &item) { return item.kind == kind; });
    ASSERT_NE(section, model.body.end()) << test::shownModel(model);
    // The model keeps the whole text even when it is marked long, so the full view has all of it.
    EXPECT_EQ(section->text, length.text);
    EXPECT_EQ(section->isLong, length.isLong);
    if (command) {
        // A long command is limited to 3 lines on the card, and 0 stands for no limit.
        EXPECT_EQ(section->maxLines, length.isLong ? 3 : 0);
        EXPECT_EQ(section->fullViewTitle, QStringLiteral("命令详情"));
    } else {
        EXPECT_EQ(section->fullViewTitle, QStringLiteral("输出"));
    }
}

// Joins the lines without a final line feed, so lines(10) counts as exactly 10. The tail lets a
// case add one.
QString lines(int count, const QString &tail = {})
{
    QStringList all;
    for (int i = 1; i <= count; ++i)
        all << QStringLiteral("line %1").arg(i);
    return all.join(QLatin1Char('\n')) + tail;
}

// The first case meets both limits exactly: 3 lines and 4 + 196 = 200 characters, still not long.
// The next breaks only the line limit with 7 characters, and the 201-character one breaks only the
// length limit. Ten output lines with a final line feed count as 11 and are therefore long.
INSTANTIATE_TEST_SUITE_P(Bash, ShellLength,
                         testing::Values(LengthCase{"command",
                                                    QStringLiteral("a\nb\n") + QString(196, QLatin1Char('c')), false},
                                         LengthCase{"command", QStringLiteral("a\nb\nc\nd"), true},
                                         LengthCase{"command", QString(200, QLatin1Char('x')), false},
                                         LengthCase{"command", QString(201, QLatin1Char('x')), true},
                                         LengthCase{"stdout", lines(10), false}, LengthCase{"stdout", lines(11), true},
                                         LengthCase{"stdout", lines(10, QStringLiteral("\n")), true}));

// The looks the lines carry besides their texts.
TEST(ResultCardLook, MarksStateByIconToneAndStroke)
{
    // Item 0 is the count line, so the two tasks are items 1 and 2, with the title as the first
    // child of each.
    const FunctionResultRenderModel tasks = build(
        "search_tasks", R"({"tasks":[{"taskId":"t1","name":"甲","status":"completed"},{"name":"乙"}]})");
    ASSERT_EQ(tasks.body.size(), 3);
    EXPECT_EQ(tasks.body[1].icon, QStringLiteral("check_circle"));
    EXPECT_EQ(tasks.body[1].iconTone, Tone::Primary);
    EXPECT_TRUE(tasks.body[1].children[0].strikeOut);
    EXPECT_EQ(tasks.body[2].icon, QStringLiteral("circle_outlined"));
    EXPECT_FALSE(tasks.body[2].children[0].strikeOut);

    // Only the boolean true ticks an item; the string "true" leaves the box empty and the title
    // unstruck.
    const FunctionResultRenderModel items = build(
        "search_task_items", R"({"items":[{"title":"甲","completed":"true"},{"title":"乙","completed":true}]})");
    ASSERT_EQ(items.body.size(), 3);
    EXPECT_EQ(items.body[1].icon, QStringLiteral("check_box_outline_blank"));
    EXPECT_FALSE(items.body[1].children[0].strikeOut);
    EXPECT_EQ(items.body[2].icon, QStringLiteral("check_box"));
    EXPECT_TRUE(items.body[2].children[0].strikeOut);

    // A nonzero exit code colours the header, exit code and stderr as errors, but failed stays
    // false because it follows the message flag, which is not set here.
    const FunctionResultRenderModel failedCommand = build("bash", R"({"exitCode":2,"stderr":"boom"})");
    EXPECT_EQ(failedCommand.headerTone, FunctionResultRenderModel::HeaderTone::Error);
    EXPECT_FALSE(failedCommand.failed);
    ASSERT_EQ(failedCommand.body.size(), 2);
    EXPECT_EQ(failedCommand.body[0].tone, Tone::Error);
    EXPECT_EQ(failedCommand.body[1].tone, Tone::Error);
    EXPECT_EQ(build("bash", R"({"exitCode":0,"stdout":"x"})").headerTone,
              FunctionResultRenderModel::HeaderTone::Primary);

    // The message flag is set on purpose: a missing file is an answer, so the header is muted and
    // not shown as an error.
    const FunctionResultRenderModel missing = build("file_exists", R"({"exists":false})", true);
    EXPECT_EQ(missing.headerTone, FunctionResultRenderModel::HeaderTone::Muted);
    EXPECT_EQ(missing.icon, QStringLiteral("cancel"));
    EXPECT_EQ(build("file_exists", R"({"exists":true})").icon, QStringLiteral("check_circle"));

    // With tags but no keyword, the chip row still comes first and carries only the tag icon, with
    // its text left empty.
    const FunctionResultRenderModel tagged = build("search_notes", R"({"tags":["甲"]})");
    ASSERT_FALSE(tagged.body.isEmpty());
    EXPECT_EQ(tagged.body[0].icon, QStringLiteral("tag"));
    EXPECT_EQ(tagged.body[0].tone, Tone::Secondary);
    EXPECT_TRUE(tagged.body[0].text.isEmpty());
    // An empty tag list adds no chip row, which leaves just the line saying that nothing was
    // found.
    EXPECT_EQ(build("search_notes", R"({"tags":[]})").body.size(), 1);

    // Long texts are cut to the lines their cards allow.
    const std::pair<const char *, const char *> cut[] = {
        {"get_project_skill_detail", R"({"description":"一\n二\n三\n四"})"},
        {"current_task", R"({"description":"一\n二\n三"})"},
        {"delete_file", R"({"path":"/a/b"})"},
    };
    // Runs parallel to the table above, entry by entry, so a new row there needs its limit here
    // and a higher loop bound. The limit sits on the first body item, as these records have no
    // title before it.
    const int allowed[] = {3, 2, 2};
    for (int i = 0; i < 3; ++i) {
        const FunctionResultRenderModel model = build(cut[i].first, cut[i].second);
        ASSERT_FALSE(model.body.isEmpty()) << cut[i].first;
        EXPECT_EQ(model.body[0].maxLines, allowed[i]) << cut[i].first;
    }

    // With no title, the copyable ID is the only body item, and its icon reflects that the note
    // was updated.
    const FunctionResultRenderModel copied = build("update_note", R"({"noteId":"n1"})");
    ASSERT_EQ(copied.body.size(), 1);
    EXPECT_EQ(copied.body[0].icon, QStringLiteral("edit"));
}

} // namespace
} // namespace tavrio
