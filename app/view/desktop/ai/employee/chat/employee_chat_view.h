#pragma once

#include <QPointer>
#include <QWidget>

namespace tavrio {

class ChatViewController;

// The header and the message thread of one employee chat.
class EmployeeChatView : public QWidget
{
    Q_OBJECT

public:
    explicit EmployeeChatView(ChatViewController *chat, QWidget *parent = nullptr);
    ~EmployeeChatView() override;

    ChatViewController *controller() const { return _chat; }

private:
    QPointer<ChatViewController> _chat;
};

} // namespace tavrio
