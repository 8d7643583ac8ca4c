#pragma once

#include "app/view/desktop/ai/employee/chat/chat_stack_actions.h"

#include <QPointer>
#include <QWidget>

namespace tavrio {

class ChatInputSection;
class ChatViewController;
class EmployeeChatView;
class SyncTimers;

// The chat area of the AI team page: the header and thread, with the floating
// composer over the thread's foot. The thread keeps room below its last row
// for the composer, whose height is measured after every change.
class DesktopEmployeeChatStack : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kInitialEditorHeight = 52;
    static constexpr double kMinEditorHeight = 48;
    static constexpr double kMaxEditorHeight = 220;
    static constexpr double kMinBottomInset = 188;

    DesktopEmployeeChatStack(ChatViewController *chat, ChatStackActions actions, QWidget *parent = nullptr);
    DesktopEmployeeChatStack(ChatViewController *chat, ChatStackActions actions, SyncTimers *timers,
                             QWidget *parent = nullptr);
    ~DesktopEmployeeChatStack() override;

    // The thread with its header.
    EmployeeChatView *chatView() const { return _chatView; }
    ChatInputSection *inputSection() const { return _input; }
    ChatViewController *controller() const { return _chat; }
    double editorHeight() const { return _editorHeight; }
    double messageBottomInset() const { return _messageBottomInset; }

    void handleEditorHeightDragDelta(double delta);
    // The inset for a composer of that height.
    static double insetFor(double composerHeight);
    int measureCount() const { return _measureCount; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void syncPanelState();
    void scheduleMeasureInputSection();
    void measureInputSection();
    void placeInput();

    QPointer<ChatViewController> _chat;
    ChatStackActions _actions;
    EmployeeChatView *_chatView = nullptr;
    ChatInputSection *_input = nullptr;
    double _editorHeight = kInitialEditorHeight;
    double _messageBottomInset = kMinBottomInset;
    bool _measureScheduled = false;
    bool _focusedOnce = false;
    int _measureCount = 0;
};

} // namespace tavrio
