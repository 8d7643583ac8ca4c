#pragma once

#include "ui_kit/utils/app_color.h"

#include <QProxyStyle>

namespace tavrio {

class DesktopLayoutTokens;
struct AppTheme;

// The one style of the standard controls: the palette comes from the design
// tokens, and push buttons marked with a "tavrioVariant" property ("filled",
// "outlined", "text", "danger") are drawn from the token button styles.
class TavrioProxyStyle final : public QProxyStyle
{
    Q_OBJECT

public:
    TavrioProxyStyle();

    static QPalette paletteFor(const DesktopLayoutTokens &tokens);
    // The standard controls in the application colour scheme: the window is
    // the scheme's background, fields and cards its surface, selections its
    // primary; the tokens give the disabled and tooltip colours.
    static QPalette paletteFor(const AppTheme &theme, const DesktopLayoutTokens &tokens);

    void polish(QPalette &palette) override;
    void polish(QWidget *widget) override;
    using QProxyStyle::polish;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
};

} // namespace tavrio
