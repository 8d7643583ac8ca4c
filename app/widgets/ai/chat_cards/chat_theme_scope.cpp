#include "app/widgets/ai/chat_cards/chat_theme_scope.h"

namespace tavrio {

namespace {

// Rows are built on the UI thread only.
const ChatThemeScope *innermostChatThemeScope = nullptr;

} // namespace

ChatThemeScope::ChatThemeScope(AppTheme theme) : _theme(std::move(theme)), _outer(innermostChatThemeScope)
{
    innermostChatThemeScope = this;
}

ChatThemeScope::~ChatThemeScope()
{
    innermostChatThemeScope = _outer;
}

const AppTheme &ChatThemeScope::current()
{
    return innermostChatThemeScope ? innermostChatThemeScope->_theme : AppTheme::current();
}

} // namespace tavrio
