#pragma once

#include <QColor>

namespace tavrio {

// The theme roles the chat cards colour themselves with, at the current theme.
struct ChatCardPalette
{
    // Allowed states and success lines are green in every theme.
    static constexpr QRgb kGreen = 0xFF4CAF50;

    bool dark = false;
    QColor primary;
    QColor onPrimary;
    QColor primaryContainer;
    QColor secondary;
    QColor secondaryContainer;
    QColor tertiary;
    QColor tertiaryContainer;
    QColor onTertiary;
    QColor error;
    QColor errorContainer;
    QColor onSurface;
    QColor onSurfaceVariant;
    QColor outlineVariant;
    QColor onBackground;
    QColor surface;
    QColor surfaceSoft;
    QColor text;
    QColor muted;
    QColor faint;
    QColor lineBase;

    QColor green() const { return QColor::fromRgb(kGreen); }
    QColor line(double opacity) const { return alpha(lineBase, opacity); }
    static QColor alpha(QColor colour, double opacity);
    static ChatCardPalette current();
};

} // namespace tavrio
