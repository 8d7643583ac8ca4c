#include "app/widgets/table/zolt_table_row_cells.h"

#include <QMouseEvent>

namespace tavrio {

ZoltTableRowCells::ZoltTableRowCells(int row, QWidget *parent) : QWidget(parent), _row(row)
{
    // Qt drops a button-less move at the first widget that does not track
    // the mouse; everything from a cell up to the table tracks it, so the
    // table hears every move over its rows.
    setMouseTracking(true);
}

void ZoltTableRowCells::rebuild(const std::vector<ZoltTableHeader> &headers, int rowCount, bool fits)
{
    // A cell may be handling the very event that rebuilds it: old cells go
    // once that event is done.
    for (auto &cell : _cells)
        if (cell) {
            cell->hide();
            cell->deleteLater();
        }
    _cells.assign(headers.size(), nullptr);
    for (size_t c = 0; c < headers.size(); ++c) {
        if (!headers[c].cellBuilder)
            continue;
        const CellBorder border = tableCellBorder(_row + 1, int(c), rowCount, fits);
        QWidget *cell = headers[c].cellBuilder(border, _row, int(c), this);
        if (!cell)
            continue;
        cell->setParent(this);
        watch(cell);
        _cells[c] = cell;
    }
    place(headers);
    for (auto &cell : _cells)
        if (cell)
            cell->show();
}

void ZoltTableRowCells::place(const std::vector<ZoltTableHeader> &headers)
{
    double left = 0;
    for (size_t c = 0; c < headers.size() && c < _cells.size(); ++c) {
        const double w = headers[c].computedWidth.value_or(headers[c].width);
        if (QWidget *cell = _cells[c])
            cell->setGeometry(QRectF(left, 0, w, kTableRowHeight).toRect());
        left += w;
    }
}

QWidget *ZoltTableRowCells::cell(int column) const
{
    return column >= 0 && column < int(_cells.size()) ? _cells[size_t(column)].data() : nullptr;
}

void ZoltTableRowCells::watch(QWidget *widget)
{
    widget->installEventFilter(this);
    widget->setMouseTracking(true);
    for (QWidget *child : widget->findChildren<QWidget *>()) {
        child->installEventFilter(this);
        child->setMouseTracking(true);
    }
}

void ZoltTableRowCells::enterEvent(QEnterEvent *event)
{
    Q_EMIT entered(_row);
    QWidget::enterEvent(event);
}

bool ZoltTableRowCells::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress)
        Q_EMIT pressed();
    else if (event->type() == QEvent::MouseButtonRelease) {
        const auto *release = static_cast<QMouseEvent *>(event);
        if (release->button() == Qt::LeftButton && rect().contains(mapFromGlobal(release->globalPosition().toPoint())))
            Q_EMIT released(_row);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tavrio
