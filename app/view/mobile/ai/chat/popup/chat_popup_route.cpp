/*
 * Finds the dialog host above a widget by walking up its parents, then asks that host to close;
 * with no host, or a hidden one, the close request does nothing.
 */
#include "app/view/mobile/ai/chat/popup/chat_popup_route.h"

#include "app/widgets/dialog/desktop_dialog_host.h"

#include <QCoreApplication>
#include <QWidget>

namespace tavrio::chat_popup_route {

DesktopDialogHost *hostOf(const QWidget *context)
{
    // The walk starts at the context itself, so a host finds itself; a null context gives null.
    for (QWidget *w = const_cast<QWidget *>(context); w; w = w->parentWidget())
        if (auto *host = qobject_cast<DesktopDialogHost *>(w))
            return host;
    return nullptr;
}

bool isShown(const QWidget *context)
{
    DesktopDialogHost *host = hostOf(context);
    return host && host->isVisible();
}

void pop(QWidget *context)
{
    if (DesktopDialogHost *host = hostOf(context); host && host->isVisible())
        host->dismiss();
}

void closeWith(QWidget *context, const QVariant &value)
{
    if (DesktopDialogHost *host = hostOf(context); host && host->isVisible())
        host->closeWith(value);
}

void closeAndRun(QWidget *context, std::function<void()> action)
{
    // The pop happens even when the action is empty.
    pop(context);
    if (!action)
        return;
    // Queued on the application: the popup and its controller go with the route.
    QMetaObject::invokeMethod(qApp, std::move(action), Qt::QueuedConnection);
}

} // namespace tavrio::chat_popup_route
