#include "app/widgets/table/zolt_page_table_controller.h"

#include "app/widgets/table/filter_content_widget.h"
#include "app/widgets/table/filter_header_widget.h"
#include "app/widgets/table/zolt_table_style.h"

#include <QPointer>

#include <algorithm>

namespace tavrio {

using cloud_client::ZoltPageFilter;

ZoltPageTableController::ZoltPageTableController(QObject *parent)
    : MvcController(parent), _edit(new ZoltTableEditController(this))
{
}

ZoltPageTableController::~ZoltPageTableController()
{
    *_alive = false;
}

void ZoltPageTableController::onInitState(QWidget *context, ui_kit::MvcViewBase *state)
{
    MvcController::onInitState(context, state);
    refresh();
}

QCoro::Task<void> ZoltPageTableController::refresh()
{
    if (_loadRunning)
        co_return;
    auto alive = _alive;
    _loadRunning = true;
    setLoading(true);
    updateView();
    std::exception_ptr failure;
    try {
        co_await queryPage();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!*alive)
        co_return;
    _loadRunning = false;
    setLoading(false);
    updateView();
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> ZoltPageTableController::updatePage(int newPage)
{
    page = newPage;
    co_await refresh();
}

QCoro::Task<void> ZoltPageTableController::updatePageSize(int size)
{
    page = 1;
    pageSize = size;
    co_await refresh();
}

void ZoltPageTableController::updateSelectedRow(int row)
{
    if (row == selectedRow)
        return;
    selectedRow = row;
    updateView();
}

cloud_client::ZoltPageRequest ZoltPageTableController::createPageRequest(QList<ZoltPageFilter> globalFilters,
                                                                         QList<ZoltPageFilter> columnFilters,
                                                                         std::optional<QString> key) const
{
    QList<ZoltPageFilter> columns;
    for (const auto &[column, controller] : _filters) {
        if (key && column == *key)
            continue;
        base::Json values = base::Json::array();
        for (const auto &v : controller->getSelectList())
            values.push_back(v ? base::Json(v->toStdString()) : base::Json());
        columns.push_back({column, 1, values});
    }
    QList<ZoltPageFilter> globals;
    if (!searchText.trimmed().isEmpty())
        globals.push_back({QStringLiteral("searchKey"), std::nullopt, base::Json::array({searchText.toStdString()})});
    globals.append(globalFilters);
    columns.append(columnFilters);

    cloud_client::ZoltPageRequest request;
    request.page = page;
    request.pageSize = pageSize;
    request.key = key;
    request.orderKey = orderKey;
    request.orderType = orderType;
    request.globalFilters = globals;
    request.columnFilters = columns;
    return request;
}

bool ZoltPageTableController::isSelected(const TableRow &row) const
{
    return std::find(selectItems.begin(), selectItems.end(), row) != selectItems.end();
}

void ZoltPageTableController::setSelect(const TableRow &row, bool value)
{
    auto it = std::find(selectItems.begin(), selectItems.end(), row);
    if (value && it == selectItems.end())
        selectItems.push_back(row);
    else if (!value && it != selectItems.end())
        selectItems.erase(it);
    updateView();
}

void ZoltPageTableController::updateSelectAll(bool value)
{
    selectItems = value ? rows : std::vector<TableRow>{};
    updateView();
}

FilterController *ZoltPageTableController::findFilter(const QString &key) const
{
    for (const auto &[column, controller] : _filters)
        if (column == key)
            return controller;
    return nullptr;
}

FilterController *ZoltPageTableController::getFilterController(const QString &key)
{
    if (auto *found = findFilter(key))
        return found;
    auto alive = _alive;
    auto loader = [this, alive, key]() -> QCoro::Task<std::optional<std::vector<FilterItemPtr>>> {
        if (!*alive)
            co_return std::nullopt;
        co_return co_await queryPageFilter(key, {});
    };
    auto *controller = new FilterController(key, loader, this);
    _filters.emplace_back(key, controller);
    return controller;
}

QCoro::Task<void> ZoltPageTableController::updateFilterController(const QString &key, FilterController *controller)
{
    if (orderKey && *orderKey != key)
        if (auto *other = findFilter(*orderKey)) {
            other->asc.reset();
            other->desc.reset();
        }
    bool stored = false;
    for (auto &entry : _filters)
        if (entry.first == key) {
            entry.second = controller;
            stored = true;
        }
    if (!stored)
        _filters.emplace_back(key, controller);
    if (controller->asc.value_or(false)) {
        orderKey = key;
        orderType = QStringLiteral("asc");
    } else if (controller->desc.value_or(false)) {
        orderKey = key;
        orderType = QStringLiteral("desc");
    } else if (orderKey == key) {
        orderKey.reset();
        orderType.reset();
    }
    co_await updatePage(1);
}

QCoro::Task<void> ZoltPageTableController::applySort(const QString &key, std::optional<bool> sort)
{
    if (!sort) {
        orderKey.reset();
        orderType.reset();
    } else {
        orderKey = key;
        orderType = *sort ? QStringLiteral("asc") : QStringLiteral("desc");
    }
    co_await refresh();
}

ZoltTableHeader ZoltPageTableController::buildCheckHeader() const
{
    ZoltTableHeader header;
    header.key = kCheckColumnKey;
    header.width = 50;
    return header;
}

FilterHeaderWidget *ZoltPageTableController::buildFilterHeader(const CellBorder &border, const ZoltTableHeader &column,
                                                               const ZoltTableStyle &style, QWidget *parent)
{
    const QString key = column.key;
    std::optional<bool> sortState;
    if (orderKey == key)
        sortState = orderType == QStringLiteral("asc");
    QPointer<ZoltPageTableController> self(this);
    FilterHeaderWidget::Options options;
    options.border = {border.right, border.bottom};
    options.title = column.title;
    options.sortState = sortState;
    options.contentBuilder = [self, key, contentStyle = style.filterPopup]() -> QWidget * {
        if (!self)
            return nullptr;
        FilterController *filter = self->getFilterController(key);
        auto content = std::make_shared<QPointer<QWidget>>();
        auto *view = FilterContentWidget::create(
            filter,
            [self, key, filter] {
                if (self)
                    self->updateFilterController(key, filter);
            },
            [content] { FilterHeaderWidget::hide(*content); }, contentStyle);
        *content = view;
        return view;
    };
    options.onSort = [self, key](std::optional<bool> sort) {
        if (self)
            self->applySort(key, sort);
    };
    return new FilterHeaderWidget(std::move(options), style.headerCell, parent);
}

} // namespace tavrio
