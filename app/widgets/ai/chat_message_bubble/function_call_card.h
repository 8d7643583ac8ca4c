#pragma once

#include "app/service/ai/chat_message.h"

#include <QWidget>

namespace tavrio {

class ElidedTextLabel;

// The card of a function-call message: "正在" and the tool's title, and a
// one-line description of the call when its arguments give one.
class FunctionCallCard : public QWidget
{
    Q_OBJECT

public:
    explicit FunctionCallCard(const ChatMessage &message, QWidget *parent = nullptr);

    const QString &messageId() const { return _messageId; }
    // None when the arguments give no description.
    ElidedTextLabel *descriptionLabel() const { return _description; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _messageId;
    ElidedTextLabel *_description = nullptr;
};

} // namespace tavrio
