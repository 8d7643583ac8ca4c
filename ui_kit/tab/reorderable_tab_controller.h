#pragma once

#include "ui_kit/tab/tab_item.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QHash>
#include <QPointer>
#include <QSizeF>

#include <functional>
#include <vector>

class QScrollBar;
class QStackedWidget;

namespace ui_kit {

// Tabs, selection, drag state and the handles of strip scroll and page area.
class ReorderableTabController : public MvcController
{
    Q_OBJECT

public:
    using WidthFunction = std::function<double(int index)>;

    explicit ReorderableTabController(std::vector<TabItemPtr> tabs = {}, QObject *parent = nullptr);
    ~ReorderableTabController() override;

    std::vector<TabItemPtr> tabs;
    TabItemPtr selectedTab;
    std::function<void(int)> onChanged;
    QHash<QString, QPointer<QWidget>> contentCache;
    bool isDragging = false;
    TabItemPtr dragItem;
    double dragStartX = 0;
    double dragStartLeft = 0;
    double dragLeft = 0;
    QSizeF viewSize;
    bool isMobile;
    // Set by the views that show them; unset means "not attached".
    QPointer<QScrollBar> stripScroll;
    QPointer<QStackedWidget> pageController;
    QPointer<QWidget> focusScopeNode;

    int selectedIndex() const;
    int dragItemIndex() const;
    bool hasFocus() const;

    TabItemPtr getItem(const QString &id) const;
    void addTab(TabItemPtr tab);
    void setSelectTab(const QString &id);
    void handleTabTap(TabItemPtr tab);
    // By value: callers often pass an element of `tabs` itself.
    void removeTab(TabItemPtr tab);
    void handleReorder(int oldIndex, int newIndex);
    void scrollToCenter(int index);
    double getTabWidth(int index);
    double calculateTotalWidth(const WidthFunction &width) const;
    double getIndicatorPosition(const WidthFunction &width) const;
    double getIndicatorWidth(const WidthFunction &width) const;

    // Desktop drag steps; the strip calls them from its pointer handlers.
    void startDrag(int index, double globalX);
    void updateDrag(double globalX);
    void endDrag();

    void onInitState(QWidget *context, MvcViewBase *state) override;
    void onDidUpdateWidget(QWidget *context, MvcController *old) override;

private:
    int indexOf(const TabItemPtr &tab) const;
    void jumpPage(int index);
};

} // namespace ui_kit
