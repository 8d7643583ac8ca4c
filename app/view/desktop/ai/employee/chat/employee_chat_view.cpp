#include "app/view/desktop/ai/employee/chat/employee_chat_view.h"

#include "app/view/desktop/ai/employee/chat/chat_view_controller.h"

namespace tavrio {

EmployeeChatView::EmployeeChatView(ChatViewController *chat, QWidget *parent) : QWidget(parent), _chat(chat) {}

EmployeeChatView::~EmployeeChatView() = default;

} // namespace tavrio
