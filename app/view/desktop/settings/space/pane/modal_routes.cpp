/*
 * Closes open modal dialogs from the top down and counts those it asked to close.
 */
#include "app/view/desktop/settings/space/pane/modal_routes.h"

#include "app/widgets/dialog/desktop_dialog_host.h"
#include "base/console.h"
#include "base/error.h"

#include <QApplication>
#include <QDialog>

namespace tavrio {

int popModalRoutes(int attempts)
{
    int closed = 0;
    for (int i = 0; i < attempts; ++i) {
        try {
            // Asked anew on each pass, since closing one dialog makes the one beneath it the
            // active modal; with none left, the pass does nothing.
            auto *top = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!top || !top->isVisible())
                continue;
            if (auto *host = qobject_cast<DesktopDialogHost *>(top))
                host->dismiss();
            else
                top->reject();
            ++closed;
        } catch (const std::exception &e) {
            base::printLine(base::errorMessage(e));
        }
    }
    return closed;
}

} // namespace tavrio
