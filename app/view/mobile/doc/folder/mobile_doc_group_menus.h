#pragma once

#include "cloud_client/src/protocol/doc_records.h"

#include <qcoro/qcorotask.h>

class QWidget;

namespace tavrio {

class MobileDocGroupController;

// The folder page's document and folder sheets with their dialogs; each
// guards the page and its controller across its waits.
struct MobileDocGroupMenus
{
    static QCoro::Task<void> showDocumentSheet(QWidget *context, MobileDocGroupController *controller);
    // One entry of the document sheet by its key; unknown keys do nothing.
    static QCoro::Task<void> onMenuSelect(QWidget *context, MobileDocGroupController *controller, QString key);
    static QCoro::Task<void> showFolderSheet(QWidget *context, MobileDocGroupController *controller,
                                             cloud_client::DuvuZirGroup group);
    static QCoro::Task<void> showRenameFolderDialog(QWidget *context, MobileDocGroupController *controller,
                                                    cloud_client::DuvuZirGroup group);
    static QCoro::Task<void> showDeleteFolderDialog(QWidget *context, MobileDocGroupController *controller,
                                                    cloud_client::DuvuZirGroup group);
    static QString deleteMessage(const cloud_client::DuvuZirGroup &group);
};

} // namespace tavrio
