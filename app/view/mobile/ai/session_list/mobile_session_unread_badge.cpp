#include "app/view/mobile/ai/session_list/mobile_session_unread_badge.h"

#include "app/view/desktop/ai/employee/session_list/session_unread_badge.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QFontMetrics>
#include <QPainter>

namespace tavrio {

namespace {
QFont badgeFont()
{
    return MobileKitStyle::font(11, QFont::Bold);
}
} // namespace

MobileSessionUnreadBadge::MobileSessionUnreadBadge(int count, QWidget *parent)
    : QWidget(parent), _text(SessionUnreadBadge::textFor(count))
{
    // Only hidden, never shown here: a parentless widget that is shown opens a
    // window of its own, which takes the activation from the app's window.
    if (_text.isEmpty())
        hide();
    setAccessibleName(_text.isEmpty() ? QString() : QStringLiteral("%1 条未读").arg(_text));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize MobileSessionUnreadBadge::sizeHint() const
{
    const int w = QFontMetrics(badgeFont()).horizontalAdvance(_text) + 12;
    return {qMax(kMinSize, w), kMinSize};
}

void MobileSessionUnreadBadge::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(k.error);
    const QRectF pill(rect());
    p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    p.setFont(badgeFont());
    p.setPen(k.onError);
    p.drawText(pill, Qt::AlignCenter, _text);
}

} // namespace tavrio
