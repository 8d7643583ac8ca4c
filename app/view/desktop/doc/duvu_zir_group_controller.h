/*
 * Declares the controller that joins the parts of the document page: the tree and the content
 * layout each see it through a host interface, while it reaches them through the page controller.
 * The repository and group ids are its shared state, read by both hosts and updated from the group
 * tabs. onInit() or onReplace() has to run first, because they create the tab controller and the
 * page that the other methods work on.
 */
#pragma once

#include "app/view/desktop/doc/doc_layout_host.h"
#include "app/view/desktop/doc/duvu_zir_tree_host.h"
#include "app/view/desktop/doc/zolt_content_item.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

namespace tavrio {

class DocGroupTabController;
class DocServiceImpl;
class DuvuZirPageController;

// The controller of the document page of one visit: the repository, group and
// node asked for, the repository and group selection, and the page body it
// takes over from the visit before within the same repository.
class DuvuZirGroupController final : public ui_kit::MvcController,
                                     public ui_kit::MvcMixin,
                                     public DuvuZirTreeHost,
                                     public DocLayoutHost
{
    Q_OBJECT

public:
    // An empty group or node id is stored as none; the repository id is kept as given.
    DuvuZirGroupController(QString spaceId, std::optional<QString> docRepoId, std::optional<QString> docGroupId,
                           std::optional<QString> docNodeId, QObject *parent = nullptr);
    ~DuvuZirGroupController() override;

    const QString &spaceId() const { return _spaceId; }
    // The node this visit was asked to open. It does not follow the selection;
    // currentDocNodeUuid() does.
    const std::optional<QString> &requestedNodeId() const { return _docNodeId; }
    // Null before onInit() or onReplace(), as is pageController().
    DocGroupTabController *tabController() const;
    DuvuZirPageController *pageController() const;
    bool isWorkspaceUnavailable() const;
    // Completes once the load started by onInit or onReplace has ended.
    bool isLoadFinished() const { return _loadFinished; }

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    // Takes over the page of `old` if that is a controller of this class with a live page, and
    // makes a new page otherwise.
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;

    // Does nothing for an empty node. `position` and `searchItem` are passed on to the page as
    // they are.
    void openDocNode(const std::optional<cloud_client::DuvuZirNode> &node, std::optional<OpenPosition> position,
                     std::optional<SearchItem> searchItem = std::nullopt);
    QCoro::Task<void> queryAndOpenDocNode(QString nodeId);
    // Ignores an empty id and leaves the view update to the caller.
    void syncActiveDocGroup(const QString &groupId);
    void toggleDocTree();

    // The tree's view of this page.
    std::optional<QString> docRepoId() const override { return _docRepoId; }
    std::optional<QString> activeDocGroupId() const override { return _docGroupId; }
    QList<cloud_client::DuvuZirGroup> docGroups() const override;
    std::optional<QString> currentDocNodeUuid() const override;
    QCoro::Task<void> openDocNode(cloud_client::DuvuZirNode node, std::optional<SearchItem> searchItem) override;
    void openRightDocNode(const cloud_client::DuvuZirNode &node) override;
    void selectDocGroup(const QString &groupUuid) override;
    void closeTab(const QString &nodeUuid) override;
    void closeDeletedTab(const QString &nodeUuid) override;
    std::optional<cloud_client::DuvuZirRepository> currentDocRepository() const override;
    bool hasDocGroupTabs() const override;
    QCoro::Task<std::optional<QList<cloud_client::DuvuZirRepository>>> getAllRepositories() override;
    // Needs the tab controller, so onInit() or onReplace() must have run before.
    QCoro::Task<void> refresh() override;
    QCoro::Task<void> refreshDocGroups() override;
    void openDocRepo(const QString &repoUuid) override;
    void leaveToDocEntry() override;

    // The content layout's view of this page.
    std::optional<QString> layoutRepoId() const override;
    std::optional<QString> layoutGroupId() const override { return _docGroupId; }
    void onSelectedDocNodeChanged() override;

private:
    DocServiceImpl &docService() const;
    void makeTabController();
    void syncWorkspaceStateFromTabs();
    void bindPage();
    QCoro::Task<void> loadWorkspaceAndOpenNode(std::optional<QString> nodeId);

    QString _spaceId;
    // Starts as the requested repository, then follows opened nodes and the repository the tabs
    // hold.
    std::optional<QString> _docRepoId;
    std::optional<QString> _docGroupId;
    std::optional<QString> _docNodeId;
    // A child of this controller, so it goes when the visit does.
    QPointer<DocGroupTabController> _tabs;
    // Not owned through this pointer: a page taken over from an earlier visit belongs to the body
    // view. It turns null when the page is destroyed, hence the checks before each forwarded call.
    QPointer<DuvuZirPageController> _page;
    // Set back to false when a load starts and to true at its end, just before the view is
    // updated.
    bool _loadFinished = false;
};

} // namespace tavrio
