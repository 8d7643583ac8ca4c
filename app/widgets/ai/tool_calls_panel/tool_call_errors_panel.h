#pragma once

#include "app/service/ai/chat_message.h"

#include <QList>
#include <QWidget>

namespace tavrio {

// The execution errors of a turn: a titled box with one line per error.
class ToolCallErrorsPanel : public QWidget
{
    Q_OBJECT

public:
    explicit ToolCallErrorsPanel(const QList<ChatMessage> &errors, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tavrio
