#pragma once

#include "app/view/desktop/ai/employee/chat/chat_stack_actions.h"

#include <QPointer>
#include <QWidget>

namespace tavrio {

class ChatViewController;
class EmployeeChatView;

// The chat area of the AI team page: the header and thread, with the floating
// composer over the thread's foot.
class DesktopEmployeeChatStack : public QWidget
{
    Q_OBJECT

public:
    DesktopEmployeeChatStack(ChatViewController *chat, ChatStackActions actions, QWidget *parent = nullptr);
    ~DesktopEmployeeChatStack() override;

    // The thread with its header.
    EmployeeChatView *chatView() const { return _chatView; }
    ChatViewController *controller() const { return _chat; }

private:
    QPointer<ChatViewController> _chat;
    ChatStackActions _actions;
    EmployeeChatView *_chatView = nullptr;
};

} // namespace tavrio
