#pragma once

#include "app/service/employee_chat/chat_notifier.h"

namespace tavrio {

// The chat controllers' toasts, shown over the page on screen.
class ChatToastNotifier final : public ChatNotifier
{
public:
    void showToast(const QString &text) override;

    // Installs one for the life of the process.
    static void install();
};

} // namespace tavrio
