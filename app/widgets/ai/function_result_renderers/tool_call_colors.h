#pragma once

#include <QColor>

namespace tavrio {

// The colours of the tool-call views at the current theme: the theme's own
// roles and the desktop tokens' greys.
struct ToolCallColors
{
    // A call that succeeded is green in every theme.
    static constexpr QRgb kSuccess = 0xFF4CAF50;

    bool dark = false;
    QColor primary;
    QColor primaryContainer;
    QColor secondary;
    QColor error;
    QColor errorContainer;
    QColor surfaceHighest;
    QColor outlineVariant;
    QColor onSurface;
    QColor onSurfaceVariant;
    QColor surfaceSoft;
    QColor surface;
    QColor surfaceRaised;
    QColor surfaceHover;
    QColor background;
    QColor text;
    QColor muted;
    QColor faint;
    QColor blue;
    QColor lineBase;

    QColor success() const { return QColor::fromRgb(kSuccess); }
    QColor line(double opacity) const;
    static QColor withOpacity(QColor colour, double opacity);
    static ToolCallColors current();
};

} // namespace tavrio
