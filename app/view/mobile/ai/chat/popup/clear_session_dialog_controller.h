#pragma once

#include "ui_kit/utils/mvc/mvc_controller.h"

#include <qcoro/qcorotask.h>

#include <QPointer>

namespace tavrio {
class ChatControllerBase;
}

namespace tavrio::mobile {

// Clears the employee's current session and closes its dialog with true once done.
class ClearSessionDialogController final : public ui_kit::MvcContextController
{
    Q_OBJECT

public:
    explicit ClearSessionDialogController(ChatControllerBase *chat, QObject *parent = nullptr);

    // A failure is logged and leaves the dialog open.
    QCoro::Task<void> clearSession(QWidget *dialogContext);

private:
    QPointer<ChatControllerBase> _chat;
};

} // namespace tavrio::mobile
