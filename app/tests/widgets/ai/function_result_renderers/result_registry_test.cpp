/*
 * Checks the registry of result cards against one table of expected titles, icons and open
 * buttons. The first test compares registry and table row by row, so both must list the same tools
 * in the same order. The parameterised test then feeds each tool five messages from resultMessage
 * through buildModel and compares the resulting card with the tool's row. The last test looks up
 * names that nearly match a tool and expects the general entry.
 */
#include "app/tests/widgets/ai/function_result_renderers/result_model_dump.h"
#include "app/widgets/ai/function_result_renderers/function_result_renderer_factory.h"

#include <gtest/gtest.h>

#include <QString>

namespace tavrio {
namespace {

using test::dumpAction;
using test::resultMessage;
using test::shownModel;

// What one tool is expected to show. The strings are UTF-8 literals and are converted with
// QString::fromUtf8 at each comparison.
struct ToolRow
{
    const char *name;
    const char *chineseTitle;
    // The title for a call that is not marked as an error and has no result text. For file_exists
    // and bash this equals failureTitle, because without a result neither a found file nor an exit
    // code of 0 is known.
    const char *successTitle;
    // The title for a call marked as an error that brings neither a result nor an error text; when
    // the envelope names an error, that text is expected instead.
    const char *failureTitle;
    const char *icon;
    // The card's button for a successful call whose record names every id.
    const char *openWithIds;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ToolRow. A failing case then prints the tool's name instead of the bytes of the struct.
void PrintTo(const ToolRow &row, std::ostream *os)
{
    *os << row.name;
}

// Every tool with a card of its own, in the registry's order.
const ToolRow kTools[] = {
    {"create_note", "创建笔记", "创建笔记成功", "创建笔记失败", "note_add", "打开笔记 Note n1"},
    {"search_notes", "搜索笔记", "搜索完成", "搜索失败", "search", "none"},
    {"update_note", "更新笔记", "更新笔记成功", "更新笔记失败", "edit", "打开笔记 Note n1"},
    {"delete_note", "删除笔记", "删除成功", "删除失败", "delete_outline", "none"},
    {"current_note", "获取当前笔记", "当前笔记", "获取失败", "note", "打开笔记 Note n1"},
    {"open_note", "打开笔记", "已打开笔记", "打开笔记失败", "note", "查看笔记 Note n1"},
    {"create_task", "创建任务", "创建任务成功", "创建任务失败", "task_alt", "打开任务 Task t1"},
    {"search_tasks", "搜索任务", "搜索任务完成", "搜索任务失败", "search", "none"},
    {"delete_task", "删除任务", "删除任务成功", "删除任务失败", "delete_outline", "none"},
    {"current_task", "获取当前任务", "当前任务", "获取失败", "task", "打开任务 Task t1"},
    {"current_task_item", "获取当前任务项", "当前任务项", "获取失败", "check_box", "打开任务 Task t1/i1"},
    {"update_task", "更新任务", "更新任务成功", "更新任务失败", "edit", "查看任务 Task t1"},
    {"open_task", "打开任务", "已打开任务", "打开任务失败", "open_in_new", "查看任务 Task t1"},
    {"create_task_item", "创建任务项", "创建任务项成功", "创建任务项失败", "add_task", "打开任务 Task t1/i1"},
    {"search_task_items", "搜索任务项", "搜索任务项完成", "搜索任务项失败", "search", "none"},
    {"update_task_item", "更新任务项", "更新任务项成功", "更新任务项失败", "check_box", "查看任务 Task t1/i1"},
    {"delete_task_item", "删除任务项", "删除任务项成功", "删除任务项失败", "delete_outline", "none"},
    {"query_task_tree", "查询任务树", "查询任务树成功", "查询任务树失败", "account_tree", "查看任务 Task t1"},
    {"create_doc_repository", "创建文档仓库", "创建文档仓库成功", "创建文档仓库失败", "folder_special",
     "打开文档仓库 Repo r1"},
    {"search_doc_repositories", "搜索文档仓库", "搜索文档仓库完成", "搜索文档仓库失败", "search", "none"},
    {"delete_doc_repository", "删除文档仓库", "删除文档仓库成功", "删除文档仓库失败", "delete_outline", "none"},
    {"create_doc_group", "创建文档分组", "创建文档分组成功", "创建文档分组失败", "create_new_folder",
     "打开文档分组 Group g1"},
    {"search_doc_groups", "搜索文档分组", "搜索文档分组完成", "搜索文档分组失败", "search", "none"},
    {"delete_doc_group", "删除文档分组", "删除文档分组成功", "删除文档分组失败", "delete_outline", "none"},
    {"create_doc_node", "创建文档节点", "创建文档节点成功", "创建文档节点失败", "description", "打开文档 Group g1/d1"},
    {"search_doc_nodes", "搜索文档节点", "搜索文档节点完成", "搜索文档节点失败", "search", "none"},
    {"delete_doc_node", "删除文档节点", "删除文档节点成功", "删除文档节点失败", "delete_outline", "none"},
    {"search_docs", "搜索文档", "搜索文档完成", "搜索文档失败", "search", "none"},
    {"get_doc_tree", "获取文档树", "获取文档树成功", "获取文档树失败", "account_tree", "打开文档 Group g1"},
    {"get_doc_node_content", "获取文档节点内容", "获取节点内容成功", "获取节点内容失败", "article", "none"},
    {"set_doc_node_content", "设置文档节点内容", "保存节点内容成功", "保存节点内容失败", "save", "none"},
    {"update_doc_node", "更新文档节点", "更新文档节点成功", "更新文档节点失败", "edit", "none"},
    {"current_doc_repository", "获取当前文档仓库", "当前文档仓库", "获取失败", "folder_special", "打开仓库 Repo r1"},
    {"current_doc_group", "获取当前文档分组", "当前文档分组", "获取失败", "folder", "打开分组 Group g1"},
    {"current_doc_node", "获取当前文档节点", "当前文档节点", "获取失败", "description", "打开节点 Group g1/d1"},
    {"current_doc_node_content", "获取当前文档节点内容", "当前节点内容", "获取失败", "article", "none"},
    {"search_doc_node_content", "搜索文档节点内容", "搜索节点内容完成", "搜索节点内容失败", "search", "none"},
    {"navigate_to", "导航到页面", "导航成功", "导航失败", "navigation_outlined", "none"},
    {"current_page", "获取当前页面", "当前页面", "获取失败", "web", "none"},
    {"get_project_skills", "获取项目技能列表", "获取项目技能成功", "获取项目技能失败", "extension", "none"},
    {"get_project_skill_detail", "获取项目技能详情", "获取技能详情成功", "获取技能详情失败", "settings_suggest",
     "none"},
    {"read_file", "读取文件", "读取文件成功", "读取文件失败", "insert_drive_file", "none"},
    {"write_file", "写入文件", "写入文件成功", "写入文件失败", "save", "none"},
    {"list_files", "列出文件", "列出文件成功", "列出文件失败", "folder_open", "none"},
    {"delete_file", "删除文件", "删除文件成功", "删除文件失败", "delete_outline", "none"},
    // Its card draws its own header from "exists".
    {"file_exists", "检查文件是否存在", "文件不存在", "文件不存在", "cancel", "none"},
    {"get_file_info", "获取文件信息", "获取文件信息成功", "获取文件信息失败", "info_outline", "none"},
    {"grep", "搜索文件内容", "搜索内容完成", "搜索内容失败", "search", "none"},
    // Without an exit code of 0 a command counts as failed, whatever the metadata says.
    {"bash", "执行命令", "命令执行失败", "命令执行失败", "terminal", "none"},
};

TEST(ResultRegistry, RowsComeInTheRegistryOrder)
{
    const auto &rows = FunctionResultRendererFactory::renderers();
    // Fatal on purpose of the loop below, which indexes kTools with the registry's positions: with
    // more registry rows than table rows it would read past the array.
    ASSERT_EQ(rows.size(), static_cast<qsizetype>(std::size(kTools)));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].toolName, QString::fromUtf8(kTools[i].name)) << i;
        EXPECT_EQ(rows[i].chineseTitle, QString::fromUtf8(kTools[i].chineseTitle)) << kTools[i].name;
    }
}

// The fixture holds no state; it only carries the ToolRow parameter into the test.
class EveryTool : public testing::TestWithParam<ToolRow>
{
};

// Each tool fed the shapes a result comes in: none at all, the envelope of a failed call, the envelope of a
// successful one around a record naming every id, and a record whose values are all of unexpected types.
TEST_P(EveryTool, BuildsItsCardFromEveryShapeOfResult)
{
    const ToolRow &row = GetParam();
    const QString name = QString::fromUtf8(row.name);
    const FunctionResultRendererEntry &entry = FunctionResultRendererFactory::getRenderer(name);
    // getRenderer returns an entry for unknown names too, so the name is checked first. Otherwise
    // the remaining checks would run against the general entry and fail with misleading titles.
    ASSERT_EQ(entry.toolName, name);
    EXPECT_EQ(FunctionResultRendererFactory::getFunctionChineseName(name), QString::fromUtf8(row.chineseTitle));

    // A null result leaves functionResult unset. The card still needs its title and icon, but has
    // no ids from which to make a button.
    const FunctionResultRenderModel absent = FunctionResultRendererFactory::buildModel(resultMessage(name, nullptr));
    EXPECT_EQ(absent.title, QString::fromUtf8(row.successTitle));
    EXPECT_EQ(absent.icon, QString::fromUtf8(row.icon));
    EXPECT_FALSE(absent.failed);
    EXPECT_FALSE(absent.openAction);

    // Still no result, but now marked as an error: the title has to change to the failure wording
    // through the isError flag alone.
    const FunctionResultRenderModel silent = FunctionResultRendererFactory::buildModel(
        resultMessage(name, nullptr, true));
    EXPECT_EQ(silent.title, QString::fromUtf8(row.failureTitle));
    EXPECT_FALSE(silent.openAction);

    // The error text is only in the JSON, as no errorMessage is passed, so a title of "找不到目标"
    // proves that the envelope was read.
    const std::string failedEnvelope = std::string(R"({"functionName":")") + row.name
                                       + R"(","isSuccess":false,"data":null,"error":"找不到目标"})";
    const FunctionResultRenderModel failed = FunctionResultRendererFactory::buildModel(
        resultMessage(name, failedEnvelope.c_str(), true));
    // A failed call's card names the error, except the existence check, which only tells whether the file is there.
    EXPECT_EQ(failed.title, name == "file_exists" ? QStringLiteral("文件不存在") : QStringLiteral("找不到目标"));
    // For file_exists the same envelope must give an ordinary card that is not marked as failed;
    // the other tools must set the flag.
    EXPECT_EQ(failed.failed, name != "file_exists");
    EXPECT_FALSE(failed.openAction);

    // All ids are present at once, so each card has to pick its own: create_task gives "Task t1"
    // although an item id is there, create_task_item gives "Task t1/i1", and delete_note must
    // offer no button at all.
    const std::string envelope =
        std::string(R"({"functionName":")") + row.name +
        R"(","isSuccess":true,"error":null,"data":{"noteId":"n1","taskId":"t1","taskItemId":"i1",
            "repositoryId":"r1","groupId":"g1","nodeId":"d1","title":"周报"}})";
    const FunctionResultRenderModel opened = FunctionResultRendererFactory::buildModel(
        resultMessage(name, envelope.c_str()));
    // An absent action is dumped as "none", the same word the table uses, so one comparison covers
    // cards with and without a button. The full dump is printed on a mismatch.
    EXPECT_EQ(dumpAction(opened.openAction), QString::fromUtf8(row.openWithIds)) << shownModel(opened);
    EXPECT_FALSE(opened.failed);

    // A bare record without the envelope, in which ids are numbers, arrays or objects, lists are
    // strings or hold wrong elements, and "exitCode" and "exists" are strings. Building the card
    // must survive this, and since no id is a string, no button may appear.
    const char *mistyped = R"({"noteId":7,"id":[1],"taskId":{"a":1},"title":12,"tags":"x","notes":{"a":1},
        "tasks":[1,"two",null],"items":[true],"docs":[[]],"matches":[3],"skills":[5],"files":"many",
        "count":"3","exitCode":"0","stdout":42,"command":true,"exists":"true","path":9,"keyword":false})";
    const FunctionResultRenderModel odd = FunctionResultRendererFactory::buildModel(resultMessage(name, mistyped));
    // Only a title that is not empty is asked for, because its wording may differ from tool to
    // tool with such input.
    EXPECT_FALSE(odd.title.isEmpty());
    EXPECT_FALSE(odd.openAction) << shownModel(odd);
}

// GoogleTest allows only letters, digits and underscores in these names and needs them to be
// unique, so a new tool name has to keep to that. A case is then called, for instance,
// Registry/EveryTool.BuildsItsCardFromEveryShapeOfResult/create_note.
INSTANTIATE_TEST_SUITE_P(Registry, EveryTool, testing::ValuesIn(kTools),
                         [](const testing::TestParamInfo<ToolRow> &info) { return std::string(info.param.name); });

TEST(ResultRegistry, NamesAreMatchedExactly)
{
    // A different case, a trailing space or a prefix must each miss create_note. The title "操作成功"
    // belongs to no row of the table, so it shows that the general entry was returned.
    for (const char *name : {"Create_note", "create_note ", "mcp__tavrio__create_note", ""})
        EXPECT_EQ(FunctionResultRendererFactory::getRenderer(QString::fromUtf8(name)).successTitle,
                  QStringLiteral("操作成功"))
            << name;
}

} // namespace
} // namespace tavrio
