/*
 * Declares the timer page, which is both the view of its controller and the host that its item
 * rows call back into. The rows use the three host overrides to reach the item tree, redraw the
 * page or reload it. The page's widgets exist only after build(), and rebuild() expects them to be
 * there.
 */
#pragma once

#include "app/view/mobile/task/item_row/mobile_task_item_row_host.h"
#include "app/view/mobile/task/timer/mobile_task_timer_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

namespace tavrio {

class MobileTaskTimerView;
class MobileText;
class MobileTopBar;
class TimerItemList;
class TimerPageIndicator;
class TimerPageView;
class TreeDragLayer;

// "计时器": the countdown of one task beside the task's summary and items.
class MobileTaskTimerPage final : public ui_kit::MvcView<MobileTaskTimerController>, public MobileTaskItemRowHost
{
    Q_OBJECT

public:
    explicit MobileTaskTimerPage(MobileTaskTimerController *controller, QWidget *parent = nullptr);

    static void registerPage();

    // These accessors give null until build() has run. The page keeps ownership of what they
    // return.
    MobileTopBar *topBar() const { return _bar; }
    TimerPageIndicator *indicator() const { return _indicator; }
    TimerPageView *pages() const { return _pages; }
    MobileTaskTimerView *countdown() const { return _countdown; }
    TimerItemList *itemList() const { return _items; }
    MobileText *loadingText() const { return _loading; }
    // Whether the router's page on show is this page, so closing it pops only itself.
    bool ownsRoute() const;

    // Null once the controller's tree has been deleted, so callers must test it.
    TaskNodeListController *taskNodeList() const override;
    void updatePageView() override;
    void refreshPage() override;

protected:
    void build() override;
    void rebuild() override;

private:
    void showPage(int page);
    void refreshTask();

    MobileTopBar *_bar = nullptr;
    QWidget *_strip = nullptr;
    TimerPageIndicator *_indicator = nullptr;
    TimerPageView *_pages = nullptr;
    MobileTaskTimerView *_countdown = nullptr;
    // The stack of the second page: the loading text until there is a task, then _items.
    QWidget *_taskPage = nullptr;
    MobileText *_loading = nullptr;
    TimerItemList *_items = nullptr;
    TreeDragLayer *_dragLayer = nullptr;
};

} // namespace tavrio
