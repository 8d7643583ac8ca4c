#pragma once

#include "app/theme/desktop_layout_tokens.h"

namespace tavrio {

// The look of the small icon buttons at the end of sidebar section headers:
// 24 by 24, no padding, a grey glyph and a light grey box while pressed,
// hovered or focused. The two greys are fixed, whatever the preset.
inline constexpr QRgb kSidebarSectionActionForeground = 0xFF98A2B3;
inline constexpr QRgb kSidebarSectionActionBackground = 0xFFE2E6EB;
inline constexpr int kSidebarSectionActionSize = DesktopLayoutTokens::Control::sectionAction;
inline constexpr int kSidebarSectionActionRadius = 8;

ButtonStyle sidebarSectionActionButtonStyle(const DesktopLayoutTokens &tokens);

} // namespace tavrio
