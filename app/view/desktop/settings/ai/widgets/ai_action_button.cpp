#include "app/view/desktop/settings/ai/widgets/ai_action_button.h"

#include "app/view/desktop/settings/ai/widgets/glyph.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace tavrio {

namespace {
constexpr int kGlyph = 16;
constexpr int kGap = 6;
constexpr int kHeight = 34;
} // namespace

AIActionButton::AIActionButton(const QString &text, const QString &glyph, Variant variant, QWidget *parent)
    : QPushButton(text, parent), _glyph(glyph), _variant(variant)
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setAutoDefault(false);
    setFocusPolicy(Qt::StrongFocus);
}

AIActionButton::~AIActionButton() = default;

void AIActionButton::setGlyph(const QString &glyph)
{
    _glyph = glyph;
    updateGeometry();
    update();
}

void AIActionButton::setVariant(Variant variant)
{
    _variant = variant;
    update();
}

void AIActionButton::setBusy(bool busy)
{
    if (busy == _busy)
        return;
    _busy = busy;
    if (busy && !_spin) {
        _spin = new QVariantAnimation(this);
        _spin->setStartValue(0);
        _spin->setEndValue(360);
        _spin->setDuration(900);
        _spin->setLoopCount(-1);
        connect(_spin, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            _angle = v.toInt();
            update();
        });
    }
    if (_spin)
        busy ? _spin->start() : _spin->stop();
    update();
}

ButtonStyle AIActionButton::style() const
{
    const auto &t = DesktopLayoutTokens::current();
    switch (_variant) {
    case Variant::filled: return t.primaryButtonStyle();
    case Variant::danger: return t.dangerButtonStyle();
    default: return t.secondaryButtonStyle();
    }
}

QSize AIActionButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    const QMargins pad = style().padding;
    const int lead = (_glyph.isEmpty() && !_busy) ? 0 : kGlyph + kGap;
    return {metrics.horizontalAdvance(text()) + lead + pad.left() + pad.right(), kHeight};
}

QSize AIActionButton::minimumSizeHint() const
{
    return sizeHint();
}

void AIActionButton::paintEvent(QPaintEvent *)
{
    const auto &t = DesktopLayoutTokens::current();
    const ButtonStyle s = style();
    ControlState state;
    state.disabled = !isEnabled();
    state.pressed = isDown();
    state.hovered = underMouse();
    state.focused = hasFocus();

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, s.radius, s.radius);
    if (s.background)
        if (auto fill = s.background(state))
            p.fillPath(shape, *fill);
    if (s.overlay)
        if (auto overlay = s.overlay(state))
            p.fillPath(shape, *overlay);
    QColor fg = (s.foreground ? s.foreground(state) : std::nullopt).value_or(t.textColor());
    if (_variant == Variant::outlined || _variant == Variant::danger) {
        QColor border = _variant == Variant::danger ? t.errorColor() : t.line(0.3);
        if (state.disabled)
            border.setAlphaF(border.alphaF() * 0.4);
        p.strokePath(shape, QPen(border, 1));
    }
    if (state.disabled && _variant != Variant::filled)
        fg.setAlphaF(fg.alphaF() * 0.5);
    if (state.focused) {
        QPainterPath ring;
        ring.addRoundedRect(box.adjusted(1.5, 1.5, -1.5, -1.5), s.radius - 1, s.radius - 1);
        p.strokePath(ring, QPen(t.primarySoft(0.6), 1.5));
    }

    const QFontMetrics metrics(font());
    const bool lead = _busy || !_glyph.isEmpty();
    const int contentWidth = metrics.horizontalAdvance(text()) + (lead ? kGlyph + kGap : 0);
    int x = (width() - contentWidth) / 2;
    const int cy = height() / 2;
    if (_busy) {
        p.setPen(QPen(fg, 2, Qt::SolidLine, Qt::RoundCap));
        const QRectF arc(x + 2, cy - kGlyph / 2 + 2, kGlyph - 4, kGlyph - 4);
        p.drawArc(arc, -_angle * 16, 270 * 16);
        x += kGlyph + kGap;
    } else if (!_glyph.isEmpty()) {
        p.setFont(ai_glyph::font(kGlyph));
        p.setPen(fg);
        p.drawText(QRect(x, cy - kGlyph / 2, kGlyph, kGlyph), Qt::AlignCenter, _glyph);
        x += kGlyph + kGap;
    }
    p.setFont(font());
    p.setPen(fg);
    p.drawText(QRect(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace tavrio
