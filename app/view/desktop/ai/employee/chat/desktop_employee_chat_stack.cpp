#include "app/view/desktop/ai/employee/chat/desktop_employee_chat_stack.h"

#include "app/view/desktop/ai/employee/chat/chat_view_controller.h"
#include "app/view/desktop/ai/employee/chat/employee_chat_view.h"

#include <QVBoxLayout>

namespace tavrio {

DesktopEmployeeChatStack::DesktopEmployeeChatStack(ChatViewController *chat, ChatStackActions actions, QWidget *parent)
    : QWidget(parent), _chat(chat), _actions(std::move(actions))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _chatView = new EmployeeChatView(chat, this);
    layout->addWidget(_chatView);
    if (_chat)
        _chat->onInit();
}

DesktopEmployeeChatStack::~DesktopEmployeeChatStack()
{
    // The stack's removal releases the controller of the old session.
    if (_chat) {
        _chat->onDispose();
        _chat->deleteLater();
    }
}

} // namespace tavrio
