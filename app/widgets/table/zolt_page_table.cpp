#include "app/widgets/table/zolt_page_table.h"

#include "app/widgets/desktop/hover_outline_button.h"
#include "app/widgets/table/pagination_window.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

namespace tavrio {

namespace {

constexpr int kBarHeight = 56;

QColor withAlpha(QColor c, double alpha)
{
    c.setAlphaF(alpha);
    return c;
}

} // namespace

ZoltTableStyle ZoltTableStyle::fromTokens(const DesktopLayoutTokens &tokens)
{
    ZoltTableStyle s;
    const bool dark = tokens.isDark();
    s.header = dark ? withAlpha(tokens.neutralSurfaceColor(), 0.5) : tokens.neutralSurfaceSoftColor();
    s.stripe = withAlpha(tokens.neutralSurfaceSoftColor(), 0.3);
    s.selected = withAlpha(tokens.primaryColor(), 0.1);
    s.hover = withAlpha(tokens.neutralSurfaceHoverColor(), dark ? 0.3 : 0.5);
    s.busy = withAlpha(tokens.neutralBackgroundColor(), 0.6);
    s.line = dark ? QColor::fromRgbF(1, 1, 1, 0.15) : QColor::fromRgbF(0, 0, 0, 0.25);
    s.text = tokens.neutralTextColor();
    s.headerText = withAlpha(tokens.neutralTextColor(), 0.87);
    s.primary = tokens.primaryColor();
    s.font = tokens.dialogBodyStyle().font;
    return s;
}

ZoltPageTable::ZoltPageTable(ZoltPageTableController *controller, std::vector<ZoltTableHeader> headers,
                             bool showPagination, QWidget *parent, std::optional<ZoltTableStyle> style)
    : QWidget(parent), _controller(controller), _headers(std::move(headers)), _showPagination(showPagination),
      _style(style.value_or(ZoltTableStyle::fromTokens(DesktopLayoutTokens::current())))
{
    setMouseTracking(true);
    _bar = new QWidget(this);
    auto *row = new QHBoxLayout(_bar);
    row->setContentsMargins(0, 8, 0, 8);
    _pages = new QHBoxLayout;
    _pages->setSpacing(0);
    row->addLayout(_pages);
    row->addStretch(1);
    row->addSpacing(8);
    _sizes = new QComboBox(_bar);
    for (int size : {10, 20, 50, 100, 500})
        _sizes->addItem(QStringLiteral("%1/page").arg(size), size);
    _sizes->setFixedHeight(40);
    connect(_sizes, &QComboBox::activated, this, [this](int index) {
        const QVariant v = _sizes->itemData(index);
        _controller->updatePageSize(v.isValid() ? v.toInt() : 20);
    });
    row->addWidget(_sizes);
    _bar->setVisible(_showPagination);
    connect(_controller, &ui_kit::MvcController::changed, this, [this] {
        rebuildPagination();
        update();
    });
    connect(_controller->editController(), &ZoltTableEditController::changed, this, qOverload<>(&QWidget::update));
    rebuildPagination();
}

int ZoltPageTable::rowAt(const QPoint &point) const
{
    const QRect grid = gridRect();
    if (!grid.contains(point))
        return -1;
    const int row = int((point.y() - grid.top()) / kTableRowHeight) - 1;
    return row >= 0 && row < int(_controller->rows.size()) ? row : -1;
}

int ZoltPageTable::columnAt(int x) const
{
    double left = gridRect().left();
    for (size_t c = 0; c < _headers.size(); ++c) {
        const double w = _headers[c].computedWidth.value_or(_headers[c].width);
        if (x >= left && x < left + w)
            return int(c);
        left += w;
    }
    return -1;
}

void ZoltPageTable::setHoverRow(int row)
{
    if (row == _hoverRow)
        return;
    _hoverRow = row;
    // Cell builders read it; rows write it without a notification.
    _controller->editController()->hoverIndex = row;
    update();
}

void ZoltPageTable::mouseMoveEvent(QMouseEvent *event)
{
    // Rows ignore the pointer while a page loads.
    setHoverRow(_controller->isLoading() ? -1 : rowAt(event->position().toPoint()));
    QWidget::mouseMoveEvent(event);
}

void ZoltPageTable::leaveEvent(QEvent *event)
{
    setHoverRow(-1);
    QWidget::leaveEvent(event);
}

void ZoltPageTable::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    const int row = rowAt(at);
    const int column = columnAt(at.x());
    if (!_controller->isLoading() && column >= 0 && _headers[size_t(column)].key == buildCheckHeader().key
        && gridRect().contains(at)) {
        if (at.y() < gridRect().top() + kTableRowHeight)
            _controller->updateSelectAll(!_controller->isSelectAll());
        else if (row >= 0)
            _controller->setSelect(_controller->rows[size_t(row)], !_controller->isSelected(_controller->rows[size_t(row)]));
        update();
    }
    if (row >= 0 && !_controller->isLoading() && _selectOnTap) {
        _controller->updateSelectedRow(row);
        update();
    }
    QWidget::mouseReleaseEvent(event);
}

QRect ZoltPageTable::gridRect() const
{
    return rect().adjusted(0, 0, 0, _showPagination ? -kBarHeight : 0);
}

void ZoltPageTable::resizeEvent(QResizeEvent *)
{
    _bar->setGeometry(0, height() - kBarHeight, width(), kBarHeight);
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
        const QString hoverText = b.kind == K::leftEllipsis ? QStringLiteral("«")
                                  : b.kind == K::rightEllipsis ? QStringLiteral("»")
                                                               : QString();
        auto *button = new HoverOutlineButton(text, hoverText, b.marked, b.disabled,
                                              {_style.primary, _style.line, _style.text}, _bar);
        const int target = b.target;
        connect(button, &QPushButton::clicked, this, [this, target] { _controller->updatePage(target); });
        _pages->addWidget(button);
        _pages->addSpacing(4);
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
    std::vector<ColumnWidth> widths;
    for (const auto &h : _headers)
        widths.push_back({h.width, h.flex, h.computedWidth});
    layoutColumnWidths(widths, grid.width());
    for (size_t i = 0; i < _headers.size(); ++i)
        _headers[i].computedWidth = widths[i].computedWidth;
    const int rowCount = int(_controller->rows.size());
    const bool fits = tableFits(rowCount, grid.height());
    const QPen linePen(_style.line, kTableLineWidth);
    const auto drawCheck = [&](const QRectF &cell, bool checked) {
        QStyleOptionButton option;
        option.initFrom(this);
        const QSize box(style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, this),
                        style()->pixelMetric(QStyle::PM_IndicatorHeight, &option, this));
        option.rect = QRect(QPoint(int(cell.center().x() - box.width() / 2.0), int(cell.center().y() - box.height() / 2.0)), box);
        option.state = (checked ? QStyle::State_On : QStyle::State_Off) | QStyle::State_Enabled;
        style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &p, this);
    };

    const auto drawCell = [&](int row, int column, double x, double y, double w) {
        const CellBorder border = tableCellBorder(row, column, rowCount, fits);
        p.setPen(linePen);
        if (border.right)
            p.drawLine(QPointF(x + w - 0.25, y), QPointF(x + w - 0.25, y + kTableRowHeight));
        if (border.bottom)
            p.drawLine(QPointF(x, y + kTableRowHeight - 0.25), QPointF(x + w, y + kTableRowHeight - 0.25));
    };

    p.fillRect(QRectF(grid.left(), grid.top(), grid.width(), kTableRowHeight), _style.header);
    double x = grid.left();
    QFont headerFont = _style.font;
    headerFont.setWeight(QFont::DemiBold);
    for (size_t c = 0; c < _headers.size(); ++c) {
        const double w = widths[c].effective();
        p.setFont(headerFont);
        p.setPen(_style.headerText);
        if (_headers[c].key == buildCheckHeader().key)
            drawCheck(QRectF(x, grid.top(), w, kTableRowHeight), _controller->isSelectAll());
        else
            p.drawText(QRectF(x, grid.top(), w, kTableRowHeight), Qt::AlignCenter, _headers[c].title);
        drawCell(0, int(c), x, grid.top(), w);
        x += w;
    }
    for (int r = 0; r < rowCount; ++r) {
        const double y = grid.top() + (r + 1) * kTableRowHeight;
        if (y > grid.bottom())
            break;
        const QRectF rowRect(grid.left(), y, grid.width(), kTableRowHeight);
        if (r % 2 == 1)
            p.fillRect(rowRect, _style.stripe);
        if (r == _controller->selectedRow)
            p.fillRect(rowRect, _style.selected);
        else if (r == _hoverRow)
            p.fillRect(rowRect, _style.hover);
        x = grid.left();
        for (size_t c = 0; c < _headers.size(); ++c) {
            const double w = widths[c].effective();
            if (_headers[c].key == buildCheckHeader().key) {
                drawCheck(QRectF(x, y, w, kTableRowHeight), _controller->isSelected(_controller->rows[size_t(r)]));
                drawCell(r + 1, int(c), x, y, w);
                x += w;
                continue;
            }
            const QString text = _controller->rows[r]->value(_headers[c].key).toString();
            p.setFont(_style.font);
            p.setPen(_style.text);
            const QRectF cell(x + 8, y, w - 16, kTableRowHeight);
            p.drawText(cell, Qt::AlignCenter, p.fontMetrics().elidedText(text, Qt::ElideRight, int(cell.width())));
            drawCell(r + 1, int(c), x, y, w);
            x += w;
        }
    }
    p.setPen(linePen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(grid).adjusted(0.25, 0.25, -0.25, -0.25));
    if (_controller->isLoading()) {
        p.fillRect(grid, _style.busy);
        p.setPen(_style.primary);
        p.setFont(_style.font);
        p.drawText(grid, Qt::AlignCenter, QStringLiteral("加载中…"));
    }
}

} // namespace tavrio
