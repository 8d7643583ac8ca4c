/*
 * Declares the page, its fixed texts and read access to its parts. The widget pointers are null,
 * and the lists empty, until build() fills them; after that rebuild() changes the state of the
 * same widgets, except for the task rows, which come and go with the queue. The pointers do not
 * own: the widgets are deleted through their Qt parents.
 */
#pragma once

#include "app/view/mobile/sync/mobile_sync_list_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <QHash>
#include <QList>

class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace tavrio {

class MobileIconButton;
class MobilePullToRefresh;
class MobileSettingsScaffold;
class MobileSyncFilterChip;
class MobileSyncTaskItem;
class MobileText;
class MobileWizardButton;

// "同步队列": filter chips, the task rows under pull-to-refresh, "立即同步" and
// "重新下载"; without a sync server only the warning.
class MobileSyncListPage final : public ui_kit::MvcView<MobileSyncListController>
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("同步队列");
    static inline const QString kMore = QStringLiteral("更多");
    static inline const QString kNoServerTitle = QStringLiteral("未配置同步服务");
    static inline const QString kNoServerText = QStringLiteral("请在工作空间中配置同步服务后使用");
    static inline const QString kSyncNow = QStringLiteral("立即同步");
    static inline const QString kReload = QStringLiteral("重新下载");
    static inline const QString kClearText = QStringLiteral("确定要删除所有已结束的定时同步任务和其他已完成的任务吗？");

    explicit MobileSyncListPage(MobileSyncListController *controller, QWidget *parent = nullptr);

    MobileIconButton *moreButton() const { return _more; }
    QWidget *filterBar() const { return _filterBar; }
    const QList<MobileSyncFilterChip *> &chips() const { return _chips; }
    QWidget *footer() const { return _footer; }
    MobileWizardButton *syncNowButton() const { return _syncNow; }
    MobileWizardButton *reloadButton() const { return _reload; }
    QWidget *shownArea() const;
    QWidget *warning() const { return _warning; }
    // The box that centres the spinner, not the spinner itself, so it can be compared with
    // shownArea().
    QWidget *spinner() const { return _loading; }
    MobileText *emptyHint() const { return _emptyText; }
    const QList<MobileSyncTaskItem *> &rows() const { return _rows; }
    MobilePullToRefresh *pullToRefresh() const { return _pull; }

    QCoro::Task<void> showGlobalActionsSheet();
    QCoro::Task<void> confirmDeleteCompletedTasks();

protected:
    void build() override;
    // Does nothing until build() has made the stack.
    void rebuild() override;

private:
    QWidget *buildFilterBar();
    QWidget *buildFooter();
    QWidget *buildNoSyncServerWarning();
    // Called by rebuild() when there is a server and no load is running.
    void rebuildRows();

    MobileSettingsScaffold *_scaffold = nullptr;
    MobileIconButton *_more = nullptr;
    QWidget *_filterBar = nullptr;
    // The index equals the numeric value of the filter the chip stands for.
    QList<MobileSyncFilterChip *> _chips;
    // Holds _warning, _loading, _empty and _list, and shows one of them at a time.
    QStackedWidget *_stack = nullptr;
    QWidget *_warning = nullptr;
    QWidget *_loading = nullptr;
    QWidget *_empty = nullptr;
    MobileText *_emptyText = nullptr;
    QScrollArea *_list = nullptr;
    // The rows in list order, followed by one stretch item.
    QVBoxLayout *_rowsLayout = nullptr;
    // Same order as the controller's tasks at the last rebuildRows().
    QList<MobileSyncTaskItem *> _rows;
    MobilePullToRefresh *_pull = nullptr;
    QWidget *_footer = nullptr;
    MobileWizardButton *_syncNow = nullptr;
    MobileWizardButton *_reload = nullptr;
};

} // namespace tavrio
