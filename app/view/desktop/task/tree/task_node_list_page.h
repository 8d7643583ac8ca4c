#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QHBoxLayout;
class QVariantAnimation;

namespace ui_kit {
class IndexedListView;
class IndexedListViewController;
} // namespace ui_kit

namespace tavrio {

class DesktopIconButton;
class TaskNodeDetailHost;
class TaskNodeInput;
class TaskNodeListController;
class TaskNodeListDialogs;
class TaskNodeWidget;
class TreeDragLayer;

// The item tree pane: a header with the task's completion toggle, the title
// with the progress and its buttons; the visible items as rows; the inline
// input at the foot. Whoever places it chooses the extra buttons.
class TaskNodeListPage final : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        std::function<void()> onClose;
        std::function<void()> onOpenDetail;
        std::function<void()> onStopTimer;
        bool hideRefresh = false;
    };

    // `detail` is the enclosing task detail page, none in popups.
    TaskNodeListPage(TaskNodeListController *controller, Options options, TaskNodeDetailHost *detail = nullptr,
                     QWidget *parent = nullptr);
    ~TaskNodeListPage() override;

    TaskNodeListController *controller() const { return _controller; }
    ui_kit::IndexedListView *list() const { return _list; }
    TaskNodeInput *input() const { return _input; }
    TreeDragLayer *dragLayer() const { return _dragLayer; }
    QLabel *titleLabel() const { return _title; }
    DesktopIconButton *completionToggle() const { return _completion; }
    // The header's buttons by their names ("添加任务项", "刷新", ...), none when not shown.
    DesktopIconButton *headerButton(const QString &name) const;
    // The built rows on screen, top to bottom.
    QList<TaskNodeWidget *> rows() const;

    void rebuild();
    void showAddTaskNodeDialog();
    // Inside a popup panel the panel's rounded box shows through.
    void setFloating(bool floating);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *buildHeader();
    void refreshHeader();
    void scheduleRebuild();
    QWidget *buildTreeNode(int index, QWidget *reuse);
    void scrollToIndex(int index);

    QPointer<TaskNodeListController> _controller;
    Options _options;
    TaskNodeDetailHost *_detail;
    std::unique_ptr<TaskNodeListDialogs> _dialogs;
    QHBoxLayout *_headerRow = nullptr;
    DesktopIconButton *_completion = nullptr;
    QLabel *_title = nullptr;
    QList<DesktopIconButton *> _buttons;
    ui_kit::IndexedListViewController *_scroll;
    ui_kit::IndexedListView *_list;
    TaskNodeInput *_input;
    TreeDragLayer *_dragLayer;
    QVariantAnimation *_scrollAnimation = nullptr;
    bool _rebuildPending = false;
    bool _floating = false;
};

} // namespace tavrio
