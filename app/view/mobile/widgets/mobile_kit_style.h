#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QPainter;
class QRectF;

namespace tavrio {

// The colours and type of the mobile component kit, read from the current
// colour scheme's roles so every theme preset restyles the kit.
struct MobileKitStyle
{
    bool dark = false;
    QColor primary;
    QColor onPrimary;
    QColor primaryContainer;
    QColor secondaryContainer;
    QColor onSecondaryContainer;
    QColor tertiary;
    QColor error;
    QColor onError;
    QColor surface;
    QColor onSurface;
    QColor onSurfaceVariant;
    QColor outlineVariant;
    QColor surfaceContainerHighest;
    QColor scrim;
    QColor shadow;
    // Fixed accents some entries keep in every theme.
    QColor orange;
    QColor green;

    static MobileKitStyle current();

    static QColor withOpacity(QColor colour, double opacity);
    // The ink of a disabled control's icon or label, whatever its own colour.
    QColor disabledInk() const { return withOpacity(onSurface, 0.38); }
    // A text font of `pixels` at the theme's text scale.
    static QFont font(double pixels, int weight = QFont::Normal);
    static QFont iconFont(int pixels);
    // Draws a Material icon by name centred in `box`.
    static void drawIcon(QPainter &painter, const QRectF &box, const QString &icon, int pixels, const QColor &colour);
};

// A colour taken from the theme when it is drawn, so a theme change restyles
// what is on show: a role of the kit style at an opacity, or a fixed colour.
class MobileRole
{
public:
    using Member = QColor MobileKitStyle::*;

    MobileRole(Member role, double opacity = 1.0) : _role(role), _opacity(opacity) {}
    MobileRole(const QColor &fixed) : _fixed(fixed) {}
    MobileRole(Qt::GlobalColor fixed) : _fixed(QColor(fixed)) {}

    QColor resolve() const;

private:
    Member _role = nullptr;
    double _opacity = 1.0;
    QColor _fixed;
};

} // namespace tavrio
