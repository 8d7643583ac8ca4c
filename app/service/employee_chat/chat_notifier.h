#pragma once

#include <QString>

namespace tavrio {

// Where the chat controller's toasts go; the UI installs the toast overlay.
class ChatNotifier
{
public:
    virtual ~ChatNotifier() = default;
    virtual void showToast(const QString &text) = 0;

    // Null until the UI installed one; toasts are then dropped.
    static ChatNotifier *current();
    static void install(ChatNotifier *notifier);
};

} // namespace tavrio
