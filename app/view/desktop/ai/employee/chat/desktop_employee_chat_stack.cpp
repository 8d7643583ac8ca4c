/*
 * Fills the whole widget with the chat thread and floats the composer along its bottom edge.
 * Control runs in a loop: a resized composer or a dragged editor height schedules a measurement
 * for a later event-loop turn, and that measurement becomes bottom padding for the thread. The
 * panel's state is pulled in through the page's callbacks after a toggle or a controller update.
 * The stack takes over the controller it is given, starting it in the constructor and disposing of
 * it in the destructor.
 */
#include "app/view/desktop/ai/employee/chat/desktop_employee_chat_stack.h"

#include "app/view/desktop/ai/employee/chat/chat_input_section.h"
#include "app/view/desktop/ai/employee/chat/chat_view_controller.h"
#include "app/view/desktop/ai/employee/chat/employee_chat_view.h"
#include "app/widgets/ai/chat_input/chat_input_editor.h"

#include <QEvent>
#include <QTimer>

#include <cmath>
#include <utility>

namespace tavrio {

DesktopEmployeeChatStack::DesktopEmployeeChatStack(ChatViewController *chat, ChatStackActions actions, QWidget *parent)
    : DesktopEmployeeChatStack(chat, std::move(actions), nullptr, parent)
{
}

DesktopEmployeeChatStack::DesktopEmployeeChatStack(ChatViewController *chat, ChatStackActions actions,
                                                   SyncTimers *timers, QWidget *parent)
    : QWidget(parent), _chat(chat), _actions(std::move(actions))
{
    setObjectName(QStringLiteral("desktopEmployeeChatStack"));
    EmployeeChatView::Fields fields;
    fields.onClearSession = _actions.clearSession;
    fields.onSpecTap = _actions.openSpecDetail;
    fields.onTodoTap = _actions.openTodoDetail;
    fields.isPanelOpen = _actions.isPanelOpen ? _actions.isPanelOpen() : false;
    // The panel's state lives in the page: read it back after each toggle.
    QPointer<DesktopEmployeeChatStack> guard(this);
    fields.onTogglePanel = [guard] {
        if (!guard)
            return;
        if (guard->_actions.togglePanel)
            guard->_actions.togglePanel();
        if (guard)
            guard->syncPanelState();
    };
    fields.bottomPadding = int(_messageBottomInset);
    _chatView = new EmployeeChatView(chat, std::move(fields), timers, this);
    QPointer<DesktopEmployeeChatStack> self(this);
    _input = new ChatInputSection(
        chat, _actions, _editorHeight,
        [self](double delta) {
        if (self)
            self->handleEditorHeightDragDelta(delta);
        },
        this);
    _input->installEventFilter(this);
    _input->raise();
    if (_chat) {
        // The panel's open state lives in the page; read it on each update.
        connect(_chat, &ChatControllerBase::viewUpdated, this, &DesktopEmployeeChatStack::syncPanelState);
        // Runs after the connection above, so an update emitted during initialization already
        // reaches syncPanelState().
        _chat->onInit();
    }
    scheduleMeasureInputSection();
}

DesktopEmployeeChatStack::~DesktopEmployeeChatStack()
{
    // The stack's removal releases the controller of the old session.
    if (_chat) {
        // Disposal happens now, while deleteLater() leaves the object alive until the event loop
        // gets to it.
        _chat->onDispose();
        _chat->deleteLater();
    }
}

void DesktopEmployeeChatStack::syncPanelState()
{
    EmployeeChatView::Fields f = _chatView->fields();
    const bool open = _actions.isPanelOpen ? _actions.isPanelOpen() : false;
    // This runs on every controller update, so fields are pushed to the view only when the flag
    // really flips.
    if (f.isPanelOpen != open) {
        f.isPanelOpen = open;
        _chatView->setFields(std::move(f));
    }
}

double DesktopEmployeeChatStack::insetFor(double composerHeight)
{
    // A composer of 200 gives 224; one of 150 would give 174 and is raised to 188. The floor
    // applies up to a height of 164.
    return std::max(kMinBottomInset, composerHeight + 24);
}

void DesktopEmployeeChatStack::handleEditorHeightDragDelta(double delta)
{
    // At 52, a delta of -10 gives 42 and is held at 48. At a limit, a further pull gives no change
    // and ends at the next test.
    const double next = std::clamp(_editorHeight + delta, kMinEditorHeight, kMaxEditorHeight);
    if (std::abs(next - _editorHeight) < 0.5)
        return;
    _editorHeight = next;
    _input->setEditorHeight(next);
    placeInput();
    scheduleMeasureInputSection();
}

void DesktopEmployeeChatStack::scheduleMeasureInputSection()
{
    if (_measureScheduled)
        return;
    // Several changes in one turn share one measurement. The flag drops before measuring, so a
    // change made by the measurement itself can schedule another.
    _measureScheduled = true;
    QPointer<DesktopEmployeeChatStack> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        self->_measureScheduled = false;
        self->measureInputSection();
    });
}

void DesktopEmployeeChatStack::measureInputSection()
{
    ++_measureCount;
    if (!_input || _input->height() <= 0)
        return;
    const double inset = insetFor(_input->height());
    // Differences under half a pixel are dropped, which keeps the thread from being laid out again
    // for rounding noise.
    if (std::abs(inset - _messageBottomInset) < 0.5)
        return;
    _messageBottomInset = inset;
    EmployeeChatView::Fields f = _chatView->fields();
    f.bottomPadding = int(std::round(inset));
    _chatView->setFields(std::move(f));
}

void DesktopEmployeeChatStack::placeInput()
{
    const int h = _input->heightForWidth(width());
    _input->setGeometry(0, height() - h, width(), h);
}

void DesktopEmployeeChatStack::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (std::exchange(_focusedOnce, true))
        return;
    // An opened conversation is typed into at once.
    QPointer<DesktopEmployeeChatStack> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self && self->isVisible() && self->_input && self->_input->editor())
            self->_input->editor()->focusInput();
    });
}

void DesktopEmployeeChatStack::resizeEvent(QResizeEvent *)
{
    _chatView->setGeometry(rect());
    placeInput();
}

bool DesktopEmployeeChatStack::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _input) {
        // A resize means the new height is already in place and needs measuring. A layout request
        // means the wanted height may differ, so the composer is placed again, and a resulting
        // resize leads back to the measurement.
        if (event->type() == QEvent::Resize)
            scheduleMeasureInputSection();
        else if (event->type() == QEvent::LayoutRequest)
            QTimer::singleShot(0, this, [this] { placeInput(); });
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tavrio
