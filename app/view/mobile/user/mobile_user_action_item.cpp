#include "app/view/mobile/user/mobile_user_action_item.h"

#include "app/view/mobile/widgets/mobile_icon_box.h"
#include "app/view/mobile/widgets/mobile_text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace tavrio {

MobileUserActionItem::MobileUserActionItem(Options options, QWidget *parent)
    : DesktopPressable(options.title, parent), _options(std::move(options))
{
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(54);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 10, 10);
    row->setSpacing(12);
    if (_options.destructive)
        _box = new MobileIconBox(
            {_options.icon, MobileRole(&MobileKitStyle::error), MobileRole(&MobileKitStyle::error, 0.15), 34, 18});
    else
        _box = new MobileIconBox({_options.icon, MobileRole(&MobileKitStyle::primary),
                                  MobileRole(&MobileKitStyle::primaryContainer), 34, 18});
    _box->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(_box, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addStretch(1);
    _title = new MobileText(
        _options.title, MobileKitStyle::font(14, QFont::DemiBold),
        _options.destructive ? MobileRole(&MobileKitStyle::error) : MobileRole(&MobileKitStyle::onSurface), 1);
    texts->addWidget(_title);
    if (!_options.subtitle.isEmpty()) {
        _subtitle = new MobileText(_options.subtitle, MobileKitStyle::font(12),
                                   MobileRole(&MobileKitStyle::onSurface, 0.6), 1);
        texts->addWidget(_subtitle);
    }
    texts->addStretch(1);
    row->addLayout(texts, 1);
    row->addSpacing(24);
}

void MobileUserActionItem::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ControlState state = controlState();
    if (state.pressed || state.hovered || hasKeyboardFocus())
        p.fillRect(rect(), MobileKitStyle::withOpacity(k.onSurface, state.pressed ? 0.08 : 0.04));
    MobileKitStyle::drawIcon(p, QRectF(width() - 34, 0, 24, height()), QStringLiteral("chevron_right"), 20,
                             MobileKitStyle::withOpacity(k.onSurface, 0.45));
    if (_options.showBadge) {
        const QRect box = _box->geometry();
        p.setPen(QPen(k.surface, 1.5));
        p.setBrush(k.error);
        p.drawEllipse(QRectF(box.right() - 7, box.top() - 2, 9, 9));
    }
}

} // namespace tavrio
