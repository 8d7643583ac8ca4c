#pragma once

#include "editor/theme/edit_theme.h"

namespace tavrio {

class DesktopLayoutTokens;

// The editor's built-in theme for the tokens' brightness, in the app's colours:
// primary caret, hover and quote bands, the theme's selection, 14 px body text.
editor::EditTheme taskNoteEditTheme(const DesktopLayoutTokens &tokens, const QColor &selection);

} // namespace tavrio
