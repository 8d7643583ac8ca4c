#pragma once

#include "app/widgets/table/filter_controller.h"
#include "app/widgets/table/zolt_table_header.h"
#include "app/widgets/table/zolt_table_edit_controller.h"
#include "cloud_client/shared/zolt_page_request.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QVariantMap>

#include <memory>
#include <vector>

namespace tavrio {

class FilterHeaderWidget;
struct ZoltTableStyle;

// One row of a page: a map that the selection compares by identity.
using TableRow = std::shared_ptr<QVariantMap>;

// One page of rows with paging, sorting, searching, column filters and the
// ticked rows; concrete pages supply the two queries.
class ZoltPageTableController : public ui_kit::MvcController
{
    Q_OBJECT

public:
    explicit ZoltPageTableController(QObject *parent = nullptr);
    ~ZoltPageTableController() override;

    QString searchText;
    std::optional<QString> orderKey;
    std::optional<QString> orderType;
    std::vector<TableRow> rows;
    int page = 1;
    int pageSize = 20;
    int pageTotal = 1;
    int selectedRow = 0;
    std::vector<TableRow> selectItems;
    ZoltTableEditController *editController() const { return _edit; }
    // Column key → filter controller, in the order the columns were opened.
    const std::vector<std::pair<QString, FilterController *>> &filterControllers() const { return _filters; }

    virtual QCoro::Task<void> queryPage() = 0;
    virtual QCoro::Task<std::vector<FilterItemPtr>> queryPageFilter(QString key,
                                                                    QList<cloud_client::ZoltPageFilter> filters) = 0;

    void onInitState(QWidget *context, ui_kit::MvcViewBase *state) override;
    // One load at a time: a refresh during a load returns at once.
    QCoro::Task<void> refresh();
    QCoro::Task<void> updatePage(int page);
    QCoro::Task<void> updatePageSize(int size);
    void updateSelectedRow(int row);

    cloud_client::ZoltPageRequest createPageRequest(QList<cloud_client::ZoltPageFilter> globalFilters = {},
                                                    QList<cloud_client::ZoltPageFilter> columnFilters = {},
                                                    std::optional<QString> key = std::nullopt) const;

    void setSelect(const TableRow &row, bool value);
    void updateSelectAll(bool value);
    bool isSelectAll() const { return !selectItems.empty() && selectItems.size() == rows.size(); }
    bool hasSelectItem() const { return !selectItems.empty(); }
    bool isSelected(const TableRow &row) const;

    FilterController *getFilterController(const QString &key);
    // The popup's "Ok": its sort switches win, then back to page 1.
    QCoro::Task<void> updateFilterController(const QString &key, FilterController *controller);
    // A header tap: none clears the order, true/false sort by the column.
    QCoro::Task<void> applySort(const QString &key, std::optional<bool> sort);

    // The selection column: key "checked", no title, 50 wide, not flexible.
    ZoltTableHeader buildCheckHeader() const;
    // The column's sortable header with its filter popup over getFilterController.
    FilterHeaderWidget *buildFilterHeader(const CellBorder &border, const ZoltTableHeader &column,
                                          const ZoltTableStyle &style, QWidget *parent);

private:
    FilterController *findFilter(const QString &key) const;

    ZoltTableEditController *_edit;
    std::vector<std::pair<QString, FilterController *>> _filters;
    bool _loadRunning = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace tavrio
