#include "app/widgets/dialog/update_dialog_style.h"

#include <QPalette>

namespace tavrio {

QColor withOpacity(QColor colour, double opacity)
{
    colour.setAlphaF(float(opacity));
    return colour;
}

UpdateDialogStyle UpdateDialogStyle::fromPalette(const QPalette &palette)
{
    UpdateDialogStyle s;
    s.surface = palette.color(QPalette::Window);
    s.onSurface = palette.color(QPalette::WindowText);
    s.muted = palette.color(QPalette::PlaceholderText);
    s.primary = palette.color(QPalette::Highlight);
    s.onPrimary = palette.color(QPalette::HighlightedText);
    s.surfaceVariant = palette.color(QPalette::AlternateBase);
    s.outline = palette.color(QPalette::Mid);
    // The palette has no error role; the theme's link-visited slot carries it.
    s.error = palette.color(QPalette::LinkVisited);
    return s;
}

} // namespace tavrio
