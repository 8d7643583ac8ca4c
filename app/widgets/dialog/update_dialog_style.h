#pragma once

#include <QColor>
#include <QFont>


namespace tavrio {

class DesktopLayoutTokens;

// The update dialog's look; every colour names a design token.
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

    static UpdateDialogStyle fromTokens(const DesktopLayoutTokens &tokens);
};

// Alpha replaced, not multiplied: the scheme's "colour at opacity".
QColor withOpacity(QColor colour, double opacity);

} // namespace tavrio
