/*
 * Builds the table that ties the document tools' names to their titles, icons and body builders.
 * Some rows name a plain build function, while created(), titled() and listed() return lambdas
 * that keep their parameters and run later with a context and a model. A builder reads fields from
 * the result record, appends lines to the model's body and, on some cards, sets a button that
 * opens the thing concerned. A missing field drops its line or gives way to a default text.
 */
#include "app/widgets/ai/function_result_renderers/families/result_body_lines.h"
#include "app/widgets/ai/function_result_renderers/families/result_record_fields.h"
#include "app/widgets/ai/function_result_renderers/function_result_render_model.h"

namespace tavrio {

namespace doc_rows {

using namespace result_lines;
using namespace result_fields;

// These limits apply to the blocks drawn; the count line above them still gets the full number.
constexpr int kListedEntries = 10;
constexpr int kListedMatches = 5;

// Where a card's button leads and which record keys name it.
struct Opening
{
    Target target = Target::DocumentGroup;
    QString label;
    // Has to be set in every Opening, since openingFor() looks it up without testing for null. The
    // keys are bare pointers kept by the builders, so they must point at text that lives as long,
    // as string literals do.
    const char *idKey = nullptr;
    const char *nodeKey = nullptr; // the node to open inside the group, when the record names one
    bool needsNode = false;        // no button without the node
};

// Returns no button if there is no opening, if the id is missing, or if a required node is
// missing. When only an optional node is missing, the button remains and carries an empty node. So
// a record with just a groupId gives a button for create_doc_node, but an entry like that gives
// none in search_doc_nodes.
std::optional<ResultOpenAction> openingFor(const base::Json &object, const std::optional<Opening> &opening)
{
    if (!opening)
        return std::nullopt;
    const auto id = text(object, opening->idKey);
    const auto node = opening->nodeKey ? text(object, opening->nodeKey) : std::nullopt;
    if (!id || (opening->needsNode && !node))
        return std::nullopt;
    return openButton(opening->target, opening->label, *id, node.value_or(QString()));
}

Opening toRepository(const QString &label)
{
    return {Target::DocumentRepository, label, "repositoryId"};
}
Opening toGroup(const QString &label)
{
    return {Target::DocumentGroup, label, "groupId"};
}
Opening toNode(const QString &label, const char *nodeKey, bool needsNode)
{
    // The id is the group's even when a node is wanted; nodeKey only says what to open inside it.
    // For search_docs that key is documentId.
    return {Target::DocumentGroup, label, "groupId", nodeKey, needsNode};
}

void addCardOpening(const FunctionResultContext &context, FunctionResultRenderModel &model,
                    const std::optional<Opening> &opening)
{
    // A failed call gets no button, even if its record holds the ids.
    if (context.record && !context.failed)
        model.openAction = openingFor(*context.record, opening);
}

void addTitleLine(const FunctionResultContext &context, FunctionResultRenderModel &model)
{
    if (const auto title = shown(context.record, "title"))
        model.body << line(Kind::Title, *title);
}

// Create: title, the new id, and its page.
Build created(const char *idKey, Opening opening)
{
    // The lambda runs after this function has returned, so it captures copies and no references.
    return [idKey, opening](const FunctionResultContext &context, FunctionResultRenderModel &model) {
        addTitleLine(context, model);
        if (const auto id = shown(context.record, idKey))
            model.body << line(Kind::Faded, QStringLiteral("ID: ") + *id, 4);
        // The ID line and the button may read different keys. For create_doc_node the line shows
        // nodeId while the button depends on groupId, so either can appear without the other.
        addCardOpening(context, model, opening);
    };
}

// Delete: the outcome is the header's, the title the only line.
void buildDeleted(const FunctionResultContext &context, FunctionResultRenderModel &model)
{
    if (const auto title = shown(context.record, "title"))
        model.body << line(Kind::Text, *title, 8);
}

// Called without an opening, as for update_doc_node, it gives a card with a title and no button.
Build titled(std::optional<Opening> opening = std::nullopt)
{
    return [opening](const FunctionResultContext &context, FunctionResultRenderModel &model) {
        addTitleLine(context, model);
        addCardOpening(context, model, opening);
    };
}

// Reports only how long the content is; the content itself is not put on the card.
void buildContent(const FunctionResultContext &context, FunctionResultRenderModel &model)
{
    addTitleLine(context, model);
    if (const auto length = shown(context.record, "contentLength"))
        model.body << line(Kind::Faded, QStringLiteral("内容长度: ") + *length + QStringLiteral(" 字符"), 4);
}

void buildContentSaved(const FunctionResultContext &context, FunctionResultRenderModel &model)
{
    // Without this test a call with no record would be shown as a replacement, because everything
    // but "append" counts as one below.
    if (!context.record)
        return;
    addTitleLine(context, model);
    const bool append = text(context.record, "mode") == QStringLiteral("append");
    model.body << line(Kind::Faded, append ? QStringLiteral("模式: 追加内容") : QStringLiteral("模式: 替换内容"), 4);
}

void buildTree(const FunctionResultContext &context, FunctionResultRenderModel &model)
{
    addTitleLine(context, model);
    if (const auto count = shown(context.record, "nodeCount"))
        model.body << line(Kind::Faded, QStringLiteral("包含 ") + *count + QStringLiteral(" 个节点"), 4);
    // The button leads to the whole group and needs a groupId in the record; the node count plays
    // no part in it.
    addCardOpening(context, model, toGroup(QStringLiteral("打开文档")));
}

// A list card: its count line in every case, then the first entries as blocks with their own buttons.
struct ListShape
{
    const char *listKey = nullptr;
    QString countSuffix;
    QString emptyText;
    const char *detailKey = nullptr; // the faded lines under an entry's title
    std::optional<Opening> opening;
};

// The entry's title is held to one line, with a general text if it is missing, and the detail to
// two. The button is made from the entry's own ids and not from the card's record, so each block
// opens its own target.
ResultBodyItem entryBlock(const base::Json &element, const ListShape &shape)
{
    ResultBodyItem title = line(Kind::Title, shown(element, "title").value_or(QStringLiteral("无标题")));
    title.maxLines = 1;
    QList<ResultBodyItem> children{title};
    if (const auto detail = shape.detailKey ? shown(element, shape.detailKey) : std::nullopt) {
        ResultBodyItem faded = line(Kind::Faded, *detail);
        faded.maxLines = 2;
        children << faded;
    }
    return block(children, openingFor(element, shape.opening));
}

// The shape is copied into the lambda. The keyword chip, which only search_docs asks for, comes
// before the count line.
Build listed(ListShape shape, bool withKeyword = false)
{
    return [shape, withKeyword](const FunctionResultContext &context, FunctionResultRenderModel &model) {
        if (const auto keyword = withKeyword ? shown(context.record, "keyword") : std::nullopt)
            model.body << keywordChip(*keyword);
        const base::Json *entries = array(context.record, shape.listKey);
        const int count = arrayLength(context.record, shape.listKey);
        model.body << line(Kind::Small, countText(count, shape.countSuffix, shape.emptyText));
        // Needs arrayLength() to be 0 whenever array() gives null, because entries is dereferenced
        // without a test. With 14 entries the count line is given 14 and ten blocks follow.
        for (int i = 0; i < count && i < kListedEntries; ++i)
            model.body << entryBlock((*entries)[i], shape);
    };
}

void buildContentMatches(const FunctionResultContext &context, FunctionResultRenderModel &model)
{
    const base::Json *matches = array(context.record, "matches");
    const int count = arrayLength(context.record, "matches");
    model.body << line(Kind::Small, countText(count, QStringLiteral(" 处匹配"), QStringLiteral("未找到匹配内容")));
    // As in listed(), a count above zero has to mean that the array exists. A match without a
    // preview still gets its block, with a general text in it.
    for (int i = 0; i < count && i < kListedMatches; ++i) {
        ResultBodyItem preview = line(Kind::Small,
                                      shown((*matches)[i], "preview").value_or(QStringLiteral("匹配内容")));
        preview.monospace = true;
        preview.maxLines = 2;
        model.body << block({preview});
    }
}

} // namespace doc_rows

QList<FunctionResultRendererEntry> docResultRenderers()
{
    using namespace doc_rows;
    // Each of these labels serves two rows, so a search card and a "current" card, for instance,
    // word their button alike.
    const QString openRepo = QStringLiteral("打开仓库");
    const QString openGroup = QStringLiteral("打开分组");
    const QString openNode = QStringLiteral("打开节点");
    const QString openDoc = QStringLiteral("打开文档");
    // A row holds the tool's name, its title, the success and failure headers, an icon and the
    // builder. The keys in a row must match those of the tool's record, as a key that is not found
    // merely leaves its line or button out.
    return {
        entry("create_doc_repository", "创建文档仓库", "创建文档仓库成功", "创建文档仓库失败", "folder_special",
              created("repositoryId", toRepository(QStringLiteral("打开文档仓库")))),
        entry("search_doc_repositories", "搜索文档仓库", "搜索文档仓库完成", "搜索文档仓库失败", "search",
              listed({"repositories", " 个文档仓库", "未找到相关文档仓库", "description", toRepository(openRepo)})),
        entry("delete_doc_repository", "删除文档仓库", "删除文档仓库成功", "删除文档仓库失败", "delete_outline",
              buildDeleted),
        entry("create_doc_group", "创建文档分组", "创建文档分组成功", "创建文档分组失败", "create_new_folder",
              created("groupId", toGroup(QStringLiteral("打开文档分组")))),
        entry("search_doc_groups", "搜索文档分组", "搜索文档分组完成", "搜索文档分组失败", "search",
              listed({"groups", " 个文档分组", "未找到相关文档分组", "description", toGroup(openGroup)})),
        entry("delete_doc_group", "删除文档分组", "删除文档分组成功", "删除文档分组失败", "delete_outline",
              buildDeleted),
        entry("create_doc_node", "创建文档节点", "创建文档节点成功", "创建文档节点失败", "description",
              created("nodeId", toNode(openDoc, "nodeId", false))),
        entry("search_doc_nodes", "搜索文档节点", "搜索文档节点完成", "搜索文档节点失败", "search",
              listed({"nodes", " 个文档节点", "未找到相关文档节点", nullptr, toNode(openNode, "nodeId", true)})),
        entry("delete_doc_node", "删除文档节点", "删除文档节点成功", "删除文档节点失败", "delete_outline",
              buildDeleted),
        entry("search_docs", "搜索文档", "搜索文档完成", "搜索文档失败", "search",
              listed({"docs", " 个文档", "未找到相关文档", "preview", toNode(openDoc, "documentId", true)}, true)),
        entry("get_doc_tree", "获取文档树", "获取文档树成功", "获取文档树失败", "account_tree", buildTree),
        entry("get_doc_node_content", "获取文档节点内容", "获取节点内容成功", "获取节点内容失败", "article",
              buildContent),
        entry("set_doc_node_content", "设置文档节点内容", "保存节点内容成功", "保存节点内容失败", "save",
              buildContentSaved),
        entry("update_doc_node", "更新文档节点", "更新文档节点成功", "更新文档节点失败", "edit", titled()),
        entry("current_doc_repository", "获取当前文档仓库", "当前文档仓库", "获取失败", "folder_special",
              titled(toRepository(openRepo))),
        entry("current_doc_group", "获取当前文档分组", "当前文档分组", "获取失败", "folder",
              titled(toGroup(openGroup))),
        entry("current_doc_node", "获取当前文档节点", "当前文档节点", "获取失败", "description",
              titled(toNode(openNode, "nodeId", true))),
        entry("current_doc_node_content", "获取当前文档节点内容", "当前节点内容", "获取失败", "article", buildContent),
        entry("search_doc_node_content", "搜索文档节点内容", "搜索节点内容完成", "搜索节点内容失败", "search",
              buildContentMatches),
    };
}

} // namespace tavrio
