/*
 * Lays out a sample and two lines of text inside a pressable row and paints the background, border
 * and check mark behind them. The child widgets let the mouse through, so the row handles hover
 * and clicks as one surface. Whether it is current is fixed at construction, so a new choice needs
 * new rows.
 */
#include "app/view/mobile/theme/mobile_theme_choice_row.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tavrio {

namespace {
// Shared by the layout margin and the painting; both must use it for the mark to stay clear of the
// text.
constexpr int kCheckWidth = 22;
}

MobileThemeChoiceRow::MobileThemeChoiceRow(QWidget *leading, const QString &title, const QString &subtitle,
                                           bool current, QWidget *parent)
    : DesktopPressable(title, parent), _title(title), _current(current)
{
    setCursor(Qt::PointingHandCursor);
    // Long descriptions end in an ellipsis rather than widen the list.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    // The check's space is reserved even when the row is not current, so titles get the same width
    // either way.
    row->setContentsMargins(10, 9, 12 + kCheckWidth, 9);
    row->setSpacing(10);
    // The leading widget must not be null. Without this attribute it could take the hover and
    // clicks meant for the row.
    leading->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(leading, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *heading = new MobileText(
        title, MobileKitStyle::font(14, QFont::DemiBold),
        current ? MobileRole(&MobileKitStyle::primary) : MobileRole(&MobileKitStyle::onSurface), 1);
    _subtitle = new MobileText(subtitle, MobileKitStyle::font(12), &MobileKitStyle::onSurfaceVariant, 1);
    for (QWidget *w : {static_cast<QWidget *>(heading), static_cast<QWidget *>(_subtitle)}) {
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(w);
    }
    row->addLayout(texts, 1);
}

void MobileThemeChoiceRow::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    const ControlState state = controlState();
    QColor fill = _current ? MobileKitStyle::withOpacity(k.primary, 0.14) : k.surface;
    // The current row keeps its primary tint under the pointer; the others swap their surface fill
    // for a faint one.
    if (!_current && (state.hovered || state.pressed))
        fill = MobileKitStyle::withOpacity(k.onSurface, 0.04);
    p.fillPath(box, fill);
    QColor border = _current ? MobileKitStyle::withOpacity(k.primary, 0.46) : k.outlineVariant;
    if (hasKeyboardFocus())
        border = k.primary;
    p.setPen(QPen(border, 1));
    p.drawPath(box);
    // Fills the reserved margin: in a 300 px row the text ends at 266 and the check's box runs
    // from 266 to 288.
    if (_current)
        MobileKitStyle::drawIcon(p, QRectF(width() - 12 - kCheckWidth, 0, kCheckWidth, height()),
                                 QStringLiteral("check_circle"), 20, k.primary);
}

} // namespace tavrio
