#include "app/widgets/desktop/desktop_auth_field_label.h"

namespace tavrio {

DesktopAuthFieldLabel::DesktopAuthFieldLabel(const QString &text, const DesktopAuthStyle &style, QWidget *parent)
    : QLabel(text, parent)
{
    setFont(style.labelFont);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, style.label);
    setPalette(colours);
    setTextFormat(Qt::PlainText);
}

} // namespace tavrio
