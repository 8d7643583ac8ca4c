#include "app/view/mobile/main/mobile_bottom_nav.h"

#include "app/view/mobile/main/mobile_nav_item_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QHBoxLayout>
#include <QPainter>

namespace tavrio {

const QList<MobileBottomNav::NavItem> &MobileBottomNav::items()
{
    static const QList<NavItem> list{
        {"description", "笔记"}, {"folder_open", "文档"}, {"chat_bubble_outline", "消息"}, {"person_outline", "我的"}};
    return list;
}

MobileBottomNav::MobileBottomNav(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("mobileBottomNav"));
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(10, 4 + 1, 10, 4);
    h->setSpacing(2);
    for (int i = 0; i < items().size(); ++i) {
        auto *button = new MobileNavItemButton(QString::fromUtf8(items()[i].icon), QString::fromUtf8(items()[i].label));
        connect(button, &QAbstractButton::clicked, this, [this, i] { Q_EMIT tapped(i); });
        h->addWidget(button, 1);
        _buttons << button;
    }
    setCurrentIndex(0);
}

void MobileBottomNav::setCurrentIndex(int index)
{
    for (int i = 0; i < _buttons.size(); ++i)
        _buttons[i]->setSelected(i == index);
}

void MobileBottomNav::setUpdateFlag(bool flag)
{
    _buttons.last()->setBadge(flag);
}

void MobileBottomNav::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.fillRect(rect(), MobileKitStyle::withOpacity(k.surface, 0.96));
    p.fillRect(QRect(0, 0, width(), 1), k.outlineVariant);
}

} // namespace tavrio
