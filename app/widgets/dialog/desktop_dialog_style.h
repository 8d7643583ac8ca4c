#pragma once

#include "app/theme/desktop_layout_tokens.h"

#include <QColor>
#include <QString>

namespace tavrio {

// The desktop dialog frames' look; every colour names a design token.
struct DesktopDialogStyle
{
    QColor background;
    QColor divider;
    QColor outline;
    QColor shadow;
    QColor iconFill;
    QColor iconColor;
    QColor closeColor;
    TextStyle title;
    TextStyle body;
    TextStyle muted;
    int radius = 10;
    QString iconFamily = QStringLiteral("Material Icons");
    Rederive<DesktopDialogStyle> rederive{};

    static DesktopDialogStyle fromTokens(const DesktopLayoutTokens &tokens);
};

} // namespace tavrio
