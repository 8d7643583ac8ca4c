#include "app/view/desktop/note/outline_tree.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/note/outline_controller.h"
#include "app/view/desktop/note/outline_tree_accessible.h"

#include <QAccessible>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QToolTip>

#include <algorithm>

namespace tavrio {

OutlineTree::OutlineTree(OutlineController &controller, QWidget *parent) : QWidget(parent), _controller(controller)
{
    OutlineTreeAccessible::installFactory();
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("大纲"));
    setMouseTracking(true);
    connect(&controller, &OutlineController::changed, this, [this] {
        // Fewer rows after a fold or an edit: the keyboard's row stays on the list.
        if (_current >= int(_controller.visibleNodes.size()))
            _current = int(_controller.visibleNodes.size()) - 1;
        updateGeometry();
        adjustSize();
        update();
        QAccessibleEvent reordered(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&reordered);
    });
}

QString OutlineTree::levelText(const OutlineTreeNode &node)
{
    return QStringLiteral("H") + QString::number(node.level());
}

QRect OutlineTree::rowRect(int row) const
{
    return QRect(0, row * kRowHeight, width(), kRowHeight);
}

void OutlineTree::setCurrent(int row)
{
    const int count = int(_controller.visibleNodes.size());
    if (count == 0)
        return;
    row = std::clamp(row, 0, count - 1);
    const bool moved = row != _current;
    _current = row;
    update();
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(w)) {
            area->ensureVisible(0, rowRect(row).center().y(), 0, kRowHeight);
            break;
        }
    if (hasFocus() && (moved || QAccessible::isActive())) {
        // A screen reader follows the keyboard from row to row.
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(row);
        QAccessible::updateAccessibility(&focus);
    }
}

QSize OutlineTree::sizeHint() const
{
    return QSize(300, int(_controller.visibleNodes.size()) * kRowHeight);
}

std::pair<int, bool> OutlineTree::hitTest(const QPoint &point) const
{
    const int row = point.y() / kRowHeight;
    if (point.y() < 0 || row >= int(_controller.visibleNodes.size()))
        return {-1, false};
    const auto &node = _controller.visibleNodes[size_t(row)];
    const int arrowLeft = 8 + node->depth * kIndent;
    const bool onArrow = !node->isLeaf() && point.x() >= arrowLeft && point.x() < arrowLeft + kArrow;
    return {row, onArrow};
}

void OutlineTree::activateRow(int row, bool onArrow)
{
    if (row < 0 || row >= int(_controller.visibleNodes.size()))
        return;
    const auto node = _controller.visibleNodes[size_t(row)];
    setCurrent(row);
    if (!onArrow)
        _controller.jumpTo(*node);
    if (!node->isLeaf())
        _controller.toggle(node);
    update();
}

void OutlineTree::paintEvent(QPaintEvent *)
{
    const auto &tokens = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = this->font();
    font.setPixelSize(13);
    p.setFont(font);
    QColor text = tokens.textColor();
    text.setAlphaF(0.9);
    for (int i = 0; i < int(_controller.visibleNodes.size()); ++i) {
        const auto &node = _controller.visibleNodes[size_t(i)];
        const QRect row = rowRect(i);
        if (i == _current && hasFocus()) {
            p.fillRect(row, tokens.primarySoft(0.10));
        }
        int x = 8 + node->depth * kIndent;
        if (!node->isLeaf()) {
            const QPointF c(x + kArrow / 2.0, row.center().y() + 0.5);
            QPolygonF arrow;
            if (node->isExpanded)
                arrow << QPointF(c.x() - 4, c.y() - 2) << QPointF(c.x() + 4, c.y() - 2) << QPointF(c.x(), c.y() + 3);
            else
                arrow << QPointF(c.x() - 2, c.y() - 4) << QPointF(c.x() - 2, c.y() + 4) << QPointF(c.x() + 3, c.y());
            p.setPen(Qt::NoPen);
            p.setBrush(tokens.mutedColor());
            p.drawPolygon(arrow);
        }
        x += kArrow + 4;
        p.setPen(text);
        const QRect textRect(x, row.top(), std::max(0, width() - x - 8), kRowHeight);
        p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                   p.fontMetrics().elidedText(node->text(), Qt::ElideRight, textRect.width()));
    }
}

void OutlineTree::mousePressEvent(QMouseEvent *event)
{
    const auto [row, onArrow] = hitTest(event->position().toPoint());
    activateRow(row, onArrow);
}

void OutlineTree::keyPressEvent(QKeyEvent *event)
{
    const int count = int(_controller.visibleNodes.size());
    if (count == 0 || (event->modifiers() & ~Qt::KeypadModifier))
        return QWidget::keyPressEvent(event);
    const int at = std::max(0, _current);
    const auto node = _controller.visibleNodes[size_t(at)];
    switch (event->key()) {
    case Qt::Key_Down: setCurrent(_current + 1); break;
    case Qt::Key_Up: setCurrent(std::max(0, _current - 1)); break;
    case Qt::Key_Home: setCurrent(0); break;
    case Qt::Key_End: setCurrent(count - 1); break;
    case Qt::Key_Right:
        // Unfolds a folded heading, else steps into its first sub-heading.
        if (!node->isLeaf() && !node->isExpanded)
            _controller.toggle(node);
        else if (!node->isLeaf())
            setCurrent(at + 1);
        break;
    case Qt::Key_Left:
        // Folds an open heading, else steps out to the heading it is under.
        if (!node->isLeaf() && node->isExpanded) {
            _controller.toggle(node);
        } else if (node->depth > 0) {
            for (int i = at - 1; i >= 0; --i)
                if (_controller.visibleNodes[size_t(i)]->depth < node->depth) {
                    setCurrent(i);
                    break;
                }
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        setCurrent(at);
        _controller.jumpTo(*node);
        Q_EMIT headingChosen();
        break;
    default: return QWidget::keyPressEvent(event);
    }
    event->accept();
}

void OutlineTree::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // Arriving by keyboard, a row is at once the current one, and said.
    setCurrent(_current < 0 ? 0 : _current);
}

void OutlineTree::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

bool OutlineTree::focusNextPrevChild(bool next)
{
    // The page decides where Tab goes from here: the note's body or its title.
    if (isSignalConnected(QMetaMethod::fromSignal(&OutlineTree::leaveRequested))) {
        Q_EMIT leaveRequested(next);
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

bool OutlineTree::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int row = hitTest(help->pos()).first;
        if (row >= 0)
            QToolTip::showText(help->globalPos(), levelText(*_controller.visibleNodes[size_t(row)]), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

} // namespace tavrio
