#include "app/widgets/file_picker/file_picker_style.h"

namespace tavrio {

FilePickerStyle FilePickerStyle::fromTokens(const DesktopLayoutTokens &tokens)
{
    FilePickerStyle s;
    s.surface = tokens.neutralBackgroundColor();
    s.surfaceLow = tokens.neutralSurfaceSoftColor();
    s.surfaceHighest = tokens.neutralSurfaceHoverColor();
    s.onSurface = tokens.neutralTextColor();
    s.onSurfaceVariant = tokens.neutralMutedColor();
    s.outlineVariant = tokens.neutralLineColor(0.16);
    s.outline = tokens.neutralFaintColor();
    s.primary = tokens.primaryColor();
    s.primaryContainer = tokens.primarySoft(0.18);
    s.error = tokens.errorColor();
    s.icons = {tokens.primaryColor(), tokens.amberColor()};
    s.font = tokens.dialogBodyStyle().font;
    s.rederive = tokens.rederive<FilePickerStyle>(&fromTokens);
    return s;
}

int fileGridColumns(double width)
{
    if (width >= 720)
        return 6;
    if (width >= 520)
        return 4;
    if (width >= 360)
        return 3;
    return 2;
}

} // namespace tavrio
