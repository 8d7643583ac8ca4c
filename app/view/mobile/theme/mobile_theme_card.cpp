/*
 * Builds a titled section whose header is fixed at construction and whose body grows through
 * addContent. Both share one vertical layout, so content appears in the order of the calls.
 */
#include "app/view/mobile/theme/mobile_theme_card.h"

#include "app/view/mobile/widgets/mobile_icon_box.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tavrio {

MobileThemeCard::MobileThemeCard(const QString &icon, const QString &title, const QString &subtitle, QWidget *trailing,
                                 QWidget *parent)
    : QWidget(parent), _title(title), _column(new QVBoxLayout(this))
{
    setAccessibleName(title);
    _column->setContentsMargins(16, 14, 16, 14);
    // No automatic spacing: addContent sets each gap itself, so callers can vary it.
    _column->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(new MobileIconBox(
        {icon, MobileRole(&MobileKitStyle::primary), MobileRole(&MobileKitStyle::primary, 0.15), 36, 20}));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new MobileText(title, MobileKitStyle::font(15, QFont::DemiBold), &MobileKitStyle::onSurface, 1));
    texts->addWidget(
        new MobileText(subtitle, MobileKitStyle::font(12), MobileRole(&MobileKitStyle::onSurface, 0.6), 1));
    // The stretch hands the spare width to the texts and pushes a trailing control to the right
    // edge.
    header->addLayout(texts, 1);
    if (trailing)
        header->addWidget(trailing, 0, Qt::AlignVCenter);
    _column->addLayout(header);
}

// The widget becomes a child of the card and is deleted with it. For the first content the spacing
// is the gap below the header.
void MobileThemeCard::addContent(QWidget *content, int spacingAbove)
{
    _column->addSpacing(spacingAbove);
    _column->addWidget(content);
}

void MobileThemeCard::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), 12, 12);
    // fromRgb yields an opaque colour, so the transparency comes from withOpacity alone.
    const QColor fill = k.dark ? QColor::fromRgb(0x212121) : QColor(Qt::white);
    p.fillPath(card, MobileKitStyle::withOpacity(fill, 0.5));
}

} // namespace tavrio
