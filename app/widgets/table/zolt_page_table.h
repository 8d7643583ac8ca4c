#pragma once

#include "app/widgets/drag/drag_position.h"
#include "app/widgets/table/zolt_page_table_controller.h"
#include "app/widgets/table/zolt_table_header.h"
#include "app/widgets/table/zolt_table_layout.h"
#include "app/widgets/table/zolt_table_row.h"
#include "app/widgets/table/zolt_table_style.h"

#include <QPointer>
#include <QWidget>

#include <map>
#include <vector>

class QComboBox;
class QHBoxLayout;

namespace tavrio {

class DragPositionProvider;
class TableScrollBar;
class ZoltTableRowCells;

// A page of the controller's rows as a 48-pixel grid with a pagination bar.
// The header stays on top while the body scrolls; both scroll sideways when
// the columns are wider than the view, and the vertical bar stays at the
// right edge however far the grid is scrolled sideways.
class ZoltPageTable : public QWidget
{
    Q_OBJECT

public:
    ZoltPageTable(ZoltPageTableController *controller, std::vector<ZoltTableHeader> headers, bool showPagination = true,
                  QWidget *parent = nullptr, std::optional<ZoltTableStyle> style = std::nullopt);
    ~ZoltPageTable() override;

    const std::vector<ZoltTableHeader> &headers() const { return _headers; }
    QStringList pageButtonTexts() const;
    // A row tap highlights the row only when this is set.
    void setSelectOnTap(bool selectOnTap) { _selectOnTap = selectOnTap; }
    // By default a row is selected when it is the controller's selected row.
    void setRowBuilder(ZoltRowBuilder rowBuilder);
    ZoltTableRow rowDescriptor(int row) const;
    // The built cells of a body row in view, none for other rows.
    ZoltTableRowCells *rowCells(int row) const;
    // The column under an x position, -1 outside the columns.
    int columnAt(int x) const;
    // The body row under a point, -1 over the header or past the rows.
    int rowAt(const QPoint &point) const;
    // The header cell widget of a column (none for the selection column).
    QWidget *headerCell(int column) const;
    TableScrollBar *horizontalBar() const { return _hBar; }
    TableScrollBar *verticalBar() const { return _vBar; }
    double gridWidth() const { return _gridWidth; }
    // The row and half a drag is over; row -1 when none.
    int dragRow() const { return _dragRow; }
    const DragHalves &dragHalves() const { return _dragHalves; }

Q_SIGNALS:
    // A pointer release anywhere inside a body row, over a cell's button too.
    void rowTapped(int row);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void onControllerChanged();
    void rebuildPagination();
    void rebuildHeaderCells();
    void relayout();
    void setHoverRow(int row);
    void rowTap(int row);
    bool hasBuiltCells() const;
    // Keeps one cell row per body row in view; `rebuild` builds every one anew.
    void syncRowCells(bool rebuild);
    void dragOver(const QPointF &at);
    QRect gridRect() const;
    // Grid x of a column's left edge.
    double columnLeft(size_t column) const;

    ZoltPageTableController *_controller;
    std::vector<ZoltTableHeader> _headers;
    bool _showPagination;
    bool _selectOnTap = false;
    // A release inside a built cell was reported; the same release reaching
    // the table afterwards is not a second tap.
    bool _releaseReported = false;
    ZoltRowBuilder _rowBuilder;
    DragPositionProvider *_body = nullptr;
    QWidget *_rowsHost = nullptr;
    std::map<int, ZoltTableRowCells *> _rowCells;
    bool _wasLoading = false;
    bool _headerFits = false;
    int _hoverRow = -1;
    int _dragRow = -1;
    DragHalves _dragHalves;
    double _gridWidth = 0;
    ZoltTableStyle _style;
    std::vector<QPointer<QWidget>> _headerCells;
    TableScrollBar *_hBar = nullptr;
    TableScrollBar *_vBar = nullptr;
    QWidget *_busy = nullptr;
    QWidget *_bar = nullptr;
    QHBoxLayout *_pages = nullptr;
    QComboBox *_sizes = nullptr;
};

} // namespace tavrio
