/*
 * Shows chat toasts over the router's current page, or over the active window when there is none,
 * and drops the text when neither exists.
 */
#include "app/widgets/app/chat_toast_notifier.h"

#include "app/route/app_router.h"
#include "app/widgets/app/toast.h"

#include <QApplication>

namespace tavrio {

void ChatToastNotifier::showToast(const QString &text)
{
    QWidget *context = Routes::currentContext();
    if (!context)
        context = QApplication::activeWindow();
    if (context)
        Toast::show(context, text);
}

void ChatToastNotifier::install()
{
    static ChatToastNotifier notifier;
    ChatNotifier::install(&notifier);
}

} // namespace tavrio
