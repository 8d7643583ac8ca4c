/*
 * Finds the row that describes a tool and runs it over a message to produce the model a card is
 * painted from. buildModel() looks the row up by name, decodes the message into a context, fills
 * the header by the failure flag and then lets the row's build function add to the model or change
 * it. The row and title tables are function-local statics, filled on first use and unchanged
 * afterwards, so references into them stay valid. The title table serves the name lookup and takes
 * no part in choosing a row.
 */
#include "app/widgets/ai/function_result_renderers/function_result_renderer_factory.h"

#include "app/service/ai/ai_trace_log.h"
#include "app/widgets/ai/function_result_renderers/default_function_result_renderer.h"
#include "app/widgets/ai/function_result_renderers/families/result_body_lines.h"
#include "app/widgets/ai/function_result_renderers/function_result_parser.h"

#include <QHash>

namespace tavrio {

// Holds UTF-8 literals that become QStrings when getFunctionChineseName() builds its hash. A tool
// added to the rows but not here still gets its card, while the name lookup returns its raw name.
const QList<FunctionResultRendererFactory::ToolTitle> &FunctionResultRendererFactory::toolTitles()
{
    static const QList<ToolTitle> titles{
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
    return titles;
}

const QList<FunctionResultRendererEntry> &FunctionResultRendererFactory::renderers()
{
    // The lambda runs on the first call and joins the family lists in a fixed order. getRenderer()
    // takes the first match, so the earlier family wins if two of them carry the same name.
    static const QList<FunctionResultRendererEntry> rows = [] {
        QList<FunctionResultRendererEntry> all;
        all << noteResultRenderers() << taskResultRenderers() << docResultRenderers() << navigationResultRenderers()
            << fileResultRenderers() << shellResultRenderers();
        return all;
    }();
    return rows;
}

const FunctionResultRendererEntry &FunctionResultRendererFactory::getRenderer(const QString &toolName)
{
    aiTraceLine(result_lines::lcResultRenderers(), QStringLiteral("【DEBUG】getRenderer - functionName: ") + toolName);
    for (const FunctionResultRendererEntry &row : renderers()) {
        // The comparison is exact and case-sensitive: "Grep" does not match a row named "grep" and
        // falls to the default row.
        if (row.toolName == toolName)
            return row;
    }
    return defaultFunctionResultRenderer();
}

QString FunctionResultRendererFactory::getFunctionChineseName(const QString &toolName)
{
    // Built on the first call. insert() replaces an equal key, so for a repeated name the last
    // title would hold, whereas getRenderer() keeps to the first row.
    static const QHash<QString, QString> byName = [] {
        QHash<QString, QString> map;
        for (const ToolTitle &title : toolTitles())
            map.insert(QString::fromUtf8(title.toolName), QString::fromUtf8(title.chineseTitle));
        return map;
    }();
    return byName.value(toolName, toolName);
}

FunctionResultRenderModel FunctionResultRendererFactory::buildModel(const ChatMessage &message)
{
    const FunctionResultRendererEntry &row = getRenderer(message.functionName.value_or(QString()));
    // The context refers to the message without copying it, so a builder must not keep the context
    // beyond its call.
    FunctionResultContext context{message, FunctionResultParser::isFailed(message),
                                  FunctionResultParser::parseResult(message),
                                  FunctionResultParser::parseError(message)};
    FunctionResultRenderModel model;
    // The header is filled before the builder runs, so that a builder with ownHeader can replace
    // it. A failed call is titled by its error text when there is one: "not found" in the metadata
    // becomes the title, else the row's failureTitle. An error text on a call not marked as failed
    // leaves the success title in place.
    model.failed = context.failed;
    model.icon = context.failed ? row.failureIcon : row.successIcon;
    model.title = context.failed ? context.error.value_or(row.failureTitle) : row.successTitle;
    model.headerTone = context.failed ? FunctionResultRenderModel::HeaderTone::Error
                                      : FunctionResultRenderModel::HeaderTone::Primary;
    // A row with no build function gives a card with a header and no body. The test after this
    // reads the model's flags, not the context's, because the builder may have changed them.
    if (row.build)
        row.build(context, model);
    // The open button belongs to a call that did what it was asked.
    if (model.failed && !model.ownHeader)
        model.openAction.reset();
    return model;
}

} // namespace tavrio
