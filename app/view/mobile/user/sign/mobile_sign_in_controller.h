#pragma once

#include "ui_kit/utils/mvc/mvc_controller.h"

#include <qcoro/qcorotask.h>

#include <QString>

namespace tavrio {

// The mobile sign-up: the account request for an e-mail and a password, both
// as typed; the flows core keeps the password in memory for a resend.
class MobileSignInController final : public ui_kit::MvcContextController, public ui_kit::MvcMixin
{
    Q_OBJECT

public:
    static inline const QString kVerifyPath = QStringLiteral("/mobile/verify");

    using MvcContextController::MvcContextController;

    QString email;
    QString password;
    bool agreed = false;
    bool busy = false;

    void updateAgreement(bool value);
    QCoro::Task<void> signIn();

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;
};

} // namespace tavrio
