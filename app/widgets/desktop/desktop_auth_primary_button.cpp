#include "app/widgets/desktop/desktop_auth_primary_button.h"

#include "app/theme/follow_tokens.h"

#include <QPainter>
#include <QVariantAnimation>

namespace tavrio {

namespace {

constexpr int kTurnMs = 1000;

} // namespace

DesktopAuthPrimaryButton::DesktopAuthPrimaryButton(const QString &label, QString icon, const DesktopAuthStyle &style,
                                                   QWidget *parent)
    : DesktopPressable(label, parent), _icon(std::move(icon)), _style(style)
{
    setFont(_style.buttonFont);
    setFixedHeight(DesktopAuthStyle::kButtonHeight);
    followTokens(this, _style, [this] { setFont(_style.buttonFont); });
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _spin = new QVariantAnimation(this);
    _spin->setStartValue(0);
    _spin->setEndValue(360);
    _spin->setDuration(kTurnMs);
    _spin->setLoopCount(-1);
    connect(_spin, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        _angle = value.toInt();
        update();
    });
}

void DesktopAuthPrimaryButton::setLoading(bool loading)
{
    if (loading == _loading)
        return;
    _loading = loading;
    setEnabled(!loading);
    if (loading)
        _spin->start();
    else
        _spin->stop();
    update();
}

QSize DesktopAuthPrimaryButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    const QMargins pad = _style.primaryButton.padding;
    int content = metrics.horizontalAdvance(text());
    if (!_icon.isEmpty())
        content += DesktopAuthStyle::kButtonIcon + DesktopAuthStyle::kButtonIconGap;
    return {content + pad.left() + pad.right(), DesktopAuthStyle::kButtonHeight};
}

QSize DesktopAuthPrimaryButton::minimumSizeHint() const
{
    return sizeHint();
}

void DesktopAuthPrimaryButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    ControlState state = controlState();
    // The spinner is drawn on the primary fill it is coloured for; the disabled
    // fill would hide it in the light theme. Presses are still ignored.
    if (_loading)
        state = ControlState{};
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    paintButtonBox(p, box, _style.primaryButton, state);
    if (state.focused) {
        p.setPen(QPen(_style.primaryButton.foreground(state).value_or(_style.spinner), 1.5));
        p.drawRoundedRect(box.adjusted(2, 2, -2, -2), _style.primaryButton.radius - 2, _style.primaryButton.radius - 2);
    }
    const QPointF centre = QRectF(rect()).center();
    if (_loading) {
        const double r = DesktopAuthStyle::kSpinner / 2.0 - DesktopAuthStyle::kSpinnerStroke / 2;
        p.setPen(QPen(_style.spinner, DesktopAuthStyle::kSpinnerStroke, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), -_angle * 16, 270 * 16);
        return;
    }
    const QColor foreground = buttonForeground(_style.primaryButton, state, _style.spinner);
    const QFontMetricsF metrics(font());
    const double label = metrics.horizontalAdvance(text());
    const double iconWidth = _icon.isEmpty() ? 0 : DesktopAuthStyle::kButtonIcon + DesktopAuthStyle::kButtonIconGap;
    double x = centre.x() - (label + iconWidth) / 2;
    if (!_icon.isEmpty()) {
        const int s = DesktopAuthStyle::kButtonIcon;
        desktop_kit::drawGlyph(p, QRectF(x, centre.y() - s / 2.0, s, s), _icon, s, foreground);
        x += iconWidth;
    }
    p.setFont(font());
    p.setPen(foreground);
    p.drawText(QRectF(x, 0, label + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace tavrio
