/*
 * Lays out and paints one card: an icon box, a label over a value, and an optional glyph or widget
 * at the end. The full value stays in _options, while the label shows a copy cut to the allowed
 * number of lines, which each resize computes anew. Fill and outline are painted here from the
 * current tokens and the control state, and only tappable cards react to hover and press.
 */
#include "app/view/desktop/settings/space/dialogs/space_info_card.h"

#include "app/widgets/desktop/desktop_icon_box.h"
#include "app/widgets/desktop/desktop_kit_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QVBoxLayout>

namespace tavrio {

namespace {

// Builds a label coloured through its palette. It lets mouse events through, so hovering or
// pressing the text counts as doing so on the card.
QLabel *tinted(const QString &text, const QFont &font, const QColor &colour)
{
    auto *l = new QLabel(text);
    l->setFont(font);
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, colour);
    l->setPalette(palette);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

// The text cut to whole lines of `width`, the last one ending in an ellipsis.
QString linesOf(const QString &text, const QFont &font, int width, int maxLines)
{
    // A label that has no width yet cannot be wrapped, so the text is returned whole.
    if (width <= 0)
        return text;
    QTextLayout layout(text, font);
    layout.beginLayout();
    QStringList lines;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // With maxLines 2, the first line is stored as it wraps; at the second, size 1 equals 2 -
        // 1, so all the remaining text goes into one elided line. Text that fits comes back
        // without an ellipsis.
        if (int(lines.size()) == maxLines - 1) {
            lines << QFontMetrics(font).elidedText(text.mid(line.textStart()), Qt::ElideRight, width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return lines.join(u'\n');
}

} // namespace

// The base is initialised first, so the label is read before options is moved away. The body must
// therefore use _options.
SpaceInfoCard::SpaceInfoCard(Options options, QWidget *parent)
    : DesktopPressable(options.label, parent), _options(std::move(options))
{
    const auto &t = DesktopLayoutTokens::current();
    setAccessibleName(_options.label);
    // Screen readers get the full value, even when the visible text is cut.
    setAccessibleDescription(_options.value);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    if (_options.tappable) {
        setCursor(Qt::PointingHandCursor);
    } else {
        setFocusPolicy(Qt::NoFocus);
    }
    _row = new QHBoxLayout(this);
    _row->setContentsMargins(16, 14, 16, 14);
    _row->setSpacing(14);
    DesktopIconBox::Options box;
    box.glyph = _options.glyph;
    box.boxSize = 44;
    box.radius = 10;
    box.iconSize = 22;
    box.fill = t.neutralSurfaceSoftColor();
    box.outline = Qt::transparent;
    box.iconColor = t.neutralMutedColor();
    auto *icon = new DesktopIconBox(box, this);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    _row->addWidget(icon, 0, Qt::AlignVCenter);
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(tinted(_options.label, t.font(12), t.neutralMutedColor()));
    _value = tinted(_options.value, t.font(_options.valuePixels, _options.valueBold ? QFont::DemiBold : QFont::Normal),
                    t.neutralTextColor());
    _value->setWordWrap(true);
    _value->setTextInteractionFlags(Qt::NoTextInteraction);
    column->addWidget(_value);
    _row->addLayout(column, 1);
    if (!_options.trailingGlyph.isEmpty()) {
        auto *glyph = tinted(_options.trailingGlyph, QFont(desktop_kit::kIconFamily), t.neutralMutedColor());
        // The font given to tinted() names only the family; this one adds the pixel size.
        QFont f(desktop_kit::kIconFamily);
        f.setPixelSize(20);
        glyph->setFont(f);
        glyph->setObjectName(QStringLiteral("trailingGlyph"));
        _row->addWidget(glyph, 0, Qt::AlignVCenter);
    }
}

void SpaceInfoCard::setTrailing(QWidget *widget)
{
    // The layout makes the card the widget's parent. Each call appends, so a second widget does
    // not replace the first.
    _row->addWidget(widget, 0, Qt::AlignVCenter);
}

void SpaceInfoCard::resizeEvent(QResizeEvent *event)
{
    DesktopPressable::resizeEvent(event);
    elideValue();
}

void SpaceInfoCard::elideValue()
{
    // Cuts from the stored value, not from the shown text, so a card that grows wider gets its
    // hidden words back.
    const QString shown = linesOf(_options.value, _value->font(), _value->width(), _options.valueLines);
    // A new text can cause another layout pass; writing only real changes lets this settle.
    if (_value->text() != shown)
        _value->setText(shown);
}

void SpaceInfoCard::paintEvent(QPaintEvent *)
{
    const auto &t = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset puts the 1 px outline on pixel centres, so it is neither blurred nor
    // clipped at the edge.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    const ControlState state = controlState();
    QColor fill = t.neutralSurfaceColor();
    // Pressed wins over hovered when both hold.
    if (_options.tappable && (state.hovered || state.pressed))
        fill = state.pressed ? t.neutralSurfacePressedColor() : t.neutralSurfaceHoverColor();
    p.fillPath(shape, fill);
    p.strokePath(shape, QPen(hasKeyboardFocus() ? t.primarySoft(0.6) : t.neutralLineColor(), 1));
}

} // namespace tavrio
