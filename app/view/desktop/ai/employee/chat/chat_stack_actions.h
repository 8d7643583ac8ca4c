#pragma once

#include "app/widgets/ai/chat_cards/summary_items.h"

#include <functional>

namespace tavrio {

// What the chat area asks of the page around it (the message tab).
struct ChatStackActions
{
    std::function<void()> clearSession, togglePanel, openTodoPanel, openSpecPanel;
    std::function<void(const TodoSummaryItem &)> openTodoDetail;
    std::function<void(const SpecSummaryItem &)> openSpecDetail;
    std::function<bool()> isPanelOpen;
};

} // namespace tavrio
