#pragma once

#include "app/view/desktop/doc/duvu_zir_tree.h"
#include "app/widgets/drag/drag_position.h"
#include "ui_kit/utils/indexed_list/indexed_list_view_controller.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QPointer>
#include <QSet>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace tavrio {

class DocServiceImpl;
struct DataChangeEvent;
struct DataKindChange;

// The mobile folder page's tree panel: one folder's nodes as an in-memory tree,
// the highlighted node and the edits its rows ask for. The folder page sets the
// group, the repository and the open callback.
class MobileDocTreeController final : public ui_kit::MvcController, public ui_kit::MvcMixin
{
    Q_OBJECT

public:
    static inline const QString kNewNodeTitle = QStringLiteral("新建节点");
    static inline const QString kMindMapType = QStringLiteral("mindmap");

    using OpenCallback = std::function<void(const cloud_client::DuvuZirNode &)>;
    using DeletedCallback = std::function<void(const QStringList &)>;

    // The space defaults to the current one, taken when the service is first used.
    explicit MobileDocTreeController(QString spaceId = {}, QObject *parent = nullptr);
    ~MobileDocTreeController() override;

    QString groupId;
    std::optional<QString> repositoryId;
    std::shared_ptr<DuvuZirTree> tree;
    std::optional<QString> selectedNodeUuid;
    OpenCallback openCallback;
    // Told the ids of nodes deleted from the tree, before it loads again.
    DeletedCallback deletedCallback;
    ui_kit::IndexedListViewController *scrollController() const { return _scroll; }

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;

    QCoro::Task<void> refresh();
    QCoro::Task<void> fetchDocTree();
    // Replaces the tree by one over `rows` (oldest first), keeping what was expanded.
    void buildTree(const QList<cloud_client::DuvuZirNode> &rows);
    QCoro::Task<void> createDocNode(std::optional<cloud_client::DuvuZirNode> parent, std::optional<QString> nodeType);
    QCoro::Task<void> renameDocNode(DuvuZirNodePtr node, QString title);
    QCoro::Task<void> moveDocNode(DuvuZirNodePtr node, int direction);
    bool canMoveDocNode(const DuvuZirTreeNode &target, const DuvuZirTreeNode &dragged) const;
    QCoro::Task<void> moveDocNodeByDrag(DuvuZirTreeNodePtr target, DuvuZirTreeNodePtr dragged, DragPosition position);
    // The node's siblings renumbered 0, 1, 2… in their order; none when its parent is not in the tree.
    static std::optional<QList<DuvuZirNodePtr>> getBrotherNodeList(const cloud_client::DuvuZirNode &node,
                                                                   const DuvuZirTree &tree);
    QCoro::Task<void> deleteDocNodeList(QList<DuvuZirNodePtr> nodes);
    void openDocNode(const cloud_client::DuvuZirNode &node);
    // The visible nodes in pre-order, children only under expanded nodes.
    QList<DuvuZirTreeNodePtr> visibleNodes() const;

    DocServiceImpl &docService();

private:
    // A document deleted on another device leaves the tree when it is one of its rows.
    void onDocDeletedElsewhere(const QString &nodeUuid);
    // Rows of the tree written elsewhere (the open editor's title, another
    // device) show their stored title at once; a moved one loads the folder
    // again. The rows are kept as they are published and compared on the
    // notice of that turn, so the tree's own edits cost no reading.
    void onDocNodeRowsPublished(const DataChangeEvent &event);
    void onDocNodesWritten(const DataKindChange &change);
    QCoro::Task<void> followStoredNodes(QStringList ids);

    QString _spaceId;
    QPointer<ui_kit::IndexedListViewController> _scroll;
    // Readings of the folder, counted as they start.
    quint64 _loadGeneration = 0;
    // The reading the tree was last built from.
    quint64 _builtGeneration = 0;
    quint64 _followGeneration = 0;
    // Rows published this turn, by uuid; none for a row that did not read.
    QHash<QString, std::optional<cloud_client::DuvuZirNode>> _publishedRows;
    // Nodes createDocNode is writing: its own refresh brings them in.
    QSet<QString> _creatingIds;
};

} // namespace tavrio
