/*
 * Derives the document pages' shared colours from the tokens passed in; nothing is cached, so each
 * call follows the theme those tokens describe.
 */
#include "app/view/desktop/doc/desktop_doc_colors.h"

#include "app/theme/desktop_layout_tokens.h"

namespace tavrio {

QColor DesktopDocColors::accentSoft(const DesktopLayoutTokens &tokens)
{
    QColor c = tokens.primaryColor();
    c.setAlphaF(0.12f);
    return c;
}

QColor DesktopDocColors::surfaceMix(const DesktopLayoutTokens &tokens)
{
    return tokens.neutralSurfaceMixColor(0.82);
}

QColor DesktopDocColors::line(const DesktopLayoutTokens &tokens)
{
    return tokens.neutralLineColor(0.06);
}

} // namespace tavrio
