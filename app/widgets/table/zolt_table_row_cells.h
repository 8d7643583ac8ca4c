#pragma once

#include "app/widgets/table/zolt_table_header.h"

#include <QPointer>
#include <QWidget>

#include <vector>

namespace tavrio {

// The widgets of one body row's built cells, laid over the row the table
// paints. It passes pointer moves and presses it does not use on to the table,
// and reports a release inside any of its cells, even one a button took.
class ZoltTableRowCells : public QWidget
{
    Q_OBJECT

public:
    ZoltTableRowCells(int row, QWidget *parent);

    int row() const { return _row; }
    // Builds every cell of the row that has a cell builder, anew.
    void rebuild(const std::vector<ZoltTableHeader> &headers, int rowCount, bool fits);
    // Places the cells at the columns' current left edges and widths.
    void place(const std::vector<ZoltTableHeader> &headers);
    QWidget *cell(int column) const;

Q_SIGNALS:
    void entered(int row);
    void pressed();
    void released(int row);

protected:
    void enterEvent(QEnterEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QWidget *widget);

    int _row;
    std::vector<QPointer<QWidget>> _cells;
};

} // namespace tavrio
