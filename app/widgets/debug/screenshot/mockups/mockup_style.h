#pragma once

#include <QColor>
#include <QFont>
#include <QString>

namespace tavrio {

// The colours and type every design mock-up draws with: the roles of the
// colour scheme current at capture time, so one mock-up captures light or
// dark, plus the few fixed colours that mark a kind or a state.
struct MockupStyle
{
    bool dark = false;
    QColor primary;
    QColor onPrimary;
    QColor primaryContainer;
    QColor onPrimaryContainer;
    QColor secondary;
    QColor secondaryContainer;
    QColor onSecondaryContainer;
    QColor tertiaryContainer;
    QColor onTertiaryContainer;
    QColor error;
    QColor onError;
    QColor surface;
    QColor onSurface;
    QColor onSurfaceVariant;
    QColor surfaceVariant;
    QColor surfaceContainerHighest;
    QColor outlineVariant;
    QColor shadow;

    // Fixed colours of states and badges; the same in every theme.
    static inline const QColor kGreen = QColor(0x43, 0xA0, 0x47);
    static inline const QColor kBlue = QColor(0x1E, 0x88, 0xE5);
    static inline const QColor kOrange = QColor(0xFB, 0x8C, 0x00);
    static inline const QColor kRed = QColor(0xEF, 0x53, 0x50);
    static inline const QColor kPink = QColor(0xD8, 0x1B, 0x60);

    static MockupStyle current();

    static QColor withOpacity(QColor colour, double opacity);
    // "rgba(r, g, b, a)" for style sheets.
    static QString css(const QColor &colour);
    // A text font of `pixels` at the theme's text scale.
    static QFont font(double pixels, int weight = QFont::Normal);
    // The icon font; glyphs are Material icon names.
    static QFont iconFont(int pixels);
};

} // namespace tavrio
