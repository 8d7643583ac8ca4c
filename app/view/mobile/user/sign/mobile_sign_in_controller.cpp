/*
 * Checks the sign-up form, requests the account and hands the address on to the verification page.
 * Checks run in a fixed order, agreement, e-mail, password, and the first that fails shows its
 * toast and ends the call before busy is raised.
 */
#include "app/view/mobile/user/sign/mobile_sign_in_controller.h"

#include "app/service/user/account_flows.h"
#include "app/service/user/account_texts.h"
#include "app/view/mobile/user/kit/mobile_account_routes.h"

#include <QPointer>

namespace tavrio {

void MobileSignInController::updateAgreement(bool value)
{
    agreed = value;
    updateView();
}

QCoro::Task<void> MobileSignInController::signIn()
{
    if (busy)
        co_return;
    QPointer<QWidget> page(context());
    if (!agreed) {
        MobileAccountRoutes::showToast(page, account_texts::kAgreeFirst);
        co_return;
    }
    if (email.isEmpty()) {
        MobileAccountRoutes::showToast(page, account_texts::kEnterEmail);
        co_return;
    }
    if (password.isEmpty()) {
        MobileAccountRoutes::showToast(page, account_texts::kEnterPassword);
        co_return;
    }
    QPointer<MobileSignInController> self(this);
    busy = true;
    updateView();
    // The field stays bound to the controller during the wait, so email may change. This copy
    // makes the verification page get the address the request was made for.
    const QString typed = email;
    const AccountOutcome outcome = co_await AccountFlows::instance().requestAccount(typed, password);
    MobileAccountRoutes::showToasts(page, outcome);
    if (!self)
        co_return;
    busy = false;
    updateView();
    if (outcome.ok && MobileAccountRoutes::isShown(page))
        MobileAccountRoutes::push(kVerifyPath, {{QStringLiteral("email"), typed}});
}

void MobileSignInController::onInit(QWidget *, ui_kit::MvcViewBase *) {}

void MobileSignInController::onReplace(QWidget *, ui_kit::MvcController *old)
{
    // Carries the typed form over to the new controller. The cast gives null for a null or
    // differently typed predecessor, and the defaults then stay.
    if (auto *previous = qobject_cast<MobileSignInController *>(old)) {
        email = previous->email;
        password = previous->password;
        agreed = previous->agreed;
        busy = previous->busy;
    }
}

} // namespace tavrio
