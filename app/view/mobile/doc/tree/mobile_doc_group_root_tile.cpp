/*
 * Builds and paints one folder row of the tree. The constructor fixes everything that depends on
 * the open state: whether a click is wired and which buttons exist. resizeEvent then pins the
 * button cluster to the right edge, and paintEvent reads the cluster's position to know where the
 * title has to end.
 */
#include "app/view/mobile/doc/tree/mobile_doc_group_root_tile.h"

#include "app/view/mobile/doc/tree/mobile_doc_tree_action_cluster.h"
#include "app/view/mobile/doc/tree/mobile_doc_tree_icon_action.h"
#include "app/view/mobile/doc/tree/mobile_doc_tree_texts.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QPainter>
#include <QPainterPath>

namespace tavrio {

using T = MobileDocTreeTexts;

MobileDocGroupRootTile::MobileDocGroupRootTile(cloud_client::DuvuZirGroup group, bool expanded,
                                               std::function<void()> onTap, std::function<void()> onCreate,
                                               std::function<void()> onMore, QWidget *parent)
    : DesktopPressable(QString(), parent), _group(std::move(group)), _expanded(expanded)
{
    setObjectName(QStringLiteral("mobileDocGroupRow"));
    setFixedHeight(kHeight);
    setText(shownTitle());
    setAccessibleName(shownTitle());
    // An open folder gets no click handler at all, so the state passed in here decides for the
    // life of the tile whether a tap does anything.
    if (onTap && !_expanded)
        connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] { onTap(); });
    QList<QWidget *> actions;
    // Without onCreate there is no create button, and createButton() returns null.
    if (onCreate) {
        _create = new MobileDocTreeIconAction(QStringLiteral("add"), T::kNewNode, std::move(onCreate),
                                              MobileKitStyle::current().primary);
        actions << _create;
    }
    _more = new MobileDocTreeIconAction(QStringLiteral("more_horiz"), T::kMore, std::move(onMore));
    actions << _more;
    // The buttons were made without a parent; the cluster's layout adopts them, so they are
    // destroyed with this tile.
    _cluster = new MobileDocTreeActionCluster(actions, this);
    _cluster->adjustSize();
}

QString MobileDocGroupRootTile::shownTitle() const
{
    // A missing title and an empty one both show the untitled text.
    const QString title = _group.title.value_or(QString());
    return title.isEmpty() ? T::kUntitledFolder : title;
}

void MobileDocGroupRootTile::resizeEvent(QResizeEvent *)
{
    const QSize hint = _cluster->sizeHint();
    // Four pixels stay free on the right. With a tile 360 wide and a cluster of 72 x 36, the
    // cluster lands at x = 284, y = 6.
    _cluster->setGeometry(width() - hint.width() - 4, (height() - hint.height()) / 2, hint.width(), hint.height());
}

void MobileDocGroupRootTile::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    if (_expanded)
        p.fillPath(shape, MobileKitStyle::withOpacity(k.primary, 0.10));
    const ControlState state = controlState();
    // The hover and press tint is for closed rows only; an open one keeps its primary tint.
    if (!_expanded && state.interacting())
        p.fillPath(shape, MobileKitStyle::withOpacity(k.onSurface, state.pressed ? 0.10 : 0.05));
    const QColor icon = _expanded ? k.primary : k.onSurfaceVariant;
    MobileKitStyle::drawIcon(p, QRectF(4, 0, 26, height()),
                             _expanded ? QStringLiteral("expand_more") : QStringLiteral("chevron_right"), 20, icon);
    MobileKitStyle::drawIcon(p, QRectF(30, 0, 26, height()),
                             _expanded ? QStringLiteral("folder_open") : QStringLiteral("folder"), 20, icon);
    p.setFont(MobileKitStyle::font(14, _expanded ? QFont::DemiBold : QFont::Normal));
    p.setPen(_expanded ? k.primary : k.onSurface);
    // The title starts at 62, past both icons, and stops 4 px before the cluster: with the cluster
    // at 284 it gets 280 - 62 = 218 px. The max keeps the width from going negative on a very
    // narrow row.
    const int right = _cluster->geometry().left() - 4;
    const QRectF textBox(62, 0, std::max(0, right - 62), height());
    p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
               p.fontMetrics().elidedText(shownTitle(), Qt::ElideRight, int(textBox.width())));
}

} // namespace tavrio
