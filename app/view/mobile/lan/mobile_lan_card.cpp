/*
 * Stacks the given rows in a padded column and paints a rounded, translucent box with a thin
 * border behind them.
 */
#include "app/view/mobile/lan/mobile_lan_card.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tavrio {

MobileLanCard::MobileLanCard(const QList<QWidget *> &rows, QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    for (QWidget *row : rows)
        column->addWidget(row);
}

void MobileLanCard::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    // The half-pixel inset centres the one-pixel border on whole pixels, so it stays crisp and is
    // not clipped at the widget's edge.
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    p.fillPath(box, k.dark ? QColor(48, 48, 48, 150) : QColor(255, 255, 255, 180));
    p.setPen(QPen(k.outlineVariant, 1));
    p.drawPath(box);
}

} // namespace tavrio
