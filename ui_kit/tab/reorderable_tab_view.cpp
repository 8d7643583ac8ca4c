#include "ui_kit/tab/reorderable_tab_view.h"

#include "ui_kit/tab/reorderable_tab_bar.h"
#include "ui_kit/tab/tab_title_label.h"

#include <QApplication>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace ui_kit {

ReorderableTabView::ReorderableTabView(ReorderableTabController *controller, const ReorderableTabStyle &style,
                                       BarWrapper wrapper, QWidget *divider, QWidget *parent)
    : MvcView<ReorderableTabController>(controller, {}, parent), _style(style), _wrapper(std::move(wrapper)),
      _divider(divider)
{
    // A focus scope, not a control: it takes the keyboard as it first shows, but a
    // press on a part of it that takes none (a tab, a toolbar button, the empty strip)
    // leaves the keyboard where the person was typing, and Tab passes it by.
    setFocusPolicy(Qt::NoFocus);
    initialize();
}

ReorderableTabView::~ReorderableTabView() = default;

TabItem::Builder ReorderableTabView::labelTitleBuilder(const ReorderableTabStyle &style)
{
    const QColor text = style.titleText;
    return [text](QWidget *context, const TabItem &tab) -> QWidget * {
        return new TabTitleLabel(tab.title, tab.titleStyle, text, context);
    };
}

void ReorderableTabView::onInitState()
{
    // Pages exist before the controller's start, so it can open the selected one.
    _pages = new QStackedWidget(this);
    controller()->pageController = _pages;
    controller()->focusScopeNode = this;
    syncPages();
}

void ReorderableTabView::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _bar = new ReorderableTabBar(controller(), _style.tabHeight, _style.indicatorThickness,
                                 controller()->hasFocus() ? _style.accent : _style.unfocused, this);
    QWidget *wrapped = _wrapper ? _wrapper(this, _bar) : _bar;
    layout->addWidget(wrapped);
    if (_divider) {
        _divider->setParent(this);
        layout->addWidget(_divider);
    }
    layout->addWidget(_pages, 1);
    connect(qApp, &QApplication::focusChanged, this, [this] {
        // A window going away moves the focus while it tears its children down.
        if (!isVisible() || window()->isHidden())
            return;
        const bool focused = controller()->hasFocus();
        if (focused != _hadFocus) {
            _hadFocus = focused;
            controller()->updateView();
        }
    });
    // As it first shows, unless the keyboard is somewhere in the window already: a pane
    // built anew (restored, or emptied and replaced) takes it from no body, menu or field.
    QTimer::singleShot(0, this, [this] {
        QWidget *focus = QApplication::focusWidget();
        if (!focus || focus->window() != window() || !focus->isVisible())
            setFocus(Qt::OtherFocusReason);
    });
}

void ReorderableTabView::syncPages()
{
    auto *c = controller();
    c->pageController = _pages;
    // Remove pages of closed tabs, then lay the rest out in tab order.
    for (int i = _pages->count() - 1; i >= 0; --i) {
        QWidget *page = _pages->widget(i);
        if (!c->getItem(page->objectName()))
            _pages->removeWidget(page);
    }
    for (int i = 0; i < int(c->tabs.size()); ++i) {
        const TabItem &tab = *c->tabs[i];
        QPointer<QWidget> &page = c->contentCache[tab.id];
        if (!page) {
            page = tab.contentBuilder ? tab.contentBuilder(_pages, tab) : nullptr;
            if (!page)
                page = new QWidget(_pages);
            page->setObjectName(tab.id);
        }
        if (_pages->indexOf(page) != i) {
            _pages->removeWidget(page);
            _pages->insertWidget(i, page);
        }
    }
    const int selected = c->selectedIndex();
    if (selected >= 0 && selected < _pages->count())
        _pages->setCurrentIndex(selected);
}

void ReorderableTabView::rebuild()
{
    syncPages();
    if (_bar) {
        _bar->setController(controller());
        _bar->setIndicatorColor(controller()->hasFocus() ? _style.accent : _style.unfocused);
    }
}

} // namespace ui_kit
