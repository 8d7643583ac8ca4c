#pragma once

#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/theme_notifier.h"

#include <QWidget>

#include <functional>

namespace tavrio {

// After every theme change while `widget` lives, takes `style` (a member of
// the widget) from the tokens again when it came from the theme's tokens,
// then runs `restyled`, which by default repaints the widget.
template <class Style>
void followTokens(QWidget *widget, Style &style, std::function<void()> restyled = {})
{
    followTheme(widget, [widget, &style, restyled = std::move(restyled)] {
        if (!style.rederive)
            return;
        style = style.rederive(DesktopLayoutTokens::current());
        if (restyled)
            restyled();
        widget->updateGeometry();
        widget->update();
    });
}

} // namespace tavrio
