/*
 * Holds the tabs, the selection and the drag state, and drives the attached strip and page area.
 * Selection is kept as a tab pointer and its index is looked up when needed, so it survives
 * reordering and removal of other tabs. Changes run through updateView() to refresh the views,
 * while jumpPage and scrollToCenter act directly on the attached widgets and do nothing when there
 * are none. A drag runs startDrag, updateDrag, endDrag in that order, reordering the list as it
 * goes.
 */
#include "ui_kit/tab/reorderable_tab_controller.h"

#include "ui_kit/tab/reorderable_tab_bar.h"
#include "ui_kit/utils/platform.h"

#include <QApplication>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>

#include <algorithm>

namespace ui_kit {

ReorderableTabController::ReorderableTabController(std::vector<TabItemPtr> tabs_, QObject *parent)
    : MvcController(parent), tabs(std::move(tabs_)), isMobile(platformIsMobile())
{
    if (!tabs.empty())
        selectedTab = tabs.front();
}

ReorderableTabController::~ReorderableTabController() = default;

// Compares the pointers, not the ids; -1 when the tab is not in the list.
int ReorderableTabController::indexOf(const TabItemPtr &tab) const
{
    auto it = std::find(tabs.begin(), tabs.end(), tab);
    return it == tabs.end() ? -1 : int(it - tabs.begin());
}

// Gives 0 when nothing is selected, even with no tabs, and -1 when the selected tab has left the
// list; users of the index check for both.
int ReorderableTabController::selectedIndex() const
{
    return selectedTab ? indexOf(selectedTab) : 0;
}

int ReorderableTabController::dragItemIndex() const
{
    return dragItem ? indexOf(dragItem) : 0;
}

bool ReorderableTabController::hasFocus() const
{
    QWidget *focus = QApplication::focusWidget();
    return focusScopeNode && focus && (focus == focusScopeNode || focusScopeNode->isAncestorOf(focus));
}

// An index the page area does not have yet is ignored, so a page must be added before it can be
// jumped to.
void ReorderableTabController::jumpPage(int index)
{
    if (pageController && index >= 0 && index < pageController->count())
        pageController->setCurrentIndex(index);
}

TabItemPtr ReorderableTabController::getItem(const QString &id) const
{
    for (const auto &tab : tabs) {
        if (tab->id == id)
            return tab;
    }
    return nullptr;
}

void ReorderableTabController::addTab(TabItemPtr tab)
{
    tabs.push_back(tab);
    selectedTab = tab;
    if (onChanged)
        onChanged(selectedIndex());
    // Runs before jumpPage, giving the views a chance to add the new page first.
    updateView();
    jumpPage(selectedIndex());
    QPointer<ReorderableTabController> self(this);
    // Waits for the next event loop turn, because scrollToCenter clamps to the scroll bar's range,
    // which grows only once the strip has been widened. The index is read then, so a selection
    // made in between wins.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->scrollToCenter(self->selectedIndex());
    });
}

// An unknown id changes nothing; a tab that is already selected still triggers onChanged.
void ReorderableTabController::setSelectTab(const QString &id)
{
    TabItemPtr tab = getItem(id);
    if (!tab)
        return;
    selectedTab = tab;
    if (onChanged)
        onChanged(selectedIndex());
    scrollToCenter(selectedIndex());
    jumpPage(selectedIndex());
    updateView();
}

void ReorderableTabController::handleTabTap(TabItemPtr tab)
{
    selectedTab = tab;
    if (onChanged)
        onChanged(selectedIndex());
    scrollToCenter(selectedIndex());
    jumpPage(selectedIndex());
    updateView();
}

void ReorderableTabController::removeTab(TabItemPtr tab)
{
    // The cached page goes even if the tab is not in the list. deleteLater lets a page that is
    // still handling an event finish it.
    if (QPointer<QWidget> page = contentCache.take(tab->id))
        page->deleteLater();
    const int index = indexOf(tab);
    if (index < 0)
        return;
    tabs.erase(tabs.begin() + index);
    if (tab == selectedTab) {
        if (!tabs.empty()) {
            // The right neighbour takes over, or the left one at the end: of A, B, C, removing B
            // (1) selects C, now at 1, and removing C (2) gives min(2, 1) = 1, which is B.
            const int next = std::min(index, int(tabs.size()) - 1);
            selectedTab = tabs[next];
            jumpPage(next);
            if (onChanged)
                onChanged(next);
            scrollToCenter(next);
        } else {
            selectedTab.reset();
        }
    }
    updateView();
    // Indexes may have shifted: with C selected in A, B, C, removing A moves it from 2 to 1.
    if (!tabs.empty())
        jumpPage(selectedIndex());
}

// newIndex is an insertion position counted before the tab is taken out, so it drops by one when
// the tab moves right: (0, 2) on A, B, C gives B, A, C. Moving a tab to just behind itself, as in
// (0, 1), keeps the order.
void ReorderableTabController::handleReorder(int oldIndex, int newIndex)
{
    if (oldIndex < 0 || oldIndex >= int(tabs.size()))
        return;
    TabItemPtr tab = tabs[oldIndex];
    tabs.erase(tabs.begin() + oldIndex);
    if (oldIndex < newIndex)
        --newIndex;
    newIndex = std::clamp(newIndex, 0, int(tabs.size()));
    tabs.insert(tabs.begin() + newIndex, tab);
    updateView();
    if (newIndex == selectedIndex())
        jumpPage(newIndex);
}

// Scrolls so that the tab's middle meets the view's middle, as far as the range allows. With tabs
// 100 wide and a view of 150, tab 1 gives 100 + 50 - 75 = 75; tab 2 gives 175, clamped to the
// maximum of 150. Widths not measured yet count as 0.
void ReorderableTabController::scrollToCenter(int index)
{
    if (!stripScroll || index < 0 || index >= int(tabs.size()))
        return;
    double offset = 0;
    for (int i = 0; i < index; ++i)
        offset += tabs[i]->titleWidth.value_or(0);
    offset += tabs[index]->titleWidth.value_or(0) / 2;
    offset -= viewSize.width() / 2;
    const int target = int(std::clamp(offset, 0.0, double(stripScroll->maximum())));
    // No start value is set, so it starts from the current scroll position; it deletes itself when
    // done.
    auto *animation = new QPropertyAnimation(stripScroll, "value", stripScroll);
    animation->setDuration(300);
    animation->setEasingCurve(QEasingCurve::InOutCubic);
    animation->setEndValue(target);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Measures on first use and keeps the result in the tab; measureTitleSize() has to set titleWidth,
// which is read right after. The index is not checked.
double ReorderableTabController::getTabWidth(int index)
{
    TabItem &tab = *tabs[index];
    if (!tab.titleWidth)
        tab.measureTitleSize();
    return *tab.titleWidth;
}

double ReorderableTabController::calculateTotalWidth(const WidthFunction &width) const
{
    double total = 0;
    for (int i = 0; i < int(tabs.size()); ++i)
        total += width(i);
    return total;
}

double ReorderableTabController::getIndicatorPosition(const WidthFunction &width) const
{
    const int selected = selectedIndex();
    if (selected >= int(tabs.size()))
        return 0;
    double left = 0;
    for (int i = 0; i < selected; ++i)
        left += width(i);
    return left;
}

double ReorderableTabController::getIndicatorWidth(const WidthFunction &width) const
{
    const int selected = selectedIndex();
    if (selected >= int(tabs.size()) || selected < 0)
        return 0;
    return width(selected);
}

void ReorderableTabController::startDrag(int index, double globalX)
{
    dragItem = tabs[index];
    dragStartX = globalX;
    isDragging = true;
    double left = 0;
    for (int i = 0; i < index; ++i)
        left += getTabWidth(i);
    dragStartLeft = dragLeft = left;
    updateView();
}

void ReorderableTabController::updateDrag(double globalX)
{
    // Only the pointer's distance from the press counts: a tab at 100 pressed at 500 stands at 130
    // when the pointer is at 530. The start values stay fixed through reorders, so the copy keeps
    // following the pointer.
    dragLeft = dragStartLeft + globalX - dragStartX;
    ReorderableTabBar::calculateDragItemPosition(*this);
    updateView();
}

void ReorderableTabController::endDrag()
{
    // dragItem is left set; isDragging alone tells whether a drag is on.
    isDragging = false;
    updateView();
}

void ReorderableTabController::onInitState(QWidget *context, MvcViewBase *state)
{
    MvcController::onInitState(context, state);
    // A new view starts its pages on the selected tab.
    jumpPage(selectedIndex());
}

void ReorderableTabController::onDidUpdateWidget(QWidget *context, MvcController *old)
{
    MvcController::onDidUpdateWidget(context, old);
    auto *previous = qobject_cast<ReorderableTabController *>(old);
    if (!previous)
        return;
    // Takes over the running state, replacing the tabs and onChanged this controller was built
    // with, so selection and a drag in progress carry on.
    tabs = previous->tabs;
    selectedTab = previous->selectedTab;
    onChanged = previous->onChanged;
    isDragging = previous->isDragging;
    dragItem = previous->dragItem;
    dragStartX = previous->dragStartX;
    dragStartLeft = previous->dragStartLeft;
    dragLeft = previous->dragLeft;
    stripScroll = previous->stripScroll;
    focusScopeNode = previous->focusScopeNode;
}

} // namespace ui_kit
