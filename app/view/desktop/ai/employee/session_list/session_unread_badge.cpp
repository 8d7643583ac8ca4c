/*
 * Paints a session's unread count as a small rounded pill. The text is worked out once in the
 * constructor and stays fixed for the widget's life, so a different count needs a new badge. Font
 * and colours are read from the current tokens at each use, and a theme change only asks for a
 * repaint.
 */
#include "app/view/desktop/ai/employee/session_list/session_unread_badge.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/theme_notifier.h"

#include <QFontMetrics>
#include <QPainter>

namespace tavrio {

namespace {

// Shared by sizeHint and paintEvent so that the measured text and the drawn text have the same
// width.
QFont badgeFont()
{
    return DesktopLayoutTokens::current().font(10, QFont::Bold);
}

} // namespace

SessionUnreadBadge::SessionUnreadBadge(int count, QWidget *parent) : QWidget(parent), _text(textFor(count))
{
    // An explicitly hidden child stays hidden when its parent is shown, and layouts give it no
    // room.
    setVisible(!_text.isEmpty());
    setAccessibleName(_text.isEmpty() ? QString() : QStringLiteral("%1 条未读").arg(_text));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    followTheme(this, [this] { update(); });
}

QString SessionUnreadBadge::textFor(int count)
{
    if (count < 1)
        return {};
    if (count > 99)
        return QStringLiteral("99+");
    return QString::number(count);
}

QSize SessionUnreadBadge::sizeHint() const
{
    // The 10 extra pixels are split by the centred text, 5 on each side. Text 7 wide gives 17,
    // raised to 18, so the badge is a circle; text 20 wide gives a pill of 30 by 18.
    const int w = QFontMetrics(badgeFont()).horizontalAdvance(_text) + 10;
    return {std::max(kMinSize, w), kMinSize};
}

void SessionUnreadBadge::paintEvent(QPaintEvent *)
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(t.roseColor());
    const QRectF box(rect());
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    p.setPen(Qt::white);
    p.setFont(badgeFont());
    p.drawText(rect(), Qt::AlignCenter, _text);
}

} // namespace tavrio
