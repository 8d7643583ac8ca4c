#include "app/widgets/table/zolt_page_table.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/follow_tokens.h"
#include "app/widgets/app/progress_ring.h"
#include "app/widgets/desktop/hover_outline_button.h"
#include "app/widgets/drag/drag_position_provider.h"
#include "app/widgets/table/filter_header_widget.h"
#include "app/widgets/table/pagination_window.h"
#include "app/widgets/table/table_scroll_bar.h"
#include "app/widgets/table/zolt_table_row_cells.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace tavrio {

using Space = DesktopLayoutTokens::Space;

namespace {

constexpr int kBarHeight = 56;
constexpr int kScrollBarBox = 10;
constexpr int kScrollThickness = 8;
constexpr int kWheelStep = 96; // two rows per notch

bool isCheckColumn(const ZoltTableHeader &header)
{
    return header.key == kCheckColumnKey;
}

} // namespace

ZoltPageTable::ZoltPageTable(ZoltPageTableController *controller, std::vector<ZoltTableHeader> headers,
                             bool showPagination, QWidget *parent, std::optional<ZoltTableStyle> style)
    : QWidget(parent), _controller(controller), _headers(std::move(headers)), _showPagination(showPagination),
      _style(style.value_or(ZoltTableStyle::fromTokens(DesktopLayoutTokens::current())))
{
    setMouseTracking(true);
    setAcceptDrops(true);
    _hBar = new TableScrollBar(Qt::Horizontal, _style.scrollThumb, kScrollThickness, this);
    _vBar = new TableScrollBar(Qt::Vertical, _style.scrollThumb, kScrollThickness, this);
    followTokens(this, _style, [this] {
        _hBar->setThumbColour(_style.scrollThumb);
        _vBar->setThumbColour(_style.scrollThumb);
        if (_showPagination)
            rebuildPagination();
    });
    _hBar->setSingleStep(24);
    _vBar->setSingleStep(int(kTableRowHeight));
    connect(_hBar, &QScrollBar::valueChanged, this, [this] {
        relayout();
        update();
    });
    connect(_vBar, &QScrollBar::valueChanged, this, [this] {
        setHoverRow(-1);
        syncRowCells(false);
        update();
    });
    // Built cells sit in the body, under the scroll bars and the busy ring.
    _rowsHost = new QWidget;
    _body = new DragPositionProvider(_rowsHost, this);
    // Moves over the body reach the table only through widgets that track.
    _rowsHost->setMouseTracking(true);
    _body->setMouseTracking(true);
    _busy = new ProgressRing(this);
    _busy->setAttribute(Qt::WA_TransparentForMouseEvents);
    _busy->hide();

    _bar = new QWidget(this);
    auto *row = new QHBoxLayout(_bar);
    row->setContentsMargins(0, Space::md, 0, Space::md);
    _pages = new QHBoxLayout;
    _pages->setSpacing(0);
    row->addLayout(_pages);
    row->addStretch(1);
    row->addSpacing(Space::md);
    _sizes = new QComboBox(_bar);
    for (int size : {10, 20, 50, 100, 500})
        _sizes->addItem(QStringLiteral("%1/page").arg(size), size);
    _sizes->setFixedHeight(DesktopLayoutTokens::Control::comfortable);
    connect(_sizes, &QComboBox::activated, this, [this](int index) {
        const QVariant v = _sizes->itemData(index);
        _controller->updatePageSize(v.isValid() ? v.toInt() : 20);
    });
    row->addWidget(_sizes);
    _bar->setVisible(_showPagination);
    _wasLoading = _controller->isLoading();
    connect(_controller, &ui_kit::MvcController::changed, this, &ZoltPageTable::onControllerChanged);
    connect(_controller->editController(), &ZoltTableEditController::changed, this, [this] {
        syncRowCells(true);
        update();
    });
    rebuildHeaderCells();
    rebuildPagination();
    relayout();
}

ZoltPageTable::~ZoltPageTable() = default;

void ZoltPageTable::onControllerChanged()
{
    const bool loading = _controller->isLoading();
    if (_wasLoading && !loading) {
        // A new page is a fresh table: headers take the controller's order
        // anew and the table's own scroll positions start at the top.
        _hBar->setValue(0);
        _vBar->setValue(0);
        _hoverRow = -1;
        rebuildHeaderCells();
    }
    _wasLoading = loading;
    rebuildPagination();
    relayout();
    syncRowCells(true);
    update();
}

QWidget *ZoltPageTable::headerCell(int column) const
{
    return column >= 0 && column < int(_headerCells.size()) ? _headerCells[size_t(column)].data() : nullptr;
}

void ZoltPageTable::rebuildHeaderCells()
{
    // Called from a header's own tap (its sort reloads the page): old cells go
    // once that event is done.
    for (auto &cell : _headerCells)
        if (cell) {
            cell->hide();
            cell->deleteLater();
        }
    _headerCells.assign(_headers.size(), nullptr);
    const int rowCount = int(_controller->rows.size());
    _headerFits = tableFits(rowCount, gridRect().height());
    for (size_t c = 0; c < _headers.size(); ++c) {
        const ZoltTableHeader &header = _headers[c];
        if (isCheckColumn(header))
            continue; // drawn and ticked by the table itself
        const CellBorder border = tableCellBorder(0, int(c), rowCount, _headerFits);
        QWidget *cell = header.headerBuilder ? header.headerBuilder(border, int(c), header, this)
                                             : _controller->buildFilterHeader(border, header, _style, this);
        if (!cell)
            continue;
        if (auto *filter = qobject_cast<FilterHeaderWidget *>(cell))
            filter->watchScrolling(_hBar);
        cell->installEventFilter(this);
        cell->show();
        _headerCells[c] = cell;
    }
    _hBar->raise();
    _vBar->raise();
}

double ZoltPageTable::columnLeft(size_t column) const
{
    double left = 0;
    for (size_t c = 0; c < column && c < _headers.size(); ++c)
        left += _headers[c].computedWidth.value_or(_headers[c].width);
    return left;
}

void ZoltPageTable::relayout()
{
    const QRect grid = gridRect();
    std::vector<ColumnWidth> widths;
    for (const auto &h : _headers)
        widths.push_back({h.width, h.flex, h.computedWidth});
    _gridWidth = layoutColumnWidths(widths, grid.width());
    for (size_t i = 0; i < _headers.size(); ++i)
        _headers[i].computedWidth = widths[i].computedWidth;

    const int rowCount = int(_controller->rows.size());
    // With no rows the header is the last row: its bottom line follows the fit.
    if (rowCount == 0 && tableFits(rowCount, grid.height()) != _headerFits)
        rebuildHeaderCells();

    const int bodyHeight = std::max(0, grid.height() - int(kTableRowHeight));
    _hBar->setRange(0, std::max(0, int(std::ceil(_gridWidth)) - grid.width()));
    _hBar->setPageStep(std::max(1, grid.width()));
    _hBar->setGeometry(grid.left(), grid.bottom() + 1 - kScrollBarBox, std::max(0, grid.width() - kScrollBarBox),
                       kScrollBarBox);
    _vBar->setRange(0, std::max(0, rowCount * int(kTableRowHeight) - bodyHeight));
    _vBar->setPageStep(std::max(1, bodyHeight));
    _vBar->setGeometry(grid.right() + 1 - kScrollBarBox, grid.top() + int(kTableRowHeight), kScrollBarBox, bodyHeight);

    const int scrollX = _hBar->value();
    for (size_t c = 0; c < _headerCells.size(); ++c)
        if (QWidget *cell = _headerCells[c])
            cell->setGeometry(
                QRectF(grid.left() + columnLeft(c) - scrollX, grid.top(), widths[c].effective(), kTableRowHeight)
                    .toRect());

    _busy->setVisible(_controller->isLoading());
    const QRect below(grid.left(), grid.top() + int(kTableRowHeight), grid.width(), bodyHeight);
    _busy->setGeometry(QRect(0, 0, 36, 36).translated(below.center() - QPoint(18, 18)));
    _body->setGeometry(below);
    // Rows ignore the pointer while a page loads.
    _body->setAttribute(Qt::WA_TransparentForMouseEvents, _controller->isLoading());
    syncRowCells(false);
    _hBar->raise();
    _vBar->raise();
    if (_busy->isVisible())
        _busy->raise();
    // Laid out even before the first show: the resize that precedes it
    // arrives while the bar is not visible yet.
    if (_showPagination)
        _bar->setGeometry(0, height() - kBarHeight, width(), kBarHeight);
}

int ZoltPageTable::rowAt(const QPoint &point) const
{
    const QRect grid = gridRect();
    if (!grid.contains(point) || point.y() < grid.top() + kTableRowHeight)
        return -1;
    const int row = int(std::floor((point.y() - grid.top() - kTableRowHeight + _vBar->value()) / kTableRowHeight));
    return row >= 0 && row < int(_controller->rows.size()) ? row : -1;
}

int ZoltPageTable::columnAt(int x) const
{
    const double gx = x - gridRect().left() + _hBar->value();
    double left = 0;
    for (size_t c = 0; c < _headers.size(); ++c) {
        const double w = _headers[c].computedWidth.value_or(_headers[c].width);
        if (gx >= left && gx < left + w)
            return int(c);
        left += w;
    }
    return -1;
}

void ZoltPageTable::setHoverRow(int row)
{
    if (row == _hoverRow)
        return;
    const int left = _hoverRow;
    _hoverRow = row;
    // Cell builders read it; rows write it without a notification.
    _controller->editController()->hoverIndex = row;
    // Only the two rows concerned build their cells again.
    const int rowCount = int(_controller->rows.size());
    const bool fits = tableFits(rowCount, gridRect().height());
    for (int r : {left, row})
        if (ZoltTableRowCells *cells = rowCells(r))
            cells->rebuild(_headers, rowCount, fits);
    update();
}

void ZoltPageTable::setRowBuilder(ZoltRowBuilder rowBuilder)
{
    _rowBuilder = std::move(rowBuilder);
    update();
}

ZoltTableRow ZoltPageTable::rowDescriptor(int row) const
{
    if (_rowBuilder)
        return _rowBuilder(row);
    return {row == _controller->selectedRow, row};
}

ZoltTableRowCells *ZoltPageTable::rowCells(int row) const
{
    const auto it = _rowCells.find(row);
    return it == _rowCells.end() ? nullptr : it->second;
}

bool ZoltPageTable::hasBuiltCells() const
{
    return std::any_of(_headers.begin(), _headers.end(), [](const ZoltTableHeader &h) { return bool(h.cellBuilder); });
}

void ZoltPageTable::syncRowCells(bool rebuild)
{
    const int rowCount = hasBuiltCells() ? int(_controller->rows.size()) : 0;
    const QRect grid = gridRect();
    const int bodyHeight = std::max(0, grid.height() - int(kTableRowHeight));
    const int scrollY = _vBar->value();
    const int first = scrollY / int(kTableRowHeight);
    const int last = std::min(rowCount - 1, (scrollY + bodyHeight - 1) / int(kTableRowHeight));
    for (auto it = _rowCells.begin(); it != _rowCells.end();) {
        if (it->first >= first && it->first <= last) {
            ++it;
            continue;
        }
        it->second->hide();
        it->second->deleteLater();
        it = _rowCells.erase(it);
    }
    const bool fits = tableFits(int(_controller->rows.size()), grid.height());
    const int width = int(std::ceil(std::max<double>(_gridWidth, grid.width())));
    for (int r = first; r <= last; ++r) {
        ZoltTableRowCells *&cells = _rowCells[r];
        const bool fresh = !cells;
        if (fresh) {
            cells = new ZoltTableRowCells(r, _rowsHost);
            connect(cells, &ZoltTableRowCells::entered, this, [this](int row) {
                if (!_controller->isLoading())
                    setHoverRow(row);
            });
            connect(cells, &ZoltTableRowCells::pressed, this, [this] { _releaseReported = false; });
            connect(cells, &ZoltTableRowCells::released, this, [this](int row) {
                if (_releaseReported || _controller->isLoading())
                    return;
                _releaseReported = true;
                // After the cell's own handling of the release.
                QTimer::singleShot(0, this, [this, row] { rowTap(row); });
            });
        }
        cells->setGeometry(-_hBar->value(), r * int(kTableRowHeight) - scrollY, width, int(kTableRowHeight));
        if (fresh || rebuild)
            cells->rebuild(_headers, int(_controller->rows.size()), fits);
        else
            cells->place(_headers);
        cells->show();
    }
}

void ZoltPageTable::rowTap(int row)
{
    if (_selectOnTap) {
        _controller->updateSelectedRow(row);
        update();
    }
    Q_EMIT rowTapped(row);
}

void ZoltPageTable::mouseMoveEvent(QMouseEvent *event)
{
    // Rows ignore the pointer while a page loads.
    setHoverRow(_controller->isLoading() ? -1 : rowAt(event->position().toPoint()));
    QWidget::mouseMoveEvent(event);
}

bool ZoltPageTable::eventFilter(QObject *watched, QEvent *event)
{
    // The pointer on a header cell is over no row.
    if (event->type() == QEvent::Enter && watched != this)
        setHoverRow(-1);
    return QWidget::eventFilter(watched, event);
}

void ZoltPageTable::leaveEvent(QEvent *event)
{
    setHoverRow(-1);
    QWidget::leaveEvent(event);
}

void ZoltPageTable::wheelEvent(QWheelEvent *event)
{
    QPoint delta = event->angleDelta();
    if (delta.x() == 0 && (event->modifiers() & Qt::ShiftModifier))
        delta = {delta.y(), 0};
    if (delta.x() != 0)
        _hBar->setValue(_hBar->value() - delta.x() * kWheelStep / 120);
    else if (delta.y() != 0)
        _vBar->setValue(_vBar->value() - delta.y() * kWheelStep / 120);
    if (!_controller->isLoading())
        setHoverRow(rowAt(event->position().toPoint()));
    event->accept();
}

void ZoltPageTable::mousePressEvent(QMouseEvent *event)
{
    _releaseReported = false;
    QWidget::mousePressEvent(event);
}

void ZoltPageTable::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    const QRect grid = gridRect();
    const int row = rowAt(at);
    const int column = columnAt(at.x());
    if (!_controller->isLoading() && column >= 0 && isCheckColumn(_headers[size_t(column)]) && grid.contains(at)) {
        if (at.y() < grid.top() + kTableRowHeight)
            _controller->updateSelectAll(!_controller->isSelectAll());
        else if (row >= 0)
            _controller->setSelect(_controller->rows[size_t(row)],
                                   !_controller->isSelected(_controller->rows[size_t(row)]));
        update();
    }
    if (_releaseReported)
        _releaseReported = false;
    else if (row >= 0 && !_controller->isLoading())
        rowTap(row);
    QWidget::mouseReleaseEvent(event);
}

void ZoltPageTable::dragOver(const QPointF &at)
{
    const int row = rowAt(at.toPoint());
    DragHalves halves;
    if (row >= 0) {
        const double top = gridRect().top() + kTableRowHeight + row * kTableRowHeight - _vBar->value();
        halves = dragHalvesAt(at.y() - top, kTableRowHeight);
    }
    if (row == _dragRow && halves == _dragHalves)
        return;
    _dragRow = row;
    _dragHalves = halves;
    update();
}

void ZoltPageTable::dragEnterEvent(QDragEnterEvent *event)
{
    // Every drag is accepted; the rows only mark where it would land.
    dragOver(event->position());
    event->acceptProposedAction();
}

void ZoltPageTable::dragMoveEvent(QDragMoveEvent *event)
{
    dragOver(event->position());
    event->acceptProposedAction();
}

void ZoltPageTable::dragLeaveEvent(QDragLeaveEvent *)
{
    _dragRow = -1;
    _dragHalves = {};
    update();
}

void ZoltPageTable::dropEvent(QDropEvent *event)
{
    // A drop on a row changes nothing; the markers go.
    event->acceptProposedAction();
    _dragRow = -1;
    _dragHalves = {};
    update();
}

QRect ZoltPageTable::gridRect() const
{
    return rect().adjusted(0, 0, 0, _showPagination ? -kBarHeight : 0);
}

void ZoltPageTable::resizeEvent(QResizeEvent *)
{
    relayout();
}

void ZoltPageTable::rebuildPagination()
{
    while (QLayoutItem *item = _pages->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    using K = PageButton::Kind;
    for (const PageButton &b : paginationButtons(_controller->page, _controller->pageTotal)) {
        const QString text = b.kind == K::previous ? QStringLiteral("‹")
                             : b.kind == K::next   ? QStringLiteral("›")
                             : b.kind == K::page   ? QString::number(b.target)
                                                   : QStringLiteral("…");
        const QString hoverText = b.kind == K::leftEllipsis    ? QStringLiteral("«")
                                  : b.kind == K::rightEllipsis ? QStringLiteral("»")
                                                               : QString();
        auto *button = new HoverOutlineButton(text, hoverText, b.marked, b.disabled,
                                              {_style.primary, _style.line, _style.text}, _bar);
        const int target = b.target;
        connect(button, &QPushButton::clicked, this, [this, target] { _controller->updatePage(target); });
        _pages->addWidget(button);
        _pages->addSpacing(Space::xs);
    }
    const int index = _sizes->findData(_controller->pageSize);
    if (index >= 0)
        _sizes->setCurrentIndex(index);
}

QStringList ZoltPageTable::pageButtonTexts() const
{
    QStringList out;
    for (int i = 0; i < _pages->count(); ++i)
        if (auto *b = qobject_cast<QPushButton *>(_pages->itemAt(i)->widget()))
            out << b->text();
    return out;
}

void ZoltPageTable::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect grid = gridRect();
    p.setClipRect(grid);
    const int rowCount = int(_controller->rows.size());
    const bool fits = tableFits(rowCount, grid.height());
    const QPen linePen(_style.line, kTableLineWidth);
    const double left = grid.left() - _hBar->value();
    const double width = std::max<double>(_gridWidth, grid.width());
    const auto drawCheck = [&](const QRectF &cell, bool checked) {
        QStyleOptionButton option;
        option.initFrom(this);
        const QSize box(style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, this),
                        style()->pixelMetric(QStyle::PM_IndicatorHeight, &option, this));
        option.rect = QRect(
            QPoint(int(cell.center().x() - box.width() / 2.0), int(cell.center().y() - box.height() / 2.0)), box);
        option.state = (checked ? QStyle::State_On : QStyle::State_Off) | QStyle::State_Enabled;
        style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &p, this);
    };
    const auto drawLines = [&](int row, int column, double x, double y, double w) {
        const CellBorder border = tableCellBorder(row, column, rowCount, fits);
        p.setPen(linePen);
        if (border.right)
            p.drawLine(QPointF(x + w - 0.25, y), QPointF(x + w - 0.25, y + kTableRowHeight));
        if (border.bottom)
            p.drawLine(QPointF(x, y + kTableRowHeight - 0.25), QPointF(x + w, y + kTableRowHeight - 0.25));
    };

    // Body first, clipped below the sticky header.
    const double bodyTop = grid.top() + kTableRowHeight;
    p.save();
    p.setClipRect(QRectF(grid.left(), bodyTop, grid.width(), grid.bottom() + 1 - bodyTop), Qt::IntersectClip);
    const int first = std::max(0, int(_vBar->value() / kTableRowHeight));
    for (int r = first; r < rowCount; ++r) {
        const double y = bodyTop + r * kTableRowHeight - _vBar->value();
        if (y > grid.bottom())
            break;
        const QRectF rowRect(left, y, width, kTableRowHeight);
        if (r % 2 == 1)
            p.fillRect(rowRect, _style.stripe);
        if (rowDescriptor(r).selected)
            p.fillRect(rowRect, _style.selected);
        else if (r == _hoverRow)
            p.fillRect(rowRect, _style.hover);
        double x = left;
        for (size_t c = 0; c < _headers.size(); ++c) {
            const double w = _headers[c].computedWidth.value_or(_headers[c].width);
            if (isCheckColumn(_headers[c])) {
                drawCheck(QRectF(x, y, w, kTableRowHeight), _controller->isSelected(_controller->rows[size_t(r)]));
            } else if (!_headers[c].cellBuilder) {
                const QString text = _controller->rows[size_t(r)]->value(_headers[c].key).toString();
                p.setFont(_style.font);
                p.setPen(_style.text);
                const QRectF cell(x + 8, y, w - 16, kTableRowHeight);
                p.drawText(cell, Qt::AlignCenter, p.fontMetrics().elidedText(text, Qt::ElideRight, int(cell.width())));
            }
            drawLines(r + 1, int(c), x, y, w);
            x += w;
        }
        if (r == _dragRow && (_dragHalves.isTop || _dragHalves.isBottom))
            p.fillRect(QRectF(grid.left(), _dragHalves.isTop ? y : y + kTableRowHeight - 2, grid.width(), 2),
                       _style.dropMarker);
    }
    p.restore();

    // The header strip; cells with a widget of their own draw their lines.
    p.fillRect(QRectF(grid.left(), grid.top(), grid.width(), kTableRowHeight), _style.header);
    QFont headerFont = _style.font;
    headerFont.setWeight(QFont::DemiBold);
    double x = left;
    for (size_t c = 0; c < _headers.size(); ++c) {
        const double w = _headers[c].computedWidth.value_or(_headers[c].width);
        if (!headerCell(int(c))) {
            p.setFont(headerFont);
            p.setPen(_style.headerText);
            if (isCheckColumn(_headers[c]))
                drawCheck(QRectF(x, grid.top(), w, kTableRowHeight), _controller->isSelectAll());
            else
                p.drawText(QRectF(x, grid.top(), w, kTableRowHeight), Qt::AlignCenter, _headers[c].title);
            drawLines(0, int(c), x, grid.top(), w);
        }
        x += w;
    }
    p.setPen(linePen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(grid).adjusted(0.25, 0.25, -0.25, -0.25));
    if (_controller->isLoading())
        p.fillRect(QRectF(grid.left(), bodyTop, grid.width(), grid.bottom() + 1 - bodyTop), _style.busy);
}

} // namespace tavrio
