/*
 * Waits for a rebuilt page to show a widget like the one that last had the keyboard, then gives it
 * the focus. Each instance is a child of its page, holds the keys through a KeyHold and watches
 * Show events across the application. Every candidate goes through offer, and every ending goes
 * through finish, which deletes the object.
 */
#include "ui_kit/popup/page_return.h"

#include "ui_kit/popup/key_hold.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <typeinfo>
#include <utility>

namespace ui_kit {

void PageReturn::start(QWidget *page, KeyboardKeeper::PagePlace place)
{
    if (!page || !page->window()->isVisible())
        return;
    new PageReturn(page, std::move(place));
}

PageReturn::PageReturn(QWidget *page, KeyboardKeeper::PagePlace place)
    : QObject(page), _page(page), _place(std::move(place))
{
    QWidget *window = page->window();
    _hold = KeyHold::start(window, nullptr, window->isActiveWindow());
    // If the hold goes away first, the wait ends with it.
    connect(_hold, &QObject::destroyed, this, &PageReturn::finish);
    qApp->installEventFilter(this);
    // Built at once, the place may show already.
    for (QWidget *shown : page->findChildren<QWidget *>())
        if (shown->isVisible() && offer(shown))
            return;
}

bool PageReturn::eventFilter(QObject *watched, QEvent *event)
{
    if (!_finished && event->type() == QEvent::Show && watched->isWidgetType())
        offer(static_cast<QWidget *>(watched));
    return false;
}

bool PageReturn::offer(QWidget *candidate)
{
    if (_finished)
        return true;
    // The page or the person gave the keyboard elsewhere, or the wait ended.
    if (!_hold || !_hold->hasFocus() || !_page) {
        finish();
        return true;
    }
    // A new widget can't be matched by pointer, so its accessible name and its runtime C++ type
    // must both equal the remembered ones.
    if (!_page->isAncestorOf(candidate) || !candidate->isEnabled() || candidate->focusPolicy() == Qt::NoFocus
        || candidate->accessibleName() != _place.name || QString::fromLatin1(typeid(*candidate).name()) != _place.type)
        return false;
    // The caret goes back before the focus, so that the held keys land at the old position.
    KeyboardKeeper::restoreCaret(candidate, _place.caret);
    // The hold hands the keys typed meanwhile on to it, in order.
    candidate->setFocus(Qt::OtherFocusReason);
    finish();
    return true;
}

void PageReturn::finish()
{
    // Both offer and the end of the hold lead here, so only the first call acts. Deletion is
    // deferred because this can run inside the object's own event filter or constructor.
    if (std::exchange(_finished, true))
        return;
    qApp->removeEventFilter(this);
    deleteLater();
}

} // namespace ui_kit
