#pragma once

#include "ui_kit/utils/mvc/mvc_controller.h"

#include <qcoro/qcorotask.h>

#include <QString>

namespace tavrio {

// Asks the server to mail a reset code, then opens the reset page for that address.
class MobileForgotPassController final : public ui_kit::MvcContextController
{
    Q_OBJECT

public:
    static inline const QString kResetPath = QStringLiteral("/mobile/resetPassword");

    using MvcContextController::MvcContextController;

    QString email;
    bool busy = false;

    QCoro::Task<void> initiatePasswordReset();
};

} // namespace tavrio
