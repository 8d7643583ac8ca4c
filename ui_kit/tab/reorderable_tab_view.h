/*
 * Stacks a tab strip, an optional divider and one page per tab under a controller. build needs the
 * page stack that onInitState creates, and rebuild later brings pages and strip in line with the
 * controller's tabs.
 */
#pragma once

#include "ui_kit/tab/reorderable_tab_controller.h"
#include "ui_kit/tab/reorderable_tab_style.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <functional>

class QStackedWidget;

namespace ui_kit {

class ReorderableTabBar;

// Strip, divider and page area under one focus scope.
class ReorderableTabView final : public MvcView<ReorderableTabController>
{
public:
    using BarWrapper = std::function<QWidget *(QWidget *context, ReorderableTabBar *bar)>;

    ReorderableTabView(ReorderableTabController *controller, const ReorderableTabStyle &style = {},
                       BarWrapper wrapper = {}, QWidget *divider = nullptr, QWidget *parent = nullptr);
    ~ReorderableTabView() override;

    ReorderableTabBar *bar() const { return _bar; }
    QStackedWidget *pages() const { return _pages; }

    // A title builder that shows the tab's title as a centred label.
    static TabItem::Builder labelTitleBuilder(const ReorderableTabStyle &style = {});

protected:
    void onInitState() override;
    void build() override;
    void rebuild() override;

private:
    void syncPages();

    ReorderableTabStyle _style;
    BarWrapper _wrapper;
    // May be null; otherwise build makes it a child of this view.
    QWidget *_divider;
    ReorderableTabBar *_bar = nullptr;
    QStackedWidget *_pages = nullptr;
    // Last focus state the focusChanged handler saw, so updateView runs only when it flips.
    bool _hadFocus = false;
};

} // namespace ui_kit
