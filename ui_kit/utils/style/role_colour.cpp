/*
 * Recolours one role by editing a copy of the widget's palette, leaving its other roles as they
 * were.
 */
#include "ui_kit/utils/style/role_colour.h"

#include <QWidget>

namespace ui_kit {

void setRoleColour(QWidget *widget, QPalette::ColorRole role, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

void fillWith(QWidget *widget, const QColor &colour)
{
    // Makes Qt paint the Window role behind the widget.
    widget->setAutoFillBackground(true);
    setRoleColour(widget, QPalette::Window, colour);
}

} // namespace ui_kit
