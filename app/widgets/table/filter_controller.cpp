#include "app/widgets/table/filter_controller.h"

namespace tavrio {

FilterController::FilterController(QString key, FilterLoader loader, QObject *parent)
    : MvcController(parent), _key(std::move(key)), _loader(std::move(loader))
{
}

void FilterController::onInitState(QWidget *context, ui_kit::MvcViewBase *state)
{
    MvcController::onInitState(context, state);
    fetchData();
}

void FilterController::onDidUpdateWidget(QWidget *context, ui_kit::MvcController *old)
{
    MvcController::onDidUpdateWidget(context, old);
    if (auto *prev = qobject_cast<FilterController *>(old); prev && prev != this) {
        _key = prev->_key;
        _loader = prev->_loader;
        asc = prev->asc;
        desc = prev->desc;
        _filteredItems = prev->_filteredItems;
        _searchText = prev->_searchText;
        _items = prev->_items;
    }
    updateView();
    fetchData();
}

QCoro::Task<void> FilterController::fetchData()
{
    auto alive = _alive;
    std::optional<std::vector<FilterItemPtr>> loaded;
    if (_loader)
        loaded = co_await _loader();
    if (!*alive)
        co_return;
    _items = loaded.value_or(std::vector<FilterItemPtr>{});
    searchFilter(_searchText);
}

void FilterController::searchFilter(const QString &text)
{
    _searchText = text;
    if (text.isEmpty()) {
        _filteredItems = _items;
    } else {
        const QString needle = text.toLower();
        _filteredItems.clear();
        for (const auto &item : _items)
            if (item->value && item->value->toLower().contains(needle))
                _filteredItems.push_back(item);
    }
    updateView();
}

std::vector<std::optional<QString>> FilterController::getSelectList() const
{
    std::vector<std::optional<QString>> out;
    for (const auto &item : _items)
        if (item->selected)
            out.push_back(item->value);
    return out;
}

bool FilterController::isSelectAll() const
{
    if (_filteredItems.empty())
        return false;
    for (const auto &item : _filteredItems)
        if (!item->selected)
            return false;
    return true;
}

void FilterController::toggleSelect(const FilterItemPtr &item)
{
    item->selected = !item->selected;
    updateView();
}

void FilterController::selectAll()
{
    const bool target = !isSelectAll();
    for (const auto &item : _filteredItems)
        item->selected = target;
    updateView();
}

void FilterController::clearFilters()
{
    asc.reset();
    desc.reset();
    for (const auto &item : _items)
        item->selected = false;
    updateView();
}

void FilterController::toggleAsc()
{
    asc = asc.value_or(false) ? std::nullopt : std::optional<bool>(true);
    desc.reset();
    updateView();
}

void FilterController::toggleDesc()
{
    desc = desc.value_or(false) ? std::nullopt : std::optional<bool>(true);
    asc.reset();
    updateView();
}

} // namespace tavrio
