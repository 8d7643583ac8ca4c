#include "app/widgets/dialog/desktop_dialog_style.h"

namespace tavrio {

DesktopDialogStyle DesktopDialogStyle::fromTokens(const DesktopLayoutTokens &tokens)
{
    DesktopDialogStyle s;
    s.background = tokens.neutralBackgroundColor();
    s.divider = tokens.line();
    s.outline = tokens.floatingPanelLineColor();
    s.shadow = tokens.popupShadowColor();
    s.iconFill = tokens.primarySoft();
    s.iconColor = tokens.primaryStrongColor();
    s.closeColor = tokens.mutedColor();
    s.title = tokens.dialogTitleStyle();
    s.body = tokens.dialogBodyStyle();
    s.muted = tokens.dialogMutedStyle();
    s.rederive = tokens.rederive<DesktopDialogStyle>(&fromTokens);
    return s;
}

} // namespace tavrio
