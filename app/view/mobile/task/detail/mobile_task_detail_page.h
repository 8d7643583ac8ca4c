/*
 * Joins two roles in one widget: a view over TaskDetailController and the host that the item rows
 * call back into. The private rebuild methods split the page into info, tree header, rows,
 * activity and bars; they take no arguments, so each has to read its state from the page or
 * controller. Child widgets are held as plain pointers that begin as null, while the dialogs and
 * the tree host are owned through smart pointers. Actions that may wait are coroutines, so the
 * shown task can change between their steps.
 */
#pragma once

#include "app/view/desktop/task/detail/page/task_detail_controller.h"
#include "app/view/mobile/task/detail/task_detail_labels.h"
#include "app/view/mobile/task/item_row/mobile_task_item_row_host.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <QHash>
#include <QList>
#include <QPointer>

#include <memory>

class QScrollArea;
class QVBoxLayout;

namespace ui_kit {
class PopupWindowWidget;
}

namespace tavrio {

class MobileIconButton;
class MobilePullToRefresh;
class MobileTaskDetailTreeHost;
class MobileTaskItemRow;
class MobileText;
class TaskDetailButton;
class TaskNodeListDialogs;
class TreeDragLayer;

// The mobile page of one task over the desktop detail controller: the task's
// cards, its item tree with statistics, the latest activity and a bottom bar
// to add a root item and to complete the task.
class MobileTaskDetailPage final : public ui_kit::MvcView<TaskDetailController>, public MobileTaskItemRowHost
{
    Q_OBJECT

public:
    static constexpr int kActivityShown = 5;

    // The registered route factory passes a newly allocated controller and keeps no pointer to it.
    explicit MobileTaskDetailPage(TaskDetailController *controller, QWidget *parent = nullptr);
    // Must be defined in a source that sees the full TaskNodeListDialogs and
    // MobileTaskDetailTreeHost, since unique_ptr can't delete a type that is only forward
    // declared.
    ~MobileTaskDetailPage() override;

    // The task shown: the information pane's, else the page controller's.
    const cloud_client::ZoltTask *shownTask() const;
    // Returned by value: a result kept across a change of the tree still has the old counts.
    TaskItemStats stats() const;
    QString titleText() const;
    QString subtitleText() const;

    // These accessors return the fields as they are, so a call before a widget has been assigned
    // gets null.
    MobileText *appBarTitle() const { return _title; }
    MobileText *appBarSubtitle() const { return _subtitle; }
    MobileIconButton *backButton() const { return _back; }
    MobileIconButton *shareButton() const { return _share; }
    MobileIconButton *moreButton() const { return _more; }
    QWidget *infoBlock() const { return _info; }
    QWidget *loadingCard() const { return _loadingCard; }
    QWidget *heroCard() const { return _hero; }
    TaskDetailButton *addChip() const { return _addChip; }
    MobileText *statsText() const { return _statsText; }
    MobileText *hintText() const { return _hintText; }
    QWidget *activityCard() const { return _activity; }
    TaskDetailButton *addItemButton() const { return _addItem; }
    TaskDetailButton *completeButton() const { return _complete; }
    // The list is a copy and doesn't follow later rebuilds, but its pointers are the page's own
    // rows and dangle once a row is deleted.
    QList<MobileTaskItemRow *> rows() const { return _rowList; }
    QScrollArea *scrollArea() const { return _scroll; }
    MobilePullToRefresh *pullToRefresh() const { return _pull; }
    // Shown in place of the task once it is deleted.
    QWidget *deletedNotice() const { return _deletedNotice; }
    TreeDragLayer *dragLayer() const { return _dragLayer; }

    // The task menu's values: "progress", "edit", "refresh".
    ui_kit::PopupWindowWidget *showTaskMenu();
    void runMenu(const QString &value);
    QCoro::Task<void> addRootItem();
    QCoro::Task<void> editTask();
    void copyTaskLink();
    QCoro::Task<void> pullRefresh();

    // MobileTaskItemRowHost
    TaskNodeListController *taskNodeList() const override;
    void updatePageView() override;
    void refreshPage() override;

protected:
    void onInitState() override;
    void build() override;
    void rebuild() override;
    // Qt calls this only for objects on which the page was installed as a filter, before they see
    // the event; returning true stops delivery.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildAppBar();
    QWidget *buildBottomBar();
    void rebuildInfo();
    void rebuildTreeHeader();
    void rebuildRows();
    void rebuildActivity();
    void rebuildBars();
    // The card makers take references while shownTask() gives a pointer, so rule out null before
    // calling them.
    QWidget *makeHero(const cloud_client::ZoltTask &task, const TaskItemStats &stats);
    QWidget *makeSummary(const cloud_client::ZoltTask &task);
    QWidget *makeInfoCard(const cloud_client::ZoltTask &task, const TaskItemStats &stats);
    void replaceContent(QWidget *holder, QWidget *content);

    // Destroyed after _treeHost but before the QWidget base deletes the child widgets, so a
    // child's destructor must not reach either helper.
    std::unique_ptr<TaskNodeListDialogs> _dialogs;
    std::unique_ptr<MobileTaskDetailTreeHost> _treeHost;
    MobileText *_title = nullptr;
    MobileText *_subtitle = nullptr;
    MobileIconButton *_back = nullptr;
    MobileIconButton *_share = nullptr;
    MobileIconButton *_more = nullptr;
    QScrollArea *_scroll = nullptr;
    MobilePullToRefresh *_pull = nullptr;
    QWidget *_deletedNotice = nullptr;
    QWidget *_bottomBar = nullptr;
    QWidget *_info = nullptr;
    QWidget *_loadingCard = nullptr;
    QWidget *_hero = nullptr;
    QWidget *_treeHeader = nullptr;
    TaskDetailButton *_addChip = nullptr;
    MobileText *_statsText = nullptr;
    MobileText *_hintText = nullptr;
    QWidget *_rowsBox = nullptr;
    QVBoxLayout *_rowsLayout = nullptr;
    // Neither the hash nor the list owns its rows; a deleted row has to leave both.
    QHash<QString, MobileTaskItemRow *> _rowsByUuid;
    QList<MobileTaskItemRow *> _rowList;
    QWidget *_activity = nullptr;
    TaskDetailButton *_addItem = nullptr;
    TaskDetailButton *_complete = nullptr;
    TreeDragLayer *_dragLayer = nullptr;
    bool _rebuilding = false;
};

} // namespace tavrio
