/*
 * Paints one version as a card and places a real button on its right side. Title and time are
 * worked out once from the record at construction, and painting only reads them. The text area
 * ends where the button begins, so resizeEvent() must place the button before the card is painted.
 */
#include "app/view/mobile/note/history/note_history_item.h"

#include "app/view/mobile/note/history/note_history_controller.h"
#include "app/view/mobile/note/history/note_history_texts.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

namespace texts = note_history_texts;

namespace {
constexpr int kBox = 40;
} // namespace

NoteHistoryItem::NoteHistoryItem(const cloud_client::ZoltNoteRecord &record, QWidget *parent)
    : DesktopPressable(NoteHistoryController::titleOf(record), parent), _record(record),
      _title(NoteHistoryController::titleOf(record)), _time(NoteHistoryController::timeOf(record)),
      _restore(new MobileIconButton(QStringLiteral("restore"), texts::kRestoreThis, this))
{
    setAccessibleDescription(_time);
    setFixedHeight(68);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    _restore->setToolTip(texts::kRestoreThis);
    // The button is a child widget and takes its own clicks, so a restore does not also count as a
    // click on the row.
    connect(_restore, &QAbstractButton::clicked, this, &NoteHistoryItem::restoreRequested);
}

void NoteHistoryItem::resizeEvent(QResizeEvent *event)
{
    DesktopPressable::resizeEvent(event);
    // At 340 × 68 the button sits at x = 292, y = 14, which leaves 8 free on the right.
    _restore->setGeometry(width() - 8 - 40, (height() - 40) / 2, 40, 40);
}

void NoteHistoryItem::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // Half a pixel inwards keeps the 1-wide outline inside the widget.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    p.fillPath(card, MobileKitStyle::withOpacity(k.surface, 0.98));
    p.strokePath(card, QPen(k.outlineVariant, 1));
    const ControlState state = controlState();
    // Pressed gives the stronger tint of 0.08; other interaction or keyboard focus gives 0.04.
    if (state.interacting() || hasKeyboardFocus())
        p.fillPath(card, MobileKitStyle::withOpacity(k.onSurface, state.pressed ? 0.08 : 0.04));

    const QRectF box(12, (height() - kBox) / 2.0, kBox, kBox);
    QPainterPath boxPath;
    boxPath.addRoundedRect(box, 10, 10);
    p.fillPath(boxPath, MobileKitStyle::withOpacity(k.primary, 0.12));
    MobileKitStyle::drawIcon(p, box, QStringLiteral("history"), 22, k.primary);

    // At a width of 340 the icon box ends at 52, so text runs from 64 to 284, 8 before the button.
    const int left = int(box.right()) + 12;
    const int right = _restore->geometry().left() - 8;
    const QFont titleFont = MobileKitStyle::font(15, QFont::Bold);
    const QFont timeFont = MobileKitStyle::font(12);
    const QFontMetrics tm(titleFont);
    const QFontMetrics sm(timeFont);
    // Title, a gap of 4 and time are centred as one block: line heights of 20 and 16 make 40, so
    // in a height of 68 the block starts at 14.
    const int block = tm.height() + 4 + sm.height();
    const int top = (height() - block) / 2;
    p.setFont(titleFont);
    p.setPen(k.onSurface);
    // A very narrow row can make the width negative; the elision then gets 0.
    p.drawText(QRect(left, top, right - left, tm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               tm.elidedText(_title, Qt::ElideRight, qMax(0, right - left)));
    const int timeTop = top + tm.height() + 4;
    MobileKitStyle::drawIcon(p, QRectF(left, timeTop, 14, sm.height()), QStringLiteral("schedule"), 13,
                             k.onSurfaceVariant);
    p.setFont(timeFont);
    p.setPen(k.onSurfaceVariant);
    // 18 is the 14-wide icon area plus a gap of 4.
    p.drawText(QRect(left + 18, timeTop, right - left - 18, sm.height()), Qt::AlignLeft | Qt::AlignVCenter, _time);
}

} // namespace tavrio
