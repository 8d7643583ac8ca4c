#pragma once

#include "app/view/desktop/doc/doc_search_helper.h"
#include "app/view/desktop/doc/duvu_zir_tree.h"
#include "app/view/desktop/doc/duvu_zir_tree_host.h"
#include "app/widgets/drag/drag_position.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <coroutine>
#include <functional>

namespace tavrio {

class DocGroupWriteFollower;
class DocServiceImpl;
struct DataChangeEvent;
struct DataKindChange;

using DuvuZirTreePtr = std::shared_ptr<DuvuZirTree>;

// Drives the document tree sidebar: one tree per group, loaded on demand, which group
// sections and which nodes are expanded (persisted), node counts, and the edits the
// rows and menus ask for. `updateView` asks the view to rebuild.
class DuvuZirTreeController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DuvuZirTreeController)

public:
    static inline const QString kRepoExpandedKeyPrefix = QStringLiteral("doc.repo.expandedDocGroupIds.");
    static inline const QString kGroupExpandedKeyPrefix = QStringLiteral("doc.group.expandedDocGroupIds.");
    static inline const QString kNewNodeTitle = QStringLiteral("新建节点");

    explicit DuvuZirTreeController(QString spaceId, QObject *parent = nullptr);
    ~DuvuZirTreeController() override;

    // Fills from the process-wide caches and restores the expanded groups, then refreshes.
    void onInit(DuvuZirTreeHost *host);
    void onReplace(DuvuZirTreeHost *host, DuvuZirTreeController &previous);
    void bindDocGroupController(DuvuZirTreeHost *host);
    // Empties the process-wide caches of every space.
    static void clearCache();

    DuvuZirTreeHost *host() const { return _host; }
    DocServiceImpl &docService() const;
    std::optional<QString> docRepoId() const;
    std::optional<QString> docGroupId() const;
    std::optional<QString> currentDocNodeUuid() const;
    QList<cloud_client::DuvuZirGroup> groupList() const;
    qint64 repositoryDocCount() const;
    qint64 docCountOf(const QString &groupUuid) const { return _countsByGroup.value(groupUuid, 0); }
    QStringList expandedDocGroupIds() const { return _expandedGroups; }

    QCoro::Task<void> refresh();
    QCoro::Task<void> fetchDocTree(std::optional<QString> groupUuid = std::nullopt);
    QCoro::Task<void> fetchExpandedDocGroupTrees();
    QCoro::Task<void> fetchDocGroupCounts();
    DuvuZirTreePtr getDocTreeForGroup(const std::optional<QString> &groupUuid) const;
    QList<DuvuZirTreeNodePtr> getExpandedDocNodeList(const QString &groupUuid) const;
    bool isDocGroupTreeLoading(const QString &groupUuid) const { return _loadingGroups.contains(groupUuid); }
    bool isDocGroupExpanded(const QString &groupUuid) const { return _expandedGroups.contains(groupUuid); }
    void toggleDocGroupExpanded(const QString &groupUuid);
    void expandDocGroup(const std::optional<QString> &groupUuid);
    void ensureDocGroupTreeLoaded(const QString &groupUuid, bool forceRefresh = false);
    QCoro::Task<QHash<QString, bool>> readDocTreeExpandStatus(QString groupUuid);
    QCoro::Task<void> writeDocTreeExpandStatus(std::optional<QString> groupUuid = std::nullopt);
    QCoro::Task<void> revealDocNode(cloud_client::DuvuZirNode node);
    DuvuZirTreeNode *findLoadedDocNode(const QString &nodeUuid) const;
    QCoro::Task<void> openDocNode(cloud_client::DuvuZirNode node, bool reveal = false,
                                  std::optional<SearchItem> searchItem = std::nullopt);
    void openRightDocNode(const cloud_client::DuvuZirNode &node);
    // A renamed node's title reaches the row its tree holds.
    void onUpdateTitle(const cloud_client::DuvuZirNode &row);
    // After the page wrote a group: the group list as stored is shown, read once with the
    // write's own notice.
    QCoro::Task<void> reloadGroupsAfterOwnWrite();
    // No group write is waiting to be read.
    bool followsEveryGroupWrite() const;

    // Editing and moving.
    QCoro::Task<void> createDocNode(std::optional<cloud_client::DuvuZirNode> parent, std::optional<QString> nodeType,
                                    std::optional<QString> groupUuid = std::nullopt,
                                    std::optional<QString> repoUuid = std::nullopt);
    QCoro::Task<void> renameDocNode(DuvuZirNodePtr row, QString title);
    QCoro::Task<void> deleteDocNodeList(QList<DuvuZirNodePtr> rows);
    QCoro::Task<void> moveDocNode(DuvuZirNodePtr row, int direction);
    // The row's siblings renumbered 0..n-1 in display order; none when its parent is not in the tree.
    static std::optional<QList<DuvuZirNodePtr>> getBrotherNodeList(const cloud_client::DuvuZirNode &row,
                                                                   const DuvuZirTree &tree);
    bool canMoveDocNode(const DuvuZirTreeNode &target, const DuvuZirTreeNode &dragged) const;
    QCoro::Task<void> moveDocNodeByDrag(DuvuZirTreeNodePtr target, DuvuZirTreeNodePtr dragged, DragPosition position);
    QCoro::Task<void> moveDocNodeToGroup(DuvuZirTreeNodePtr node, QString groupUuid, std::optional<QString> repoUuid);

    // Search: every change of the field's text starts a new search and supersedes the last.
    const QString &searchText() const { return _searchText; }
    void setSearchText(const QString &text) { _searchText = text; }
    QCoro::Task<void> searchDoc();
    void clearSearch();
    const QList<SearchResult> &searchResults() const { return _searchResults; }

    // Global pointer position of the tree row drag in progress; the row under it reads it.
    QPointF dragPointer;

    // The node of the group's current tree with the same uuid: rows may hold a tree that a
    // reload has replaced since.
    DuvuZirTreeNodePtr currentNodeOf(const DuvuZirTreeNodePtr &node) const;

signals:
    void updateView();
    // A row was renamed: the page renames the node's tab (the tree already shows it).
    void docNodeRenamed(const cloud_client::DuvuZirNode &row);
    // Another device deleted a repository other than the open one.
    void docRepositoriesChanged();

private:
    using RowSet = QList<DuvuZirNodePtr>;

    QString cacheKey() const;
    std::optional<QString> repoKey() const;
    // Nodes were written elsewhere: only the groups they belong to load again.
    void onDocNodesWritten(const DataKindChange &change);
    // The rows of a write as they were published, kept for the nodes the trees hold until
    // the turn's change notice says who wrote them.
    void onDocNodeRowsPublished(const DataChangeEvent &event);
    // A held node written here by someone else: a new title or kind is read from the store
    // and shown on the row itself; a new place loads its groups again.
    enum class HeldWrite { same, retitled, moved };
    HeldWrite takeLocalWrite(const DuvuZirTreeNode &held, const cloud_client::DuvuZirNode &written) const;
    // The rows of the nodes as stored now, their titles and kinds onto the held rows. A
    // published row may carry an older title than the store's (a save of the content from a
    // copy of the node made before a rename): the store decides, read after the write, and
    // each later write reads again after it.
    QCoro::Task<void> followStoredTitles(QStringList nodeIds);
    // Resumes when the group's load under way ends (stored or failed), or the controller goes;
    // at once when none runs.
    QCoro::Task<void> waitForGroupLoad(QString groupUuid);
    void resumeLoadWaiters(const QString &groupUuid);
    // Written nodes no tree holds: once the loads under way end, those still missing are
    // looked up and their groups load again (or only counted, when folded and not loaded).
    void placeWrittenNodesSoon();
    QCoro::Task<void> placeWrittenNodes();
    QCoro::Task<void> reloadGroups(QSet<QString> groups, bool countEveryGroup);
    QCoro::Task<void> fetchDocGroupCount(QString groupUuid);
    // A move or rename made here changed the group's tree before its write: a load that read
    // the rows earlier must not replace the tree with them.
    void noteLocalEdit(const std::optional<QString> &groupUuid);
    // findLoadedDocNode for `lookups` uuids in a row; the trees must not change meanwhile.
    std::function<DuvuZirTreeNode *(const QString &)> loadedNodeFinder(qsizetype lookups) const;
    // One round of following group writes: the page's group list loads again, a group that
    // left takes its tree and count along, one that came is counted, the page picks another
    // group when the shown one went, and nodes that came for a group the list lacked are
    // placed once it has it.
    QCoro::Task<void> readWrittenGroups();
    // Another device deleted a node: its group's tree loads again without it.
    void onDocNodeDeletedElsewhere(const QString &nodeUuid);
    // Another device deleted a group: its rows leave and the page reloads its groups.
    void onDocGroupDeletedElsewhere(const QString &groupUuid);
    // Another device deleted a repository: the page leaves it when it is the open one.
    void onDocRepoDeletedElsewhere(const QString &repoUuid);
    void restoreExpandedDocGroupIds();
    void normalizeExpandedDocGroupIds();
    void cacheExpandedDocGroupIds();
    void saveExpandedDocGroupIds();
    void storeTree(const QString &groupUuid, DuvuZirTreePtr tree);
    void dropTree(const QString &groupUuid);
    void dropCount(const QString &groupUuid);
    void startDetached(QCoro::Task<void> task);

    static void addUnique(RowSet &set, const DuvuZirNodePtr &row);
    static void addSiblingOrderUpdates(QList<DuvuZirTreeNodePtr> &siblings, RowSet &set);
    void removeNodeFromTree(DuvuZirTree &tree, const DuvuZirTreeNode &node, RowSet &set) const;
    void applyGroupToSubtree(const DuvuZirTreeNodePtr &node, const QString &groupUuid,
                             const std::optional<QString> &repoUuid, RowSet &set) const;
    QCoro::Task<void> ensureTreeForMove(QString groupUuid);
    QCoro::Task<void> moveDocNodeAcrossGroups(DuvuZirTreeNodePtr target, DuvuZirTreeNodePtr dragged,
                                              DragPosition position);
    QCoro::Task<void> refreshMovedGroups(QString source, QString destination);

    QString _spaceId;
    DuvuZirTreeHost *_host = nullptr;
    QHash<QString, DuvuZirTreePtr> _treesByGroup;
    QStringList _treeOrder;
    QHash<QString, qint64> _countsByGroup;
    QSet<QString> _loadingGroups;
    QSet<QString> _groupsToLoadAgain;
    QHash<QString, quint64> _localEdits;
    QSet<QString> _unplacedNodeIds;
    QHash<QString, cloud_client::DuvuZirNode> _publishedRows;
    // Nodes published more than once since the last change notice: the last row stands for
    // all, and which of them the store kept is read back.
    QSet<QString> _republished;
    // Nodes createDocNode is writing, and their rows as stored, taken from the write's notice.
    QSet<QString> _creatingIds;
    QHash<QString, cloud_client::DuvuZirNode> _createdRows;
    QHash<QString, QList<std::coroutine_handle<>>> _loadWaiters;
    bool _placingNodes = false;
    // Groups written by anyone, this page included, reach the group list through it.
    DocGroupWriteFollower *_groupFollower = nullptr;
    QStringList _expandedGroups;
    QString _searchText;
    QList<SearchResult> _searchResults;
    std::shared_ptr<DocSearchHelper> _runningSearch;
    quint64 _searchGeneration = 0;
};

} // namespace tavrio
