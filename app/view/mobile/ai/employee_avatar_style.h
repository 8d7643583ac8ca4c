#pragma once

#include <QColor>
#include <QLinearGradient>
#include <QPair>
#include <QRectF>
#include <QString>

namespace tavrio {

// The two-colour gradients that stand for an AI employee in mobile avatars;
// one name keeps its gradient on every page and across runs.
class MobileEmployeeAvatarStyle final
{
public:
    static constexpr int kGradientCount = 6;

    // The gradient's index (0 to 5) for a name: 0 for a blank name.
    static int gradientIndexFor(const QString &name);
    static QPair<QColor, QColor> gradientColorsFor(const QString &name);
    // Drawn from the rectangle's top left to its bottom right.
    static QLinearGradient gradientFor(const QString &name, const QRectF &rect);
    // The name's first character upper-cased, "?" for a blank name.
    static QString initialFor(const QString &name);
};

} // namespace tavrio
