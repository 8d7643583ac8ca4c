/*
 * Builds conversation entries in two shapes: a card whose preview wraps to at most two lines, and
 * a tighter tile whose preview is one line. Both lay out an avatar, a column with the head row
 * over the preview, and a badge when something is unread. The list page turns each sample session
 * into a card and stacks the cards in a scrolling list.
 */
#include "app/widgets/debug/screenshot/mockups/ai_team/list_page_frame.h"
#include "app/widgets/debug/screenshot/mockups/ai_team/mockup_kit.h"
#include "app/widgets/debug/screenshot/mockups/ai_team/sample_employees.h"
#include "app/widgets/debug/screenshot/mockups/screenshot_components.h"

namespace tavrio {

using namespace mockup;

namespace {

// The unread count, drawn only for a count above 0.
QWidget *unreadBadge(int count, double radius)
{
    const MockupStyle s = MockupStyle::current();
    auto *badge = pill(QString::number(count), 10, QFont::DemiBold, s.onError, s.error, radius, {6, 1, 6, 1});
    // A single digit still gets a badge at least 18 pixels wide.
    badge->setMinimumWidth(18);
    return badge;
}

QWidget *textColumn(QWidget *first, QWidget *second)
{
    auto *column = new QWidget;
    // Ignored with a stretch of 1 gives the column the free width of its row, whatever its texts
    // ask for. Without it a long preview would push at the badge instead of being wrapped or cut.
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHorizontalStretch(1);
    column->setSizePolicy(policy);
    // The local variable hides the helper of the same name, hence the qualified call.
    auto *layout = mockup::column(column, {}, 4);
    layout->addWidget(first);
    layout->addWidget(second);
    return column;
}

} // namespace

QWidget *ScreenshotComponents::_buildSessionCard(QWidget *context, const QString &name, const QString &preview,
                                                 const QString &time, QColor avatar, int unread, bool selected,
                                                 bool pinned)
{
    const MockupStyle s = MockupStyle::current();
    const QColor muted = MockupStyle::withOpacity(s.onSurface, 0.6);
    // Radius 12, and a border of 2 when selected in place of the default 1.
    auto *card = rowCard({12, selected, 2});
    auto *layout = row(card, {12, 12, 12, 12}, 12);
    // The radius of 20 makes a 40 pixel avatar, held level with the head row when the text beside
    // it is taller.
    layout->addWidget(_buildAvatar(context, name, avatar, 20, 16), 0, Qt::AlignTop);

    auto *head = new QWidget;
    auto *headRow = row(head, {}, 4);
    headRow->addWidget(text(name, 15, QFont::Medium, s.onSurface));
    if (pinned)
        headRow->addWidget(new MockupIcon(QStringLiteral("push_pin"), 13, fixed(kOrangePin)));
    // The stretch keeps the name and pin at the left and pushes the time to the right edge.
    headRow->addStretch(1);
    headRow->addWidget(text(time, 11, QFont::Normal, muted));

    MockupText::Look body;
    body.font = MockupStyle::font(13);
    body.colour = muted;
    body.wrap = true;
    // The text asks for the height of both lines even when the preview fills one, and the top
    // alignment below keeps that one directly under the head row.
    body.maxLines = 2;
    body.lineHeight = 1.4;
    body.align = Qt::AlignLeft | Qt::AlignTop;
    layout->addWidget(textColumn(head, text(preview, body)));
    if (unread > 0)
        layout->addWidget(unreadBadge(unread, 9), 0, Qt::AlignTop);
    return card;
}

QWidget *ScreenshotComponents::_buildSessionList(QWidget *context)
{
    QList<QWidget *> cards;
    // The card has two lines to fill, so it gets the long previews.
    for (const SampleSession &c : sampleSessions(true))
        cards << _buildSessionCard(context, c.name, c.preview, c.time, c.avatar, c.unread, c.selected, c.pinned);
    return page({scrollList(cards, 0, {8, 8, 8, 8})});
}

QWidget *ScreenshotComponents::_buildSessionTile(QWidget *context, const QString &name, const QString &preview,
                                                 const QString &time, QColor avatar, int unread, bool selected,
                                                 bool pinned)
{
    const MockupStyle s = MockupStyle::current();
    const QColor muted = MockupStyle::withOpacity(s.onSurface, 0.6);
    MockupBox::Look look;
    look.radii = MockupBox::round(10);
    // A tile that is not selected keeps the default fill and border of the look.
    if (selected) {
        look.fill = MockupStyle::withOpacity(s.primary, 0.06);
        look.border = MockupStyle::withOpacity(s.primary, 0.4);
        look.borderWidth = 1.5;
    }
    auto *tile = box(look);
    auto *layout = row(tile, {10, 10, 10, 10}, 10);
    layout->addWidget(_buildAvatar(context, name, avatar, 20, 16));

    auto *head = new QWidget;
    auto *headRow = row(head, {}, 4);
    headRow->addWidget(text(name, 14, QFont::Medium, s.onSurface));
    headRow->addStretch(1);
    headRow->addWidget(text(time, 11, QFont::Normal, muted));
    // Here the pin comes after the time, at the right edge, whereas the card shows it beside the
    // name.
    if (pinned)
        headRow->addWidget(new MockupIcon(QStringLiteral("push_pin"), 12, fixed(kOrangePin)));
    // The last argument lets the preview fill the column and end in an ellipsis where it does not
    // fit.
    layout->addWidget(textColumn(head, text(preview, 12, QFont::Normal, muted, true)));
    // With nothing unread no widget is added, so the text column runs on to the right padding.
    if (unread > 0)
        layout->addWidget(unreadBadge(unread, 10));
    return tile;
}

} // namespace tavrio
