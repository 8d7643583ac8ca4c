#include "app/service/mcp/mcp_manager.h"
#include "app/service/mcp/mcp_server.h"
#include "app/service/mcp/mcp_tool_text.h"

#include "app/service/doc/doc_markdown_content.h"
#include "app/service/doc/doc_service_impl.h"
#include "app/utils/space_util.h"
#include "base/error.h"

namespace tavrio {

namespace {

using namespace mcp_text;

// The first record's uuid under the response's "data", if any.
std::optional<QString> firstUuid(const cloud_client::ZoltResponse &response)
{
    if (!response.data || !response.data->is_object())
        return std::nullopt;
    const auto list = response.data->value("data", base::Json::array());
    if (!list.is_array() || list.empty())
        return std::nullopt;
    return base::stringMember(list.front(), "uuid");
}

QCoro::Task<McpToolResult> createDocument(QString spaceId, base::Json args)
{
    try {
        const auto docs = [&]() -> DocServiceImpl & { return DocServiceImpl::getInstance(spaceId); };
        auto repoId = optString(args, "repo_id");
        auto groupId = optString(args, "group_id");
        const QString content = optString(args, "content").value_or(QString());
        const QString title = *optString(args, "title");
        const auto now = base::DateTime::now();
        if (!repoId || repoId->isEmpty()) {
            repoId = firstUuid(co_await docs().queryDocRepositoryList(std::nullopt, 10));
            if (!repoId) {
                DocService::Repo repo;
                repo.title = QStringLiteral("默认文档库");
                repo.createTime = now;
                repo.updateTime = now;
                co_await docs().createDocRepository(repo);
                co_return McpToolResult::text(QStringLiteral("请提供有效的文档仓库ID"), true);
            }
        }
        if (!groupId || groupId->isEmpty()) {
            groupId = firstUuid(co_await docs().queryDocGroupList(*repoId, 10));
            if (!groupId) {
                DocService::Group group;
                group.docRepoId = *repoId;
                group.title = QStringLiteral("默认分组");
                group.orderIndex = 0;
                group.createTime = now;
                group.updateTime = now;
                co_await docs().createDocGroup(group);
                co_return McpToolResult::text(QStringLiteral("请提供有效的文档分组ID"), true);
            }
        }
        DocService::Node node;
        node.docGroupId = *groupId;
        // The group's repository, so the document is found under it: a given group is
        // used as it stands, and one not stored leaves the repository chosen above.
        const auto group = co_await docs().queryDocGroup(*groupId);
        node.docRepoId = group && group->docRepoId ? group->docRepoId : repoId;
        node.title = title;
        node.orderIndex = 0;
        node.createTime = now;
        node.updateTime = now;
        co_await docs().createDocNode(node);
        QStringList leftOut;
        if (content.isEmpty()) {
            DocService::Content row;
            row.docNodeId = node.uuid.toString();
            row.docNodeType = QStringLiteral("richtext");
            row.textContent = content;
            row.updateTime = now;
            co_await docs().updateDocNodeContent(row);
        } else {
            // The editor opens the stored form, not the text.
            leftOut = co_await DocMarkdownContent::write(spaceId, node.uuid.toString(), content, now);
        }
        co_return McpToolResult::text(QStringLiteral("文档创建成功: ") + node.uuid.toString() + leftOutLine(leftOut));
    } catch (const std::exception &e) {
        co_return McpToolResult::text(QStringLiteral("创建文档失败: ") + base::errorMessage(e), true);
    }
}

QCoro::Task<McpToolResult> openDocument(QString spaceId, base::Json args)
{
    try {
        const auto docs = [&]() -> DocServiceImpl & { return DocServiceImpl::getInstance(spaceId); };
        const QString id = *optString(args, "document_id");
        const auto row = co_await docs().queryNodeContent(id);
        if (!row)
            co_return McpToolResult::text(QStringLiteral("文档不存在"), true);
        const auto node = co_await docs().queryNode(id);
        const QString title = node && node->title ? *node->title : QString();
        const QString content = row->textContent ? *row->textContent : row->docNodeContent.value_or(QString());
        const base::Json record{{"id", base::toStd(row->uuid.toString())},
                                {"node_id", base::toStd(id)},
                                {"title", base::toStd(title)},
                                {"content", base::toStd(content)},
                                {"created_on", isoTime(row->createTime)},
                                {"modified_on", isoTime(row->updateTime)},
                                {"message", "文档获取成功"}};
        co_return McpToolResult::text(QStringLiteral("操作成功: ") + keyValue(record));
    } catch (const std::exception &e) {
        co_return McpToolResult::text(QStringLiteral("获取文档失败: ") + base::errorMessage(e), true);
    }
}

} // namespace

void registerDocumentTools(McpServer &server)
{
    // The documents stay with the space that was current at (re)start.
    const QString spaceId = SpaceUtil::getCurrentSpaceId();
    server.registerTool(QStringLiteral("create_document"),
                        QStringLiteral("创建新文档。当用户想要创建、新建文档时使用此工具。"),
                        McpSchema()
                            .string("repo_id", QStringLiteral("文档仓库ID（可选，不提供则使用默认仓库）"))
                            .string("group_id", QStringLiteral("文档分组ID（可选，不提供则使用默认分组）"))
                            .string("title", QStringLiteral("文档标题"), true)
                            .string("content", QStringLiteral("文档内容"))
                            .toJson(),
                        [spaceId](base::Json args) { return createDocument(spaceId, std::move(args)); });
    server.registerTool(QStringLiteral("open_document"),
                        QStringLiteral("打开文档。当用户想要查看某个文档时使用此工具。"),
                        McpSchema().string("document_id", QStringLiteral("要打开的文档ID"), true).toJson(),
                        [spaceId](base::Json args) { return openDocument(spaceId, std::move(args)); });
}

} // namespace tavrio
