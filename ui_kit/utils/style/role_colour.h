#pragma once

#include <QColor>
#include <QPalette>

class QWidget;

namespace ui_kit {

// Gives one palette role of `widget` a colour, the one way the kit colours a
// stock widget (a label's text, a filled strip) without a style sheet.
void setRoleColour(QWidget *widget, QPalette::ColorRole role, const QColor &colour);

// A filled strip (a divider) in `colour`.
void fillWith(QWidget *widget, const QColor &colour);

} // namespace ui_kit
