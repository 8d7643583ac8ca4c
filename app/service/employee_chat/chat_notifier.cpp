/*
 * Keeps one process-wide notifier pointer without owning it, so the installer must keep the object
 * alive.
 */
#include "app/service/employee_chat/chat_notifier.h"

namespace tavrio {

namespace {
ChatNotifier *&installed()
{
    static ChatNotifier *notifier = nullptr;
    return notifier;
}
} // namespace

ChatNotifier *ChatNotifier::current() { return installed(); }

void ChatNotifier::install(ChatNotifier *notifier) { installed() = notifier; }

} // namespace tavrio
