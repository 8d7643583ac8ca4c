#pragma once

#include "app/theme/desktop_layout_tokens.h"

#include <QColor>

#include <optional>

class QPainter;
class QRectF;

namespace tavrio::settings_paint {

// The blocks read the tokens when they paint, so an open window follows a
// theme change without being rebuilt.
inline const DesktopLayoutTokens &tokens()
{
    return DesktopLayoutTokens::current();
}

QColor accentOr(const std::optional<QColor> &accent);
QColor blend(const QColor &from, const QColor &to, double t);
QColor alpha(QColor colour, double a);
void roundedBox(QPainter &painter, const QRectF &box, double radius, const QColor &fill, const QColor &outline,
                double outlineWidth = 1);

} // namespace tavrio::settings_paint
