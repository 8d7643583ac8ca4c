#include "ui_kit/popup/key_hold.h"

#include "ui_kit/popup/keyboard_return.h"

#include <QApplication>
#include <QKeyEvent>

namespace ui_kit {

KeyHold *KeyHold::start(QWidget *window, QWidget *previous, bool activate)
{
    window = window->window();
    auto *hold = new KeyHold(window, previous);
    giveKeyboardBack(hold, activate, Qt::OtherFocusReason);
    return hold;
}

KeyHold::KeyHold(QWidget *window, QWidget *previous) : QWidget(window), _previous(previous)
{
    // Out of the way of the pointer and of Tab; only the keyboard comes here.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 1, 1);
    show();
    connect(qApp, &QApplication::focusChanged, this, &KeyHold::onFocusChanged);
    _longest.setSingleShot(true);
    connect(&_longest, &QTimer::timeout, this, &KeyHold::end);
    _longest.start(kLongestWaitMs);
}

KeyHold::~KeyHold() = default;

bool KeyHold::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        _held.emplace_back(static_cast<QKeyEvent *>(event)->clone());
        event->accept();
        return true;
    default:
        return QWidget::event(event);
    }
}

void KeyHold::settle()
{
    if (!_ended && _previous && _previous->isVisible())
        handOn(_previous);
}

void KeyHold::onFocusChanged(QWidget *old, QWidget *now)
{
    if (_ended || old != this)
        return;
    if (now && now->window() == window())
        handOn(now);
    else
        end();
}

void KeyHold::handOn(QWidget *to)
{
    _ended = true;
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    if (to != QApplication::focusWidget())
        to->setFocus(Qt::OtherFocusReason);
    QPointer<KeyHold> self(this);
    const auto held = std::move(_held);
    for (const auto &key : held) {
        // Each to the widget that has the keyboard by then: a replayed Tab or
        // Enter may have moved it on.
        QWidget *target = QApplication::focusWidget();
        if (!target || target == this)
            break;
        std::unique_ptr<QKeyEvent> copy(key->clone());
        copy->setAccepted(true);
        QApplication::sendEvent(target, copy.get());
        if (!self)
            return;
    }
    hide();
    deleteLater();
}

void KeyHold::end()
{
    if (_ended)
        return;
    _ended = true;
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    _held.clear();
    // Cleared first: a focused widget that hides hands the keyboard to the
    // next one in the window, which nobody chose.
    if (hasFocus())
        clearFocus();
    hide();
    deleteLater();
}

} // namespace ui_kit
