#pragma once

#include "app/widgets/dialog/desktop_dialog_host.h"

#include <QApplication>
#include <QList>
#include <QPointer>

namespace tavrio::test {

// Deletes every dialog host a test left open. Deleting one host can delete
// another that it owns, so each is looked up again before it goes.
inline void deleteDialogHosts()
{
    QList<QPointer<DesktopDialogHost>> hosts;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *host = qobject_cast<DesktopDialogHost *>(w))
            hosts << host;
    for (const QPointer<DesktopDialogHost> &host : hosts)
        delete host.data();
}

} // namespace tavrio::test
