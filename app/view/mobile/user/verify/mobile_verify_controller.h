#pragma once

#include "ui_kit/utils/mvc/mvc_controller.h"

#include <qcoro/qcorotask.h>

#include <QString>

namespace tavrio {

// The e-mail verification after a sign-up: the code creates the account; a
// resend repeats the sign-up's request with the password the flows core holds.
class MobileVerifyController final : public ui_kit::MvcContextController
{
    Q_OBJECT

public:
    static inline const QString kLoginPath = QStringLiteral("/mobile/login");
    static inline const QString kSignPath = QStringLiteral("/mobile/sign");

    explicit MobileVerifyController(QString email = {}, QObject *parent = nullptr);

    QString email;
    QString code;
    bool busy = false;

    QCoro::Task<void> verify();
    QCoro::Task<void> resendCode();
};

} // namespace tavrio
