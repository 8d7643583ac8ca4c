#pragma once

#include "ui_kit/utils/app_color.h"

#include <QProxyStyle>

namespace tavrio {

class DesktopLayoutTokens;

// The one style of the standard controls: the palette comes from the design
// tokens, and push buttons marked with a "tavrioVariant" property ("filled",
// "outlined", "text", "danger") are drawn from the token button styles.
class TavrioProxyStyle final : public QProxyStyle
{
    Q_OBJECT

public:
    TavrioProxyStyle();

    static QPalette paletteFor(const DesktopLayoutTokens &tokens);
    // The colours the kit's own menus and popups read, from the same tokens.
    static ui_kit::AppThemeData kitThemeFor(const DesktopLayoutTokens &tokens);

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
