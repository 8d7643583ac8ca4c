/*
 * Paints a tinted card with a heading and a column of value rows that can be pressed to copy. A
 * row settles in its constructor whether it copies, and its cursor, focus, colours and trailing
 * glyph all follow from that. The row does not touch the clipboard itself: it emits copyRequested,
 * and whoever built the card acts on it.
 */
#include "app/view/desktop/settings/space/dialogs/read_only_config_card.h"

#include "app/widgets/desktop/desktop_kit_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tavrio {

namespace {
constexpr int kRowGlyph = 18;
constexpr int kCopyGlyph = 14;
const QString kEmpty = QStringLiteral("-");
} // namespace

// An empty shown value decides alone: the row displays "-" and drops copyText even if one was
// given. A shown value with an empty copyText is displayed but cannot be copied.
ReadOnlyConfigRow::ReadOnlyConfigRow(const QString &glyph, const QString &label, const QString &shown,
                                     const QString &copyText, QWidget *parent)
    : DesktopPressable(label, parent), _glyph(glyph), _label(label), _shown(shown.isEmpty() ? kEmpty : shown),
      _copyText(shown.isEmpty() ? QString() : copyText)
{
    setAccessibleName(_label);
    setAccessibleDescription(_shown);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (copies()) {
        setCursor(Qt::PointingHandCursor);
        connect(this, &QAbstractButton::clicked, this, [this] { Q_EMIT copyRequested(_copyText, _shown); });
    } else {
        setFocusPolicy(Qt::NoFocus);
    }
}

QSize ReadOnlyConfigRow::sizeHint() const
{
    // The taller of glyph and text sets the height: a text height of 20 beats the glyph's 18 and
    // gives 28.
    return {360, std::max(kRowGlyph, QFontMetrics(DesktopLayoutTokens::current().font(14)).height()) + 8};
}

void ReadOnlyConfigRow::paintEvent(QPaintEvent *)
{
    const auto &t = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (copies() && (controlState().hovered || hasKeyboardFocus())) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 6, 6);
        p.fillPath(shape, t.primarySoft(0.08));
    }
    const int cy = height() / 2;
    desktop_kit::drawGlyph(p, QRectF(4, cy - kRowGlyph / 2.0, kRowGlyph, kRowGlyph), _glyph, kRowGlyph, t.mutedColor());
    const QFont labelFont = t.font(14, QFont::DemiBold);
    const QString label = _label + QStringLiteral(":");
    int x = 4 + kRowGlyph + 8;
    p.setFont(labelFont);
    p.setPen(t.textColor());
    const int labelWidth = QFontMetrics(labelFont).horizontalAdvance(label);
    p.drawText(QRect(x, 0, labelWidth, height()), Qt::AlignLeft | Qt::AlignVCenter, label);
    x += labelWidth + 8;
    const QFont valueFont = t.font(14);
    // A copying row keeps 24 pixels free on the right: a gap of 6, the glyph's 14 and a margin of
    // 4. At a width of 360 with a label 60 wide, x is 98 and the value gets 238. A very narrow row
    // gets 0, not a negative width.
    const int room = std::max(0, width() - x - (copies() ? kCopyGlyph + 10 : 4));
    const QString value = QFontMetrics(valueFont).elidedText(_shown, Qt::ElideMiddle, room);
    p.setFont(valueFont);
    p.setPen(copies() ? t.primaryColor() : t.mutedColor());
    // Measured on the elided text, so that the copy glyph follows directly behind what is drawn.
    const int valueWidth = QFontMetrics(valueFont).horizontalAdvance(value);
    p.drawText(QRect(x, 0, room, height()), Qt::AlignLeft | Qt::AlignVCenter, value);
    if (copies())
        desktop_kit::drawGlyph(p, QRectF(x + valueWidth + 6, cy - kCopyGlyph / 2.0, kCopyGlyph, kCopyGlyph),
                               QStringLiteral("content_copy"), kCopyGlyph, t.primaryColor());
}

ReadOnlyConfigCard::ReadOnlyConfigCard(const QString &glyph, const QString &title, QWidget *parent) : QWidget(parent)
{
    const auto &t = DesktopLayoutTokens::current();
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(16, 14, 16, 14);
    _column->setSpacing(8);
    auto *head = new QHBoxLayout;
    head->setSpacing(10);
    auto *icon = new QLabel(glyph);
    QFont glyphFont(desktop_kit::kIconFamily);
    glyphFont.setPixelSize(24);
    icon->setFont(glyphFont);
    QPalette palette = icon->palette();
    palette.setColor(QPalette::WindowText, t.primaryColor());
    icon->setPalette(palette);
    head->addWidget(icon);
    auto *caption = new QLabel(title);
    caption->setFont(t.font(15, QFont::DemiBold));
    palette.setColor(QPalette::WindowText, t.textColor());
    caption->setPalette(palette);
    head->addWidget(caption, 1);
    _column->addLayout(head);
}

ReadOnlyConfigRow *ReadOnlyConfigCard::addRow(const QString &glyph, const QString &label, const QString &shown,
                                              const QString &copyText)
{
    // The card is the row's parent and owns it; _rows merely refers to it.
    auto *row = new ReadOnlyConfigRow(glyph, label, shown, copyText, this);
    _column->addWidget(row);
    _rows << row;
    return row;
}

void ReadOnlyConfigCard::paintEvent(QPaintEvent *)
{
    const auto &t = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset keeps the one-pixel outline inside the widget: at a width of 200 it
    // runs from 0.5 to 199.5 and fills the outer columns exactly.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    p.fillPath(shape, t.primarySoft(0.06));
    p.strokePath(shape, QPen(t.primarySoft(0.2), 1));
}

} // namespace tavrio
