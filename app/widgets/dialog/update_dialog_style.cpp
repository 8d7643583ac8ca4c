#include "app/widgets/dialog/update_dialog_style.h"

#include "app/theme/desktop_layout_tokens.h"

namespace tavrio {

QColor withOpacity(QColor colour, double opacity)
{
    colour.setAlphaF(float(opacity));
    return colour;
}

UpdateDialogStyle UpdateDialogStyle::fromTokens(const DesktopLayoutTokens &tokens)
{
    UpdateDialogStyle s;
    s.surface = tokens.neutralBackgroundColor();
    s.onSurface = tokens.textColor();
    s.muted = tokens.mutedColor();
    s.primary = tokens.primaryColor();
    s.onPrimary = tokens.onPrimaryColor();
    s.surfaceVariant = tokens.surfaceSoftColor();
    s.outline = tokens.faintColor();
    s.error = tokens.errorColor();
    return s;
}

} // namespace tavrio
