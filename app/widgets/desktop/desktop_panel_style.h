#pragma once

#include "app/theme/desktop_layout_tokens.h"

#include <QColor>
#include <QString>

#include <optional>

namespace tavrio {

// Fill and outline of one rounded desktop panel; every colour names a design token.
struct DesktopPanelStyle
{
    QColor fill;
    QColor outline;
    double outlineWidth = 1;
    int radius = 8;
    QColor shadow; // transparent: none
    QColor icon;   // for the panels that lead with an icon
    Rederive<DesktopPanelStyle> rederive{};

    static DesktopPanelStyle surface(const DesktopLayoutTokens &tokens, bool selected,
                                     std::optional<QColor> accent = std::nullopt);
    static DesktopPanelStyle authInfoBox(const DesktopLayoutTokens &tokens, bool highlighted);
    static DesktopPanelStyle dialogPanel(const DesktopLayoutTokens &tokens, std::optional<QColor> color = std::nullopt);
    static DesktopPanelStyle popupPanel(const DesktopLayoutTokens &tokens);
};

} // namespace tavrio
