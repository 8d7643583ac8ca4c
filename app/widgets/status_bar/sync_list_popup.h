/*
 * Declares the popup that lists a space's sync tasks: the view with filter chips and action
 * buttons, the row widget for one task, and the entry point that opens it from a status bar
 * button. The view reads its state from SyncListPopupController through the MvcView base, filling
 * its widgets in build() and rebuild(). Each row keeps its own copy of a task and polls through a
 * timer that it tracks itself.
 */
#pragma once

#include "app/widgets/status_bar/sync_list_popup_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <QPointer>

#include <functional>
#include <vector>

class QAbstractButton;
class QPushButton;
class QVBoxLayout;

namespace tavrio {

class DesktopTextBlock;
class GlobalStatusBarController;

// One task of the popup: status icon, texts, and retry or delete.
class SyncTaskItem final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kPollMs = 500;
    static constexpr int kErrorLines = 2;

    SyncTaskItem(const SyncTask &task, SyncListPopupController *controller, QWidget *parent = nullptr);
    ~SyncTaskItem() override;
    const SyncTask &task() const { return _task; }
    const QList<QPushButton *> &fileChips() const { return _chipButtons; }
    bool isPolling() const { return _pollTimer != 0; }
    QAbstractButton *retryButton() const { return _retry; }
    QAbstractButton *deleteButton() const { return _delete; }
    // The task's failure reason; none without one.
    DesktopTextBlock *errorLine() const { return _error; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void fill();
    void schedulePoll();
    void stopPolling();
    QCoro::Task<void> poll();

    // A copy, so a reload that replaces the controller's task list does not change this row or
    // leave it with a dangling reference.
    SyncTask _task;
    // Turns null when the controller is destroyed, so a poll that resumes late can test for it.
    QPointer<SyncListPopupController> _controller;
    QList<QPushButton *> _chipButtons;
    // Id of the pending poll timer; 0 means none, which is what isPolling() tests.
    int _pollTimer = 0;
    bool _shownOnce = false;
    QAbstractButton *_retry = nullptr;
    QAbstractButton *_delete = nullptr;
    DesktopTextBlock *_error = nullptr;
};

class SyncListPopupView final : public ui_kit::MvcView<SyncListPopupController>
{
    Q_OBJECT

public:
    SyncListPopupView(SyncListPopupController *controller, std::function<void()> onClose, QWidget *parent = nullptr);

    const std::vector<QPushButton *> &filterChips() const { return _chips; }
    QPushButton *syncNowButton() const { return _syncNow; }
    QPushButton *reloadButton() const { return _reload; }
    QPushButton *clearButton() const { return _clear; }
    QWidget *filterBar() const { return _filterBar; }
    QString contentText() const;
    QList<SyncTaskItem *> items() const;

    static inline const QString kNoServerTip = QStringLiteral("请先配置同步服务");

protected:
    void build() override;
    void rebuild() override;

private:
    std::function<void()> _onClose;
    // The widget pointers below are null until build() has made the widgets.
    QWidget *_filterBar = nullptr;
    std::vector<QPushButton *> _chips;
    QWidget *_content = nullptr;
    QVBoxLayout *_contentLayout = nullptr;
    QPushButton *_syncNow = nullptr;
    QPushButton *_reload = nullptr;
    QPushButton *_clear = nullptr;
};

class SyncListPopup final
{
public:
    static void show(QWidget *button, GlobalStatusBarController *statusBar);
};

} // namespace tavrio
