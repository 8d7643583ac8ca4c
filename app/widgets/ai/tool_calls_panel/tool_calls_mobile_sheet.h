#pragma once

#include "app/service/employee_chat/message_group.h"

#include <QList>
#include <QWidget>

namespace tavrio {

class DesktopDialogHost;

// The bottom sheet of the compact panel: a title row with the panel's line,
// then the timeline and the errors, scrolling.
class ToolCallsMobileSheet : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kHeightShare = 0.68;
    static constexpr int kRadius = 18;

    ToolCallsMobileSheet(QList<ToolCallEntry> toolCalls, QList<ChatMessage> errors, int bottomInset = 0,
                         QWidget *parent = nullptr);

    static DesktopDialogHost *createHost(QWidget *context, const QList<ToolCallEntry> &toolCalls,
                                         const QList<ChatMessage> &errors);

Q_SIGNALS:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tavrio
