#include "ui_kit/popup/keyboard_keeper.h"

#include "ui_kit/popup/caret_keeping.h"
#include "ui_kit/popup/dialog_focus.h"
#include "ui_kit/popup/key_hold.h"
#include "ui_kit/popup/keyboard_return.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTextEdit>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <typeinfo>

namespace ui_kit {

namespace {

QPointer<KeyboardKeeper> &keeperSlot()
{
    static QPointer<KeyboardKeeper> keeper;
    return keeper;
}

// A line edit's cursor and selection; kept only for the same text.
struct LineCaret
{
    QString text;
    int cursor = 0;
    int selectionStart = -1;
    int selectionLength = 0;
};

// A text edit's cursor and its anchor.
struct TextCaret
{
    int position = 0;
    int anchor = 0;
    int length = 0;
};

std::any toolkitCaretOf(QWidget *widget)
{
    if (auto *line = qobject_cast<QLineEdit *>(widget))
        return LineCaret{line->text(), line->cursorPosition(), line->selectionStart(), line->selectionLength()};
    const auto textCaret = [](const QTextCursor &cursor, int length) {
        return TextCaret{cursor.position(), cursor.anchor(), length};
    };
    if (auto *text = qobject_cast<QTextEdit *>(widget))
        return textCaret(text->textCursor(), text->document()->characterCount());
    if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
        return textCaret(plain->textCursor(), plain->document()->characterCount());
    return {};
}

// A toolkit caret comes back after the widget has the keyboard again, which
// may have moved it (a line edit deselects as it loses the keyboard).
void restoreToolkitCaret(QWidget *widget, const std::any &caret)
{
    if (const auto *line = std::any_cast<LineCaret>(&caret)) {
        auto *edit = qobject_cast<QLineEdit *>(widget);
        if (!edit || edit->text() != line->text)
            return;
        if (line->selectionStart >= 0 && line->selectionLength > 0) {
            const bool backwards = line->cursor == line->selectionStart;
            if (backwards)
                edit->setSelection(line->selectionStart + line->selectionLength, -line->selectionLength);
            else
                edit->setSelection(line->selectionStart, line->selectionLength);
        } else {
            edit->setCursorPosition(line->cursor);
        }
        return;
    }
    if (const auto *text = std::any_cast<TextCaret>(&caret)) {
        const auto put = [&](QTextCursor cursor, int length, auto set) {
            if (length != text->length)
                return;
            cursor.setPosition(text->anchor);
            cursor.setPosition(text->position, QTextCursor::KeepAnchor);
            set(cursor);
        };
        if (auto *edit = qobject_cast<QTextEdit *>(widget))
            put(edit->textCursor(), edit->document()->characterCount(),
                [edit](const QTextCursor &c) { edit->setTextCursor(c); });
        else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
            put(plain->textCursor(), plain->document()->characterCount(),
                [plain](const QTextCursor &c) { plain->setTextCursor(c); });
    }
}

bool holds(const QWidget *outer, const QWidget *inner)
{
    return inner && (inner == outer || outer->isAncestorOf(inner));
}

// The window `window` is a window of, directly or through its owners.
bool ownedBy(const QWidget *window, const QWidget *owner)
{
    for (const QWidget *w = window; w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
        if (w == owner)
            return true;
    return false;
}

// Whether `modal` keeps the keys from `window`.
bool blocks(const QWidget *modal, const QWidget *window)
{
    if (!modal || !window || modal == window || ownedBy(window, modal))
        return false;
    if (modal->windowModality() == Qt::ApplicationModal)
        return true;
    return ownedBy(modal, window);
}

// A row its list built anew while the keys were away (the old one hidden,
// on its way out): the new one beside it, of its kind and its name.
QWidget *builtAnew(const QWidget *gone)
{
    QWidget *list = gone->parentWidget();
    if (!gone->isHidden() || !list || !list->isVisible() || gone->isWindow() || gone->accessibleName().isEmpty())
        return nullptr;
    for (QWidget *w : list->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w != gone && w->metaObject() == gone->metaObject() && w->isVisible()
            && w->accessibleName() == gone->accessibleName())
            return w;
    return nullptr;
}

// A window the window system gives the keyboard to as it shows; Qt's popups
// and tips hand it back themselves.
bool takesTheKeyboard(const QWidget *widget)
{
    if (!widget->isWindow())
        return false;
    const Qt::WindowType type = widget->windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet || type == Qt::Tool;
}

QWidget *widgetOf(const QWindow *window)
{
    if (!window)
        return nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->windowHandle() == window)
            return top;
    return nullptr;
}

} // namespace

void installKeyboardKeeper()
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app || keeperSlot())
        return;
    keeperSlot() = new KeyboardKeeper(app);
}

// Made with the application, before any window: nothing can show before it watches.
Q_COREAPP_STARTUP_FUNCTION(installKeyboardKeeper)

std::any KeyboardKeeper::caretOf(QWidget *widget)
{
    if (auto *own = dynamic_cast<CaretKeeping *>(widget))
        return own->keptCaret();
    return toolkitCaretOf(widget);
}

void KeyboardKeeper::restoreCaret(QWidget *widget, const std::any &caret)
{
    if (!widget || !caret.has_value())
        return;
    if (auto *own = dynamic_cast<CaretKeeping *>(widget))
        own->restoreKeptCaret(caret);
    else
        restoreToolkitCaret(widget, caret);
}

std::optional<KeyboardKeeper::PagePlace> KeyboardKeeper::placeIn(const QWidget *page) const
{
    if (!page)
        return std::nullopt;
    QWidget *focus = QApplication::focusWidget();
    QWidget *place = holds(page, focus) ? focus : nullptr;
    if (!place && !focus && holds(page, lastPlace()))
        place = lastPlace();
    // Only what can be found again in the page built anew: a named control.
    if (!place || place == page || KeyHold::isHold(place) || place->accessibleName().isEmpty())
        return std::nullopt;
    return PagePlace{QString::fromLatin1(typeid(*place).name()), place->accessibleName(), caretOf(place)};
}

KeyboardKeeper *KeyboardKeeper::instance()
{
    installKeyboardKeeper();
    return keeperSlot();
}

KeyboardKeeper::KeyboardKeeper(QObject *parent) : QObject(parent)
{
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &KeyboardKeeper::onFocusChanged);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &KeyboardKeeper::onFocusWindowChanged);
}

bool KeyboardKeeper::eventFilter(QObject *watched, QEvent *event)
{
    // A window the person minimises hides on its own: nothing to give back.
    if (event->type() == QEvent::Hide && !event->spontaneous() && watched->isWidgetType())
        onHide(static_cast<QWidget *>(watched));
    if (event->type() == QEvent::Show && !_gaveBackFor.empty() && watched->isWidgetType())
        std::erase_if(_gaveBackFor, [watched](const QPointer<QWidget> &w) { return !w || w == watched; });
    // A plain scrolling area is a filler: a click on its empty part, or on a
    // label in it, leaves the keyboard where it was; Tab still reaches it to
    // scroll with the keys.
    if (event->type() == QEvent::Polish && watched->metaObject() == &QScrollArea::staticMetaObject) {
        auto *area = static_cast<QScrollArea *>(watched);
        if (area->focusPolicy() == Qt::StrongFocus)
            area->setFocusPolicy(Qt::TabFocus);
    }
    // A press on a button inside a list or a row gives the keyboard to the
    // list or the row, as the toolkit climbs to what takes a click's focus:
    // that took it only with the press, as a button pressed does.
    // So does a right click, which opens a context menu.
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType() && !_trail.empty()) {
        Place &last = _trail.back();
        auto *pressed = static_cast<QWidget *>(watched);
        if (last.widget && last.reason == Qt::MouseFocusReason && !last.byButton && holds(last.widget, pressed)) {
            last.byButton = static_cast<QMouseEvent *>(event)->button() == Qt::RightButton;
            for (QWidget *w = pressed; w && !last.byButton; w = w == last.widget ? nullptr : w->parentWidget())
                last.byButton = qobject_cast<QAbstractButton *>(w) != nullptr;
        }
    }
    if (event->type() == QEvent::FocusIn && watched->isWidgetType()) {
        _focusedIn = static_cast<QWidget *>(watched);
        _focusReason = static_cast<QFocusEvent *>(event)->reason();
        if (Place *place = find(_focusedIn))
            place->reason = _focusReason;
    }
    // A key typed or moving in a control chooses it; Tab and Escape leave it.
    if (event->type() == QEvent::KeyPress && watched == QApplication::focusWidget()) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Tab && key != Qt::Key_Backtab && key != Qt::Key_Escape && key < Qt::Key_Shift)
            if (Place *place = find(static_cast<QWidget *>(watched)))
                place->chosen = place->typed = true;
    }
    return false;
}

KeyboardKeeper::Place *KeyboardKeeper::find(const QWidget *widget)
{
    const auto it = std::find_if(_trail.begin(), _trail.end(), [widget](const Place &p) { return p.widget == widget; });
    return it == _trail.end() ? nullptr : &*it;
}

QWidget *KeyboardKeeper::lastPlace() const
{
    for (auto it = _trail.rbegin(); it != _trail.rend(); ++it)
        if (it->widget)
            return it->widget;
    return nullptr;
}

void KeyboardKeeper::onFocusChanged(QWidget *old, QWidget *now)
{
    if (old) {
        if (Place *place = find(old))
            place->caret = caretOf(old);
    }
    if (now)
        _keyboardWindow = now->window();
    // A hold only keeps keys for a page on its way; nobody chose it.
    if (!now || KeyHold::isHold(now))
        return;
    const Place *kept = find(now);
    const Qt::FocusReason reason = _focusedIn == now ? _focusReason : Qt::OtherFocusReason;
    const bool chosen = (kept && kept->chosen) || isTextEntry(now);
    std::erase_if(_trail, [now](const Place &p) { return !p.widget || p.widget == now; });
    _trail.push_back(Place{now, {}, reason, chosen, old});
    if (_trail.size() > size_t(kTrailLength))
        _trail.erase(_trail.begin());
}

QWidget *KeyboardKeeper::placeAfter(const QWidget *closed) const
{
    // The late answer itself may have put the keys in the closed window first.
    QWidget *place = nullptr;
    for (auto it = _trail.rbegin(); it != _trail.rend() && !place; ++it)
        if (it->widget && !holds(closed, it->widget))
            place = it->widget;
    if (!place || !place->isVisible() || !place->isEnabled() || !place->window()->isVisible())
        return nullptr;
    QWidget *modal = QApplication::activeModalWidget();
    return modal && !holds(closed, modal) && blocks(modal, place->window()) ? nullptr : place;
}

QWidget *KeyboardKeeper::returnFor(const QWidget *closing) const
{
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && closing && holds(closing, modal))
        modal = nullptr;
    QWidget *pressed = nullptr;
    QWidget *pressedFrom = nullptr;
    for (auto it = _trail.rbegin(); it != _trail.rend(); ++it) {
        QWidget *place = it->widget;
        if (place && !place->isVisible() && !(closing && holds(closing, place)))
            if (QWidget *fresh = builtAnew(place))
                place = fresh;
        if (!place || (closing && holds(closing, place)) || !place->isVisible() || !place->isEnabled())
            continue;
        QWidget *window = place->window();
        if (!window->isVisible() || (closing && !closing->isWindow() && window != closing->window()))
            continue;
        // While another modal window shows, the keys are its own.
        if (modal && blocks(modal, window))
            continue;
        // A button pressed with the mouse took the keyboard only with the
        // press (the one that opened the window, say): the keys were going
        // to the field it took them from. From nowhere, or from what they
        // were not going to, they stay on the button. Once keys were typed
        // into it (the body a press on its header's chip gave them to), they go there.
        if (it->reason == Qt::MouseFocusReason && !it->typed
            && (it->byButton || qobject_cast<QAbstractButton *>(place))) {
            if (!pressed) {
                pressed = place;
                pressedFrom = it->from;
            }
            continue;
        }
        return !pressed || (place == pressedFrom && it->chosen) ? place : pressed;
    }
    return pressed;
}

void KeyboardKeeper::giveBackFrom(const QWidget *closed)
{
    if (QWidget *to = closed ? returnFor(closed) : nullptr)
        giveBack(to, to->window()->isActiveWindow(), !closed->isWindow());
}

void KeyboardKeeper::onHide(QWidget *widget)
{
    if (_moving)
        return;
    QWidget *focus = QApplication::focusWidget();
    const bool inside = holds(widget, focus);
    // Cleared on the way out (a window that hides gives its keys up first),
    // or a window of the one that had the keyboard took it from there and
    // goes before the window system gave it to it.
    const bool tookIt = takesTheKeyboard(widget) && _keyboardWindow && ownedBy(widget, _keyboardWindow);
    const bool leftNowhere = !focus && holds(widget, lastPlace());
    if (!inside && !leftNowhere && !tookIt)
        return;
    QWidget *to = returnFor(widget);
    // A window opened before anything had the keyboard: its owner takes it.
    QWidget *owner = widget->isWindow() && widget->parentWidget() ? widget->parentWidget()->window() : nullptr;
    if (!to && owner && owner->isVisible())
        to = owner;
    if (!to)
        return;
    // Whether the application has the window system's keyboard: a window
    // that hides has given the toolkit's up already, not the system's yet.
    const bool activate = inside
                          || (widget->isWindow() ? tookIt && qApp->applicationState() == Qt::ApplicationActive
                                                 : widget->window()->isActiveWindow());
    giveBack(to, activate, !widget->isWindow());
    if (widget->isWindow()) {
        std::erase_if(_gaveBackFor, [widget](const QPointer<QWidget> &w) { return !w || w == widget; });
        _gaveBackFor.emplace_back(widget);
    }
}

void KeyboardKeeper::giveBack(QWidget *to, bool activate, bool overlay)
{
    Place *place = find(to);
    // A widget that kept the keyboard has its caret where it is now.
    const std::any caret = place && !to->hasFocus() ? place->caret : std::any();
    auto *own = dynamic_cast<CaretKeeping *>(to);
    if (own && caret.has_value())
        own->restoreKeptCaret(caret);
    const QPointer<QWidget> guard(to);
    _moving = true;
    giveKeyboardBack(to, activate, overlay ? Qt::PopupFocusReason : Qt::ActiveWindowFocusReason);
    _moving = false;
    if (guard && !own && caret.has_value() && guard->hasFocus())
        restoreToolkitCaret(guard, caret);
}

void KeyboardKeeper::onFocusWindowChanged(QWindow *window)
{
    QWidget *top = widgetOf(window);
    // The window system's answer to a window asked for before it closed (it
    // may be gone already). Its close gave the keys back already: they stay
    // there, or where a tap made since put them. Else they go back as they
    // would have then.
    if (window && (!top || (!top->isVisible() && !top->isMinimized()))) {
        const bool given = top && std::find(_gaveBackFor.begin(), _gaveBackFor.end(), top) != _gaveBackFor.end();
        QWidget *to = given ? placeAfter(top) : nullptr;
        if (!to)
            to = returnFor(top);
        QWidget *owner = top && top->parentWidget() ? top->parentWidget()->window() : nullptr;
        if (!to && owner && owner->isVisible())
            to = owner;
        if (to)
            giveBack(to, true, false);
        return;
    }
    QWidget *modal = QApplication::activeModalWidget();
    if (!top || !modal || !modal->isVisible() || !blocks(modal, top))
        return;
    // The window system gave the keyboard to a window the modal one blocks, where
    // every key is dropped: it goes back to the modal window, as it was.
    QWidget *inside = modal->focusWidget();
    giveKeyboardBack(inside ? inside : modal, true, Qt::ActiveWindowFocusReason);
}

} // namespace ui_kit
