#include "app/tests/support/stored_document.h"

#include "app/service/doc/doc_service_impl.h"
#include "base/testing/wait.h"

namespace tavrio::test {

StoredDocument makeStoredDocument(const QString &spaceId, const QString &title)
{
    using base::test::wait;
    auto &docs = DocServiceImpl::getInstance(spaceId);
    cloud_client::DuvuZirRepository repo;
    repo.title = title;
    wait(docs.createDocRepository(repo));
    cloud_client::DuvuZirGroup group;
    group.title = QStringLiteral("组");
    group.docRepoId = repo.uuid.toString();
    wait(docs.createDocGroup(group));
    cloud_client::DuvuZirNode node;
    node.title = title;
    node.docNodeType = QStringLiteral("richtext");
    node.docRepoId = repo.uuid.toString();
    node.docGroupId = group.uuid.toString();
    cloud_client::DuvuZirNodeContent content;
    content.docNodeId = node.uuid.toString();
    content.docRepoId = node.docRepoId;
    content.docGroupId = node.docGroupId;
    content.title = title;
    content.docNodeContent = QStringLiteral(R"([{"insert":"正文\n"}])");
    wait(docs.createDocNodesWithContents({node}, {content}));
    const auto stored = wait(docs.queryNodeContent(node.uuid.toString()));
    return {repo.uuid.toString(), group.uuid.toString(), node.uuid.toString(),
            stored ? stored->uuid.toString() : QString()};
}

} // namespace tavrio::test
