#pragma once

#include <QWidget>

namespace tavrio {

struct ChatMessage;
class ChatPageActions;

// The text of an error message inside its bubble: an error icon and the text
// on a faint error tint.
class ErrorContentCard : public QWidget
{
    Q_OBJECT

public:
    ErrorContentCard(const ChatMessage &message, ChatPageActions *actions, QWidget *parent = nullptr);
};

} // namespace tavrio
