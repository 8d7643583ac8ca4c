#pragma once

#include "app/view/desktop/doc/zolt_content_item.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QPointer>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace ui_kit {
class ReorderableTabController;
class SplitLayoutController;
} // namespace ui_kit

namespace tavrio {

class DocLayoutHost;
struct DataKindChange;
struct DocLayoutState;

// The two tab panes of the document content area, the split between them and
// the current node (the tab selected last in either pane). Every change is
// saved per repository; the saved tabs come back when the page opens.
class DuvuZirContentLayoutController final : public ui_kit::MvcController
{
    Q_OBJECT

public:
    using ItemFactory = std::function<ZoltContentItem(const cloud_client::DuvuZirNode &, std::optional<OpenPosition>,
                                                      std::optional<SearchItem>)>;
    // Finds a saved node as it is stored now; none when it is gone.
    using NodeLookup = std::function<QCoro::Task<std::optional<cloud_client::DuvuZirNode>>(QString)>;

    static constexpr double kDefaultSideSize = 300;

    explicit DuvuZirContentLayoutController(QString spaceId, QObject *parent = nullptr);
    ~DuvuZirContentLayoutController() override;

    const QString &spaceId() const { return _spaceId; }
    // Also binds the layout to the history entry current now, the one its page is shown for.
    void setHost(DocLayoutHost *host);
    void setItemFactory(ItemFactory factory) { _factory = std::move(factory); }
    // Draws a tab's title for the pane it sits in.
    using TitleFactory = std::function<ui_kit::TabItem::Builder(OpenPosition)>;
    // Strips already showing tabs draw them again with it.
    void setTitleFactory(TitleFactory factory);
    void setNodeLookupForTesting(NodeLookup lookup) { _lookup = std::move(lookup); }

    ui_kit::ReorderableTabController *tabs(OpenPosition pane) const;
    ui_kit::ReorderableTabController *primaryTabs() const { return tabs(OpenPosition::left); }
    ui_kit::ReorderableTabController *secondaryTabs() const { return tabs(OpenPosition::right); }
    // Its primary pane is the right-hand tab pane.
    ui_kit::SplitLayoutController *split() const { return _split; }
    const std::optional<QString> &currentItemId() const { return _currentItemId; }
    bool isRestoring() const { return _restoring; }
    bool restored() const { return _restored; }

    void openContentView(const ZoltContentItem &item);
    void closeTab(const QString &id);
    // The node was deleted here, or with its repository or group on another device: its
    // editor keeps nothing and saves nothing back as its tab closes.
    void closeDeletedTab(const QString &id);
    // Another device deleted the node alone: its tabs stay with what is typed in them until
    // the page is built again, and the person's save brings the node back.
    void keepTabDeletedElsewhere(const QString &id);
    void closeOtherTabs(const QString &id, ui_kit::ReorderableTabController *pane);
    void closeTabsToLeft(const QString &id, ui_kit::ReorderableTabController *pane);
    void closeTabsToRight(const QString &id, ui_kit::ReorderableTabController *pane);
    void closeAllTabs(ui_kit::ReorderableTabController *pane);
    // A node's new title and tags reach its tabs.
    void takeNode(const cloud_client::DuvuZirNode &node);

    QString layoutKey() const;
    std::optional<QString> legacyKey() const;
    DocLayoutState layoutState() const;
    void saveLayoutState();
    // Runs once: reads the saved layout and reopens the nodes that still exist.
    QCoro::Task<void> restoreLayoutState();
    // The view tells the area's width; a restored share waits for the first one.
    void onAreaLaidOut(double width);
    void onUpdateSelectItem();
    std::optional<cloud_client::DuvuZirNode> getSelectedDocNode() const;
    static std::optional<ZoltContentItem> itemOf(const ui_kit::TabItem &tab);

    // Tells the tab of an id's pane and whether the pane holds it.
    std::optional<OpenPosition> paneOf(const QString &id) const;

signals:
    // A tab was closed: its editor is about to go.
    void tabClosed(const QString &id);

private:
    QPointer<ui_kit::ReorderableTabController> &slot(OpenPosition pane);
    void appendTab(OpenPosition pane, const ZoltContentItem &item);
    void notifySearchJump(OpenPosition pane, const ZoltContentItem &item);
    void bindTabChanged();
    void onTabSelectChange(OpenPosition pane);
    void emptyPane(OpenPosition pane);
    void closeTabsIn(OpenPosition pane, const QStringList &ids);
    static std::optional<QString> selectedId(const ui_kit::ReorderableTabController *tabs);
    // Open nodes written elsewhere (another device, the AI tools, the MCP server) show their
    // stored title and tags in their tabs and editors, as the tree does.
    void onDocNodesWritten(const DataKindChange &change);
    QCoro::Task<void> followStoredNodes(QStringList ids);
    // The node as the tab's editor holds it, or as the tab was opened.
    std::optional<cloud_client::DuvuZirNode> shownNode(const QString &id) const;

    QString _spaceId;
    DocLayoutHost *_host = nullptr;
    std::optional<QString> _historyKey;
    ItemFactory _factory;
    NodeLookup _lookup;
    TitleFactory _titleFactory;
    // The pane views own them once shown.
    QPointer<ui_kit::ReorderableTabController> _primary;
    QPointer<ui_kit::ReorderableTabController> _secondary;
    ui_kit::SplitLayoutController *_split;
    std::optional<QString> _currentItemId;
    std::optional<double> _pendingShare;
    bool _restoring = false;
    bool _restored = false;
    bool _openedWhileRestoring = false;
};

} // namespace tavrio
