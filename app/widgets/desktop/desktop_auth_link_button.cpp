#include "app/widgets/desktop/desktop_auth_link_button.h"

#include <QPainter>

namespace tavrio {

namespace {

// The text button's label: the text theme's label-large.
constexpr int kLabelPixels = 14;
constexpr int kLabelWeight = 500;
constexpr int kMinHeight = 36;

} // namespace

DesktopAuthLinkButton::DesktopAuthLinkButton(const QString &label, const DesktopAuthStyle &style, QWidget *parent)
    : DesktopPressable(label, parent), _style(style.linkButton)
{
    setFont(desktop_kit::font(font(), kLabelPixels, kLabelWeight));
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QSize DesktopAuthLinkButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    const QMargins pad = _style.padding;
    return {metrics.horizontalAdvance(text()) + pad.left() + pad.right(),
            std::max(kMinHeight, metrics.height() + pad.top() + pad.bottom())};
}

void DesktopAuthLinkButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ControlState state = controlState();
    paintButtonBox(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), _style, state);
    p.setFont(font());
    p.setPen(_style.foreground ? _style.foreground(state).value_or(palette().color(QPalette::ButtonText))
                               : palette().color(QPalette::ButtonText));
    p.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace tavrio
