#include "app/view/desktop/note/outline_tree.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/note/outline_controller.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace tavrio {

OutlineTree::OutlineTree(OutlineController &controller, QWidget *parent) : QWidget(parent), _controller(controller)
{
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("大纲"));
    setMouseTracking(true);
    connect(&controller, &OutlineController::changed, this, [this] {
        updateGeometry();
        adjustSize();
        update();
    });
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
    _current = row;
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
        const QRect row(0, i * kRowHeight, width(), kRowHeight);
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
    if (count == 0)
        return QWidget::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Down:
        _current = std::min(count - 1, _current + 1);
        break;
    case Qt::Key_Up:
        _current = std::max(0, _current - 1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        activateRow(std::max(0, _current), false);
        return;
    default:
        return QWidget::keyPressEvent(event);
    }
    update();
}

bool OutlineTree::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int row = hitTest(help->pos()).first;
        if (row >= 0)
            QToolTip::showText(help->globalPos(),
                               QStringLiteral("H") + QString::number(_controller.visibleNodes[size_t(row)]->level()), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

} // namespace tavrio
