/*
 * Derives two account colours from the tokens passed in, so they follow the theme.
 */
#include "app/view/desktop/user/desktop_user_colors.h"

#include "app/theme/desktop_layout_tokens.h"

namespace tavrio {

QColor DesktopUserColors::dangerSoft(const DesktopLayoutTokens &tokens)
{
    // A copy; the alpha becomes about 26 of 255.
    QColor color = tokens.errorColor();
    color.setAlphaF(0.10);
    return color;
}

QColor DesktopUserColors::surfaceMix(const DesktopLayoutTokens &tokens)
{
    return tokens.neutralSurfaceMixColor(0.98);
}

} // namespace tavrio
