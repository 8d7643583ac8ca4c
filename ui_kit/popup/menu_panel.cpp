/*
 * Lays out and paints a menu's surface: a scrolling column of item widgets, inset by the padding,
 * inside a shape that is filled, outlined and used as the widget's mask. Items are added to the
 * column, the style is stored and the geometry reapplied at once, and the preferred size is worked
 * out from the items' hints for whoever sizes the panel. Each resize then settles the scroll bar
 * and the mask again.
 */
#include "ui_kit/popup/menu_panel.h"

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace ui_kit {

MenuPanel::MenuPanel(QWidget *parent)
    : QWidget(parent)
{
    _scroll = new QScrollArea(this);
    _scroll->setFrameShape(QFrame::NoFrame);
    // The scroll area stays out of the focus chain, so Tab goes to the items and not to their
    // container.
    _scroll->setFocusPolicy(Qt::NoFocus);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setAutoFillBackground(false);
    _scroll->viewport()->setAutoFillBackground(false);
    _column = new QWidget;
    _columnLayout = new QVBoxLayout(_column);
    _columnLayout->setContentsMargins(0, 0, 0, 0);
    _columnLayout->setSpacing(0);
    _columnLayout->setAlignment(Qt::AlignTop | Qt::AlignLeading);
    _scroll->setWidget(_column);
    // setWidget turns the fill on; the surface below paints the background.
    _column->setAutoFillBackground(false);
}

MenuPanel::~MenuPanel() = default;

// The layout makes each item a child of the column, which then deletes it along with the panel. A
// second call appends to the earlier items and does not replace them.
void MenuPanel::setItems(const std::vector<QWidget *> &items)
{
    for (QWidget *item : items) {
        _columnLayout->addWidget(item);
        _items.append(item);
    }
}

void MenuPanel::setStyle(const MenuStyle &panel, const QMarginsF &padding, const MenuSizeConstraints &constraints)
{
    _style = panel;
    _padding = padding;
    _constraints = constraints;
    // New padding need not change the panel's size, and then no resize event would come. Passing
    // null works because the handler ignores its argument; keep it so.
    resizeEvent(nullptr);
    update();
}

QSize MenuPanel::preferredSize(const QSizeF &max) const
{
    // Rows of 100 x 40 and 140 x 40 with padding 8 all round give 156 x 96 before the limits.
    double w = 0, h = 0;
    for (QWidget *item : _items) {
        const QSize hint = item->sizeHint();
        w = std::max<double>(w, hint.width());
        h += hint.height();
    }
    w += _padding.left() + _padding.right();
    h += _padding.top() + _padding.bottom();
    // std::clamp requires low <= high; the inner max ensures it, so the minimum wins over a
    // smaller maximum.
    w = std::clamp(w, _constraints.minWidth, std::max(_constraints.minWidth, _constraints.maxWidth));
    h = std::clamp(h, _constraints.minHeight, std::max(_constraints.minHeight, _constraints.maxHeight));
    // Applied last, so `max` overrides even the minimum size.
    return QSize(int(std::ceil(std::min(w, max.width()))), int(std::ceil(std::min(h, max.height()))));
}

void MenuPanel::resizeEvent(QResizeEvent *)
{
    const QRectF inner = QRectF(rect()).marginsRemoved(_padding);
    _scroll->setGeometry(inner.toRect());
    // Thumb always shown when the items do not fit; the column never overscrolls.
    const bool overflows = _column->sizeHint().height() > inner.height();
    _scroll->setVerticalScrollBarPolicy(overflows ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // The mask is fixed to the current size and must be rebuilt on every resize.
    if (_style.shape && width() > 0 && height() > 0)
        setMask(QRegion(menuShapePath(*_style.shape, QRectF(rect())).toFillPolygon().toPolygon()));
}

void MenuPanel::paintEvent(QPaintEvent *)
{
    if (!_style.shape)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A copy, so the side override leaves the stored style as it was.
    MenuShape shape = *_style.shape;
    if (_style.side)
        shape = menuShapeWithSide(shape, *_style.side);
    const QPainterPath path = menuShapePath(shape, QRectF(rect()));
    // No background colour: a transparent surface, nothing filled.
    if (_style.backgroundColor)
        p.fillPath(path, *_style.backgroundColor);
    // Stroked after the fill, which would otherwise cover the inner half of the line.
    if (const auto side = menuShapeSide(shape))
        p.strokePath(path, QPen(side->color, side->width));
}

} // namespace ui_kit
