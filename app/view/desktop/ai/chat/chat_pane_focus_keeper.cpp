#include "app/view/desktop/ai/chat/chat_pane_focus_keeper.h"

#include <QApplication>
#include <QFocusEvent>
#include <QWidget>

namespace tavrio {

ChatPaneFocusKeeper::ChatPaneFocusKeeper(QWidget *pane, InputLookup input)
    : QObject(pane), _pane(pane), _input(std::move(input))
{
}

ChatPaneFocusKeeper::~ChatPaneFocusKeeper()
{
    release();
}

void ChatPaneFocusKeeper::keep(QWidget *area)
{
    if (!area)
        return;
    // Watched only while keeping: the filter sees every event of the program.
    if (!_area)
        qApp->installEventFilter(this);
    _area = area;
    _focusInput();
}

void ChatPaneFocusKeeper::release()
{
    if (!_area)
        return;
    _area = nullptr;
    qApp->removeEventFilter(this);
}

void ChatPaneFocusKeeper::_focusInput()
{
    QWidget *input = _input ? _input() : nullptr;
    // Not shown yet: its Show event brings the focus.
    if (!_area || !input || !input->isVisible() || input->hasFocus())
        return;
    input->setFocus(Qt::OtherFocusReason);
}

bool ChatPaneFocusKeeper::eventFilter(QObject *watched, QEvent *event)
{
    if (!_area || !_pane)
        return false;
    if (event->type() == QEvent::Shortcut) {
        release();
        return false;
    }
    if (!watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    const bool inPane = widget == _pane || _pane->isAncestorOf(widget);
    switch (event->type()) {
    case QEvent::Show:
        if (_input && widget == _input())
            QMetaObject::invokeMethod(this, &ChatPaneFocusKeeper::_focusInput, Qt::QueuedConnection);
        break;
    case QEvent::FocusIn: {
        if (inPane)
            break;
        switch (static_cast<QFocusEvent *>(event)->reason()) {
        case Qt::OtherFocusReason:
            // The new page taking the keyboard on its own.
            if (_area->isAncestorOf(widget))
                QMetaObject::invokeMethod(this, &ChatPaneFocusKeeper::_focusInput, Qt::QueuedConnection);
            break;
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::MouseFocusReason:
        case Qt::ShortcutFocusReason: release(); break;
        default: break;
        }
        break;
    }
    case QEvent::MouseButtonPress:
        if (!inPane)
            release();
        break;
    default: break;
    }
    return false;
}

} // namespace tavrio
