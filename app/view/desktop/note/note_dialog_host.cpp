#include "app/view/desktop/note/note_dialog_host.h"

#include "app/service/content/content_support.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include <QPointer>

namespace tavrio {

DesktopDialogHost *openNoteDialog(QWidget *context, QWidget *dialog, bool barrierDismissible)
{
    auto *host = new DesktopDialogHost(context, dialog, barrierDismissible);
    content::startDetached([](QPointer<DesktopDialogHost> h) -> QCoro::Task<void> {
        co_await showDesktopDialog(h);
        if (h)
            h->deleteLater();
    }(host), QStringLiteral("对话框"));
    return host;
}

void closeNoteDialogOf(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *host = qobject_cast<DesktopDialogHost *>(w)) {
            host->dismiss();
            return;
        }
    }
}

} // namespace tavrio
