#pragma once

#include "app/view/desktop/doc/doc_search_helper.h"
#include "app/view/desktop/doc/duvu_zir_tree_node.h"

#include <QHash>
#include <QSet>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <vector>

namespace ui_kit {
class IndexedListView;
class IndexedListViewController;
} // namespace ui_kit

namespace tavrio {

class DesktopIconButton;
class DesktopSidebarSearchField;
class DocPageSearchResultController;
class DocSidebarHeader;
class DocTreeDragLayer;
class DuvuZirTreeController;

// The left pane of the document page: the sidebar header, the search row and one
// lazily built list that shows either the search results or the groups as sections
// with the visible rows of their trees. It holds no data: everything comes from the
// tree controller, and the pane rebuilds whenever that controller signals.
class DuvuZirTreeView : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kSearchHint = QStringLiteral("搜索文档...");
    static inline const QString kCreateGroupTip = QStringLiteral("创建分组");
    static inline const QString kLoading = QStringLiteral("加载中...");
    static constexpr int kSectionIndent = 12;

    // One entry of the body's list.
    struct BodyItem
    {
        enum class Kind { group, loading, node, resultHeader, resultHit, tail };
        Kind kind = Kind::tail;
        int group = -1;
        DuvuZirTreeNodePtr node;
        int indent = 0;
        // Index into the tree controller's search results.
        int result = -1;
        int hit = -1;
    };

    DuvuZirTreeView(DuvuZirTreeController *controller, QWidget *parent = nullptr);
    ~DuvuZirTreeView() override;

    DuvuZirTreeController *controller() const { return _controller; }
    DocSidebarHeader *header() const { return _header; }
    DesktopSidebarSearchField *searchField() const { return _search; }
    DesktopIconButton *createGroupButton() const { return _createGroup; }
    ui_kit::IndexedListView *list() const { return _list; }
    DocTreeDragLayer *dragLayer() const { return _dragLayer; }
    const std::vector<BodyItem> &bodyItems() const { return _items; }
    // The built row widgets on screen, top to bottom.
    QList<QWidget *> rowWidgets() const;

    // Rebuilds now; the controller's signals rebuild once per event-loop turn.
    void rebuild();
    QCoro::Task<void> showCreateGroupDialog();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void scheduleRebuild();
    void collectBody();
    QWidget *buildOrReuse(int index, QWidget *reuse);
    QWidget *buildItem(int index, QWidget *reuse);
    // Made when a row of the result is built: a few rows show of thousands of results.
    std::shared_ptr<DocPageSearchResultController> resultController(int result);

    DuvuZirTreeController *_controller;
    DocSidebarHeader *_header;
    DesktopSidebarSearchField *_search;
    DesktopIconButton *_createGroup;
    ui_kit::IndexedListViewController *_scroll;
    ui_kit::IndexedListView *_list;
    DocTreeDragLayer *_dragLayer;
    std::vector<BodyItem> _items;
    QList<cloud_client::DuvuZirGroup> _groups;
    // The results and keyword the items were collected from: rows made later, as they
    // scroll in, show these even when a newer search has dropped the controller's.
    QList<SearchResult> _shownResults;
    QString _shownKeyword;
    QHash<QString, std::shared_ptr<DocPageSearchResultController>> _results;
    // Results the user folded, by node, for the keyword they were folded under.
    QSet<QString> _collapsed;
    QString _collapsedKeyword;
    bool _rebuildPending = false;
    bool _rebuildAfterGesture = false;
    bool _clearing = false;
};

} // namespace tavrio
