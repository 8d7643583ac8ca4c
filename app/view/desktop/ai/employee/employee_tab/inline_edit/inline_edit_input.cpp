/*
 * Small helpers for inline editing: delayed focus, telling a real focus loss from a passing one,
 * and turning a touch sequence into a tap.
 */
#include "app/view/desktop/ai/employee/employee_tab/inline_edit/inline_edit_input.h"

#include <QFocusEvent>
#include <QPointer>
#include <QTimer>
#include <QTouchEvent>
#include <QWidget>

namespace tavrio::inline_edit_input {

void focusWhenShown(QWidget *field)
{
    QPointer<QWidget> guarded(field);
    // With the field as its context, the timer is dropped when the field is deleted.
    QTimer::singleShot(0, field, [guarded] {
        if (guarded && guarded->isVisible())
            guarded->setFocus(Qt::OtherFocusReason);
    });
}

bool leavesField(const QFocusEvent *event)
{
    return event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason;
}

bool takeTouch(const QWidget *control, QEvent *event, bool &tapped)
{
    tapped = false;
    switch (event->type()) {
    // Unless the begin is accepted, Qt sends this widget none of the later touch events.
    case QEvent::TouchBegin: event->accept(); return true;
    case QEvent::TouchUpdate: return true;
    case QEvent::TouchEnd: {
        const auto *touch = static_cast<QTouchEvent *>(event);
        tapped = !touch->points().isEmpty() && control->rect().contains(touch->points().first().position().toPoint());
        return true;
    }
    default: return false;
    }
}

} // namespace tavrio::inline_edit_input
