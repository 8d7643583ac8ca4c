#pragma once

#include <QColor>
#include <QFont>

class QPalette;

namespace tavrio {

// The update dialog's look. Every colour is a role of the application's
// colour scheme; `fromPalette` reads them from the widget palette the theme
// installs.
struct UpdateDialogStyle
{
    QColor surface;
    QColor onSurface;
    QColor muted;
    QColor primary;
    QColor onPrimary;
    QColor surfaceVariant;
    QColor outline;
    QColor error;
    int radius = 16;
    int maxWidth = 400;
    int maxHeight = 600;
    int iconCircle = 56;
    int gap = 16;
    QString iconFamily = QStringLiteral("Material Icons");

    static UpdateDialogStyle fromPalette(const QPalette &palette);
};

// Alpha replaced, not multiplied: the scheme's "colour at opacity".
QColor withOpacity(QColor colour, double opacity);

} // namespace tavrio
