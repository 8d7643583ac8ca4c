#include "app/view/mobile/ai/chat/full_content/message_action_sheet.h"

namespace tavrio::mobile {

// A placeholder until the sheet exists: nothing is offered.
QCoro::Task<std::optional<MessageAction>> MessageActionSheet::show(QWidget *, bool, ChatMessage, MessageActionHandlers)
{
    co_return std::nullopt;
}

} // namespace tavrio::mobile
