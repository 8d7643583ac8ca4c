/*
 * Passes open and close requests on to whichever anchor is attached. The anchor is held in a
 * QPointer, so a destroyed one reads as none.
 */
#include "ui_kit/popup/custom_menu_controller.h"

#include "ui_kit/popup/custom_menu_anchor.h"

#include <QDebug>

namespace ui_kit {

CustomMenuController::CustomMenuController(QObject *parent)
    : QObject(parent)
{
}

CustomMenuController::~CustomMenuController() = default;

void CustomMenuController::open()
{
    if (!_anchor) {
        qWarning("CustomMenuController::open without an attached anchor");
        return;
    }
    _anchor->openMenu();
}

void CustomMenuController::close()
{
    if (!_anchor) {
        qWarning("CustomMenuController::close without an attached anchor");
        return;
    }
    _anchor->closeMenu();
}

bool CustomMenuController::isOpen() const
{
    return _anchor && _anchor->isOpen();
}

CustomMenuAnchor *CustomMenuController::anchor() const
{
    return _anchor;
}

void CustomMenuController::attach(CustomMenuAnchor *anchor)
{
    _anchor = anchor;
}

void CustomMenuController::detach(CustomMenuAnchor *anchor)
{
    // Only the current anchor clears the link: if B was attached after A, a late detach(A) leaves
    // B in place.
    if (_anchor == anchor)
        _anchor = nullptr;
}

} // namespace ui_kit
