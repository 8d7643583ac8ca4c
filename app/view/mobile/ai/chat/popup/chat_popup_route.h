#pragma once

#include <QVariant>

#include <functional>

class QWidget;

namespace tavrio {

class DesktopDialogHost;

// The modal route a chat popup lives in, found from any widget inside it.
namespace chat_popup_route {

DesktopDialogHost *hostOf(const QWidget *context);
// The popup's route is still on show.
bool isShown(const QWidget *context);
void pop(QWidget *context);
void closeWith(QWidget *context, const QVariant &value);
// Pops the route, then runs `action` once the pop is done, so that what it
// opens appears over the page rather than over the closing popup.
void closeAndRun(QWidget *context, std::function<void()> action);

} // namespace chat_popup_route

} // namespace tavrio
