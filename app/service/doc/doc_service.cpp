/*
 * Gives callers the document service of a space, the current one when none is named, and a plain
 * fallback for saving nodes together with their contents.
 */
#include "app/service/doc/doc_service.h"
#include "base/app_context.h"

#include "app/service/doc/doc_service_impl.h"
#include "app/utils/space_util.h"
#include "base/error.h"

namespace tavrio {

DocService::~DocService() = default;

QCoro::Task<void> DocService::createDocNodesWithContents(QList<Node> nodes, QList<Content> contents)
{
    for (Node &node : nodes)
        co_await createDocNode(std::move(node));
    // Contents follow once the nodes are there. A code other than 200 throws and ends the loop,
    // with the rows before it already written.
    for (Content &content : contents) {
        const Response answer = co_await updateDocNodeContent(std::move(content));
        if (answer.code != 200)
            throw base::Error(QStringLiteral("保存内容失败: code=") + QString::number(answer.code));
    }
}

DocService &DocService::forSpace(const std::optional<QString> &spaceId)
{
    base::AppContext::checkLookup("DocService");
    return DocServiceImpl::getInstance(spaceId.value_or(SpaceUtil::getCurrentSpaceId()));
}

} // namespace tavrio
