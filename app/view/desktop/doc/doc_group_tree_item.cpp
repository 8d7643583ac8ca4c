#include "app/view/desktop/doc/doc_group_tree_item.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/doc/create_doc_button.h"
#include "app/view/desktop/doc/desktop_doc_colors.h"
#include "app/view/desktop/doc/doc_node_icon.h"
#include "app/view/desktop/doc/doc_tree_styles.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_kit_style.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

namespace {

constexpr int kGroupLeft = 6;
constexpr int kGroupToggleSide = 20;

} // namespace

DocGroupTreeItem::DocGroupTreeItem(DuvuZirTreeController *controller, QWidget *parent)
    : QWidget(parent), _controller(controller), _create(new CreateDocButton(controller, this))
{
    setFixedHeight(kHeight);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void DocGroupTreeItem::setGroup(const cloud_client::DuvuZirGroup &group, bool expanded, Callbacks callbacks)
{
    _group = group;
    _expanded = expanded;
    _callbacks = std::move(callbacks);
    _dragOver = false;
    const auto &tokens = DesktopLayoutTokens::current();
    if (_toggle) {
        // It may be inside its own click.
        _toggle->hide();
        _toggle->deleteLater();
    }
    _toggle = new DesktopIconButton(
        expanded ? doc_node_icon::kExpanded : doc_node_icon::kCollapsed, 18,
        doc_tree_style::roundIconButton(tokens, kGroupToggleSide, desktop_kit::withAlpha(tokens.neutralMutedColor(), 0.72)),
        expanded ? kCollapseTip : kExpandTip, this);
    _toggle->show();
    connect(_toggle, &QAbstractButton::clicked, this, [this] {
        if (_callbacks.onToggle)
            _callbacks.onToggle();
    });
    _create->setTarget(nullptr, _group.uuid.toString(), _group.docRepoId);
    setAccessibleName(_group.title.value_or(QString()));
    layoutChildren();
    update();
}

void DocGroupTreeItem::layoutChildren()
{
    if (_toggle)
        _toggle->move(kGroupLeft, (height() - kGroupToggleSide) / 2);
    _create->move(width() - 6 - CreateDocButton::kSide - 26, (height() - CreateDocButton::kSide) / 2);
}

void DocGroupTreeItem::resizeEvent(QResizeEvent *)
{
    layoutChildren();
}

void DocGroupTreeItem::paintEvent(QPaintEvent *)
{
    const auto &tokens = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    if (_dragOver)
        p.fillPath(shape, DesktopDocColors::accentSoft(tokens));
    else if (hasFocus())
        p.fillPath(shape, tokens.neutralSurfaceHoverColor());
    const int folderLeft = kGroupLeft + kGroupToggleSide + 4;
    desktop_kit::drawGlyph(p, QRectF(folderLeft, (height() - 18) / 2.0, 18, 18),
                           _expanded ? QStringLiteral("folder_open") : QStringLiteral("folder"), 18,
                           tokens.neutralMutedColor());
    const QFont font = tokens.font(13, QFont::Medium);
    p.setFont(font);
    p.setPen(tokens.neutralMutedColor());
    const int left = folderLeft + 18 + 6;
    const QRect title(left, 0, std::max(0, _create->x() - 6 - left), height());
    p.drawText(title, Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetrics(font).elidedText(_group.title.value_or(QString()), Qt::ElideRight, title.width()));
}

void DocGroupTreeItem::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _callbacks.onToggle)
        _callbacks.onToggle();
}

void DocGroupTreeItem::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space
        || (key == Qt::Key_Right && !_expanded) || (key == Qt::Key_Left && _expanded)) {
        if (_callbacks.onToggle)
            _callbacks.onToggle();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool DocGroupTreeItem::dragWillAccept(const DuvuZirTreeNodePtr &dragged)
{
    if (_callbacks.onWillAccept)
        _callbacks.onWillAccept(dragged);
    _dragOver = true;
    update();
    return true;
}

void DocGroupTreeItem::dragLeave()
{
    _dragOver = false;
    update();
}

void DocGroupTreeItem::dragAccept(const DuvuZirTreeNodePtr &dragged)
{
    _dragOver = false;
    update();
    if (_callbacks.onAccept)
        _callbacks.onAccept(dragged);
}

} // namespace tavrio
