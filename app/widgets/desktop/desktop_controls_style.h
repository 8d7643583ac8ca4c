#pragma once

#include "app/theme/desktop_layout_tokens.h"

#include <QColor>
#include <QString>

namespace tavrio {

// The sidebar and list controls' look; every colour names a design token.
struct DesktopListItemStyle
{
    QColor hoverBackground;
    QColor pressedOverlay;
    QColor title;
    QColor subtitle;
    Rederive<DesktopListItemStyle> rederive{};

    static DesktopListItemStyle fromTokens(const DesktopLayoutTokens &tokens);
};

struct DesktopSearchFieldStyle
{
    QColor fill;
    QColor line;
    QColor focusedLine;
    QColor text;
    QColor icon;
    QColor hint;
    QColor pressedOverlay;
    QString iconFamily = QStringLiteral("Material Icons");
    Rederive<DesktopSearchFieldStyle> rederive{};

    static DesktopSearchFieldStyle fromTokens(const DesktopLayoutTokens &tokens, bool neutral);
};

struct DesktopSectionHeaderStyle
{
    QColor hoverBackground;
    QColor pressedOverlay;
    QColor trailingHoverBackground;
    QColor label;
    QString iconFamily = QStringLiteral("Material Icons");
    Rederive<DesktopSectionHeaderStyle> rederive{};

    static DesktopSectionHeaderStyle fromTokens(const DesktopLayoutTokens &tokens);
};

} // namespace tavrio
