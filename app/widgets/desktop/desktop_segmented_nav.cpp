#include "app/widgets/desktop/desktop_segmented_nav.h"

#include "app/theme/follow_tokens.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

using S = DesktopSegmentedNavStyle;

DesktopSegmentedNav::DesktopSegmentedNav(std::vector<DesktopSegmentedNavItem::Options> items,
                                         const DesktopSegmentedNavStyle &style, QWidget *parent)
    : QWidget(parent), _style(style)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(S::kPadding, S::kPadding, S::kPadding, S::kPadding);
    row->setSpacing(0);
    for (auto &options : items) {
        auto *item = new DesktopSegmentedNavItem(std::move(options), _style, this);
        item->installEventFilter(this);
        row->addWidget(item, 1);
        _items.push_back(item);
    }
    setFixedHeight(S::kItemHeight + 2 * S::kPadding);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    followTokens(this, _style);
}

bool DesktopSegmentedNav::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Left || key == Qt::Key_Right) {
            const auto at = std::find(_items.begin(), _items.end(), watched);
            if (at != _items.end()) {
                const auto index = std::distance(_items.begin(), at) + (key == Qt::Key_Right ? 1 : -1);
                if (index >= 0 && index < std::ssize(_items))
                    _items[size_t(index)]->setFocus(key == Qt::Key_Right ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DesktopSegmentedNav::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), S::kRadius, S::kRadius);
    p.fillPath(shape, _style.fill);
    p.strokePath(shape, QPen(_style.outline, 1));
}

} // namespace tavrio
