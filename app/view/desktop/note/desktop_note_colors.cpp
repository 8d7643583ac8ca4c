#include "app/view/desktop/note/desktop_note_colors.h"

#include "app/theme/desktop_layout_tokens.h"

namespace tavrio {

QColor DesktopNoteColors::line(double alpha)
{
    return DesktopLayoutTokens::current().neutralLineColor(alpha);
}

QColor DesktopNoteColors::surfaceMix(double surfaceWeight)
{
    return DesktopLayoutTokens::current().neutralSurfaceMixColor(surfaceWeight);
}

} // namespace tavrio
