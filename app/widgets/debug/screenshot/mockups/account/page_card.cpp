/*
 * Lays out the frame shared by the account mock-ups and paints its surface. The constructor puts
 * header, badges, meta rows, divider and content into the body of a scroll area, and paintEvent
 * draws the background and a thin outline behind them. Adding the given widgets to layouts makes
 * them part of this card, so one PageCardParts must not be used for two cards.
 */
#include "app/widgets/debug/screenshot/mockups/account/page_card.h"

#include "app/widgets/debug/screenshot/mockups/mockup_style.h"
#include "app/widgets/debug/screenshot/mockups/mockup_widgets.h"
#include "app/widgets/layout/wrap_layout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrio::account_mockup {

namespace {

// The returned row becomes the parent of the items, so they are destroyed with it.
QWidget *wrapped(const QList<QWidget *> &items, int spacing)
{
    auto *row = new QWidget;
    auto *flow = new WrapLayout(row, spacing);
    flow->setContentsMargins(0, 0, 0, 0);
    for (QWidget *item : items)
        flow->addWidget(item);
    return row;
}

} // namespace

PageCard::PageCard(const PageCardParts &parts, QWidget *parent) : QWidget(parent)
{
    const MockupStyle s = MockupStyle::current();
    auto *outer = new QVBoxLayout(this);
    // Leaves one pixel free on each side, where the outline from paintEvent stays visible.
    outer->setContentsMargins(1, 1, 1, 1);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The body follows the viewport's width, which lets long texts wrap, and becomes taller than
    // the viewport only when the content needs it.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A viewport that filled itself would hide the surface painted by the card.
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setAccessibleName(parts.title);
    outer->addWidget(scroll);

    auto *body = new QWidget;
    body->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(16);

    auto *header = new QHBoxLayout;
    header->setSpacing(14);
    auto *tile = new MockupBox(parts.iconTile.value_or(s.primaryContainer), Qt::transparent, 0, 12);
    tile->setFixedSize(52, 52);
    auto *tileLayout = new QVBoxLayout(tile);
    tileLayout->setContentsMargins(0, 0, 0, 0);
    tileLayout->addWidget(mockup::icon(parts.icon, 28, s.primary), 0, Qt::AlignCenter);
    header->addWidget(tile, 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(mockup::text(parts.title, 22, QFont::Bold, s.onSurface));
    auto *subtitle = mockup::text(parts.subtitle, 13, QFont::Normal, MockupStyle::withOpacity(s.onSurface, 0.55));
    subtitle->setWordWrap(true);
    titles->addWidget(subtitle);
    header->addLayout(titles, 1);
    column->addLayout(header);

    // An empty row would still add the column's spacing of 16, so empty lists get no row at all.
    if (!parts.badges.isEmpty())
        column->addWidget(wrapped(parts.badges, 8));
    if (!parts.metaRows.isEmpty())
        column->addWidget(wrapped(parts.metaRows, 16));
    column->addWidget(mockup::divider(MockupStyle::withOpacity(s.outlineVariant, 0.5)));
    for (QWidget *item : parts.content)
        column->addWidget(item);
    // Collects spare height at the bottom, so a short page stays packed at the top.
    column->addStretch(1);
    scroll->setWidget(body);
    // The scroll area turns the fill on; the card paints the surface itself.
    body->setAutoFillBackground(false);
}

void PageCard::paintEvent(QPaintEvent *)
{
    // Read afresh for each paint, while the child widgets received their colours in the
    // constructor.
    const MockupStyle s = MockupStyle::current();
    QPainter p(this);
    p.fillRect(rect(), s.surface);
    p.setPen(QPen(MockupStyle::withOpacity(s.outlineVariant, 0.3), 1));
    p.setBrush(Qt::NoBrush);
    // The half-pixel inset keeps the 1-wide line inside the widget: at a width of 480 the side
    // lines are centred on x = 0.5 and x = 479.5.
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

} // namespace tavrio::account_mockup
