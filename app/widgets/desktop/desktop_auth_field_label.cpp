#include "app/widgets/desktop/desktop_auth_field_label.h"

#include "app/theme/follow_tokens.h"

namespace tavrio {

DesktopAuthFieldLabel::DesktopAuthFieldLabel(const QString &text, const DesktopAuthStyle &style, QWidget *parent)
    : QLabel(text, parent), _style(style)
{
    restyle();
    setTextFormat(Qt::PlainText);
    followTokens(this, _style, [this] { restyle(); });
}

void DesktopAuthFieldLabel::restyle()
{
    setFont(_style.labelFont);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, _style.label);
    setPalette(colours);
}

} // namespace tavrio
