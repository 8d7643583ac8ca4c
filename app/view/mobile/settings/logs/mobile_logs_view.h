/*
 * Declares the viewer as a view over its controller and gives read access to the widgets it is
 * made of. The widget members are null until build() assigns them, after which rebuild() only
 * updates them or swaps the visible page. Qt's parent tree owns the widgets, so the class needs no
 * destructor to free them.
 */
#pragma once

#include "app/view/mobile/settings/logs/mobile_logs_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <QList>

class QAbstractButton;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace tavrio {

class MobileLogLevelFilter;
class MobileLogListItem;
class MobilePullToRefresh;
class MobileSearchField;
class MobileTopBar;

// The mobile log viewer: the top bar with export and clear, the level chips,
// the keyword field, the count line while filtered, and the rows, paged as
// the list nears its end.
class MobileLogsView final : public ui_kit::MvcView<MobileLogsController>
{
    Q_OBJECT

public:
    // In scroll bar units, which are pixels for a QScrollArea: the next page is asked for once
    // fewer than this many remain below.
    static constexpr int kLoadMoreDistance = 200;

    // The controller must not be null, as the constructor dereferences it; only open() puts a new
    // one in place of null.
    explicit MobileLogsView(MobileLogsController *controller, QWidget *parent = nullptr);

    // Pushes the viewer over the window of `context`, as the settings page opens it.
    static MobileLogsView *open(QWidget *context, MobileLogsController *controller = nullptr);

    MobileTopBar *topBar() const { return _bar; }
    QAbstractButton *exportButton() const { return _export; }
    QAbstractButton *clearButton() const { return _clear; }
    MobileLogLevelFilter *levelFilter() const { return _levels; }
    MobileSearchField *searchField() const { return _field; }
    QWidget *countLine() const { return _countLine; }
    QString countText() const;
    QAbstractButton *clearFilterButton() const { return _clearFilter; }
    QWidget *emptyView() const { return _empty; }
    // Set only on passes that show the empty state, so it keeps its last wording while the list is
    // visible.
    QString emptyText() const;
    QAbstractButton *emptyClearButton() const { return _emptyClear; }
    QScrollArea *list() const { return _list; }
    const QList<MobileLogListItem *> &items() const { return _items; }
    QWidget *trailingItem() const { return _trailing; }
    bool trailingSpins() const;
    MobilePullToRefresh *pullToRefresh() const { return _pull; }

protected:
    void build() override;
    void rebuild() override;

private:
    QWidget *buildFilterBar();
    QWidget *buildEmpty();
    void rebuildRows();
    void closePage();

    MobileTopBar *_bar = nullptr;
    QAbstractButton *_export = nullptr;
    QAbstractButton *_clear = nullptr;
    MobileLogLevelFilter *_levels = nullptr;
    MobileSearchField *_field = nullptr;
    QWidget *_countLine = nullptr;
    QLabel *_count = nullptr;
    QAbstractButton *_clearFilter = nullptr;
    QStackedWidget *_area = nullptr;
    QWidget *_empty = nullptr;
    // Its text is an icon name that the actual widget draws as a picture.
    QLabel *_emptyIcon = nullptr;
    QLabel *_emptyText = nullptr;
    QAbstractButton *_emptyClear = nullptr;
    QScrollArea *_list = nullptr;
    QVBoxLayout *_rows = nullptr;
    // In the order of the controller's rows after each list rebuild. rebuildRows() is the place
    // that deletes items, and it clears the list in the same step.
    QList<MobileLogListItem *> _items;
    QWidget *_trailing = nullptr;
    QWidget *_trailingSpinner = nullptr;
    MobilePullToRefresh *_pull = nullptr;
};

} // namespace tavrio
