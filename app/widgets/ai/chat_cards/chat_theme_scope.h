#pragma once

#include "app/theme/app_theme.h"

namespace tavrio {

// The theme the chat's bubbles and cards take their colours from: the
// application's, or, while a page builds its rows inside a scope, that page's
// own (the phone chat paints with its own palette). Widgets read it when they
// are built and keep what they paint with.
class ChatThemeScope
{
    Q_DISABLE_COPY_MOVE(ChatThemeScope)

public:
    explicit ChatThemeScope(AppTheme theme);
    ~ChatThemeScope();

    static const AppTheme &current();

private:
    AppTheme _theme;
    const ChatThemeScope *_outer;
};

} // namespace tavrio
