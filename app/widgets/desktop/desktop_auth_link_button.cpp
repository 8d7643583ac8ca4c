#include "app/widgets/desktop/desktop_auth_link_button.h"

#include "app/theme/follow_tokens.h"

#include <QPainter>

namespace tavrio {

namespace {

// The text button's label: the text theme's label-large.
constexpr int kLabelPixels = 14;
constexpr int kLabelWeight = 500;

} // namespace

DesktopAuthLinkButton::DesktopAuthLinkButton(const QString &label, const DesktopAuthStyle &style, QWidget *parent)
    : DesktopPressable(label, parent), _style(style.linkButton)
{
    setFont(desktop_kit::font(font(), kLabelPixels, kLabelWeight));
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    followTokens(this, _style);
}

QSize DesktopAuthLinkButton::sizeHint() const
{
    return textButtonSize(QFontMetrics(font()), text(), _style, DesktopLayoutTokens::Control::textButton);
}

void DesktopAuthLinkButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintTextButton(p, rect(), text(), font(), _style, controlState(), palette().color(QPalette::ButtonText));
}

} // namespace tavrio
