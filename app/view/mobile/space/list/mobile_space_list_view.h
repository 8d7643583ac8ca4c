/*
 * Declares the space list page and its fixed texts. build() fills the widget pointers once, and
 * rebuild() then chooses the visible page and refills the cards from the controller. The accessors
 * expose those same widgets without handing over ownership.
 */
#pragma once

#include "app/view/mobile/space/list/mobile_space_list_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <QList>

class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace tavrio {

class MobileEmptyState;
class MobilePullToRefresh;
class MobileSettingsScaffold;
class MobileSpaceCard;

// "/mobile/space/list": the spaces as cards under "全部空间", an empty state
// with "创建空间" when there is none, and the add action in the title bar.
class MobileSpaceListView final : public ui_kit::MvcView<MobileSpaceListController>
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("工作空间");
    // Serves the empty state's button as well as the tooltip and name of the title bar's add
    // button, so the two entry points read alike.
    static inline const QString kAdd = QStringLiteral("创建空间");
    static inline const QString kAllSpaces = QStringLiteral("全部空间");
    static inline const QString kEmptyTitle = QStringLiteral("暂无工作空间");
    static inline const QString kEmptyText = QStringLiteral("创建一个空间后，笔记、文档、任务和同步配置都会独立存放。");
    static inline const QString kDetail = QStringLiteral("查看详情");
    static inline const QString kImport = QStringLiteral("导入数据");
    static inline const QString kImportHint = QStringLiteral("从本地、其它空间或服务器导入到此空间");
    static inline const QString kDelete = QStringLiteral("删除空间");
    static inline const QString kDeleteHint = QStringLiteral("删除后无法恢复");

    explicit MobileSpaceListView(MobileSpaceListController *controller, QWidget *parent = nullptr);

    MobileSettingsScaffold *scaffold() const { return _scaffold; }
    QStackedWidget *body() const { return _stack; }
    QScrollArea *list() const { return _list; }
    QWidget *emptyState() const { return _empty; }
    // The pointers last only until the next rebuildCards(), which deletes every card and fills the
    // list again.
    const QList<MobileSpaceCard *> &cards() const { return _cards; }
    MobilePullToRefresh *pullToRefresh() const { return _pull; }

    // Both tasks take their space by value, so it outlives the card whose callback started them.
    QCoro::Task<void> showSpaceMenu(SpaceConfig space);
    QCoro::Task<void> showDeleteConfirmDialog(SpaceConfig space);

protected:
    void build() override;
    void rebuild() override;

private:
    void rebuildCards();

    // The pointers start as null so that rebuild() can tell whether build() has run; the objects
    // belong to the widget tree.
    MobileSettingsScaffold *_scaffold = nullptr;
    QStackedWidget *_stack = nullptr;
    QWidget *_loading = nullptr;
    QWidget *_empty = nullptr;
    QScrollArea *_list = nullptr;
    QVBoxLayout *_rows = nullptr;
    QList<MobileSpaceCard *> _cards;
    MobilePullToRefresh *_pull = nullptr;
};

} // namespace tavrio
