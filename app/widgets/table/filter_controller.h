#pragma once

#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tavrio {

// One option of a column filter; a row may lack the field, so no value.
struct FilterItem
{
    std::optional<QString> value;
    bool selected = false;
};

using FilterItemPtr = std::shared_ptr<FilterItem>;
using FilterLoader = std::function<QCoro::Task<std::optional<std::vector<FilterItemPtr>>>()>;

// The options of one column's filter popup, with search, sort switches and selection.
class FilterController : public ui_kit::MvcController
{
    Q_OBJECT

public:
    FilterController(QString key, FilterLoader loader, QObject *parent = nullptr);
    ~FilterController() override { *_alive = false; }

    const QString &key() const { return _key; }
    const QString &searchText() const { return _searchText; }
    const std::vector<FilterItemPtr> &items() const { return _items; }
    const std::vector<FilterItemPtr> &filteredItems() const { return _filteredItems; }
    std::optional<bool> asc;
    std::optional<bool> desc;

    void onInitState(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onDidUpdateWidget(QWidget *context, ui_kit::MvcController *old) override;

    QCoro::Task<void> fetchData();
    void searchFilter(const QString &text);

    // Selected values among all options, hidden ones included, in option order.
    std::vector<std::optional<QString>> getSelectList() const;
    int filterCount() const { return int(_filteredItems.size()); }
    bool isSelectAll() const;
    void toggleSelect(const FilterItemPtr &item);
    // Flips the visible options only; hidden ones keep their state.
    void selectAll();
    void clearFilters();
    void toggleAsc();
    void toggleDesc();

private:
    QString _key;
    FilterLoader _loader;
    QString _searchText;
    std::vector<FilterItemPtr> _items;
    std::vector<FilterItemPtr> _filteredItems;
    // Loads still under way when the controller goes find it gone.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace tavrio
