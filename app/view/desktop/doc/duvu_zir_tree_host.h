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
    // The node was deleted: its editor keeps nothing and saves nothing back as its tab closes.
    virtual void closeDeletedTab(const QString &nodeUuid) = 0;

    // What the sidebar header and the create-group action need.
    // The repository row the group tab controller holds; none before its tabs have loaded.
    virtual std::optional<cloud_client::DuvuZirRepository> currentDocRepository() const = 0;
    // False while the page has no group tab controller: creating a group then does nothing.
    virtual bool hasDocGroupTabs() const = 0;
    // At most 100 repositories of the space, newest first; none when the read failed.
    virtual QCoro::Task<std::optional<QList<cloud_client::DuvuZirRepository>>> getAllRepositories() = 0;
    // Reloads the open repository and its groups (after an edit, or a delete of another one).
    virtual QCoro::Task<void> refresh() = 0;
    // Reloads the tab controller's group list (after a group was created).
    virtual QCoro::Task<void> refreshDocGroups() = 0;
    // Pushes "/doc/repo/<uuid>" (also for the open repository).
    virtual void openDocRepo(const QString &repoUuid) = 0;
    // Replaces the current route with "/doc" after the open repository was deleted.
    virtual void leaveToDocEntry() = 0;
};

} // namespace tavrio
