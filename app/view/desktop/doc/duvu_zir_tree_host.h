#pragma once

#include "app/view/desktop/note/zolt_rich_content_controller.h"
#include "cloud_client/src/protocol/doc_records.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <optional>

namespace tavrio {

// What the document page's group controller gives the tree: the open repository,
// its groups and the content area.
class DuvuZirTreeHost
{
public:
    virtual ~DuvuZirTreeHost() = default;

    virtual std::optional<QString> docRepoId() const = 0;
    virtual std::optional<QString> activeDocGroupId() const = 0;
    virtual QList<cloud_client::DuvuZirGroup> docGroups() const = 0;
    virtual std::optional<QString> currentDocNodeUuid() const = 0;

    virtual QCoro::Task<void> openDocNode(cloud_client::DuvuZirNode node, std::optional<SearchItem> searchItem) = 0;
    virtual void openRightDocNode(const cloud_client::DuvuZirNode &node) = 0;
    virtual void selectDocGroup(const QString &groupUuid) = 0;
    virtual void closeTab(const QString &nodeUuid) = 0;
};

} // namespace tavrio
