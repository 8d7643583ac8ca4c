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
    // A text font of `pixels` at the theme's text scale.
    static QFont font(double pixels, int weight = QFont::Normal);
    static QFont iconFont(int pixels);
    // Draws a Material icon by name centred in `box`.
    static void drawIcon(QPainter &painter, const QRectF &box, const QString &icon, int pixels, const QColor &colour);
};

} // namespace tavrio
