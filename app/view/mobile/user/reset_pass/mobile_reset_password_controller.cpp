/*
 * Carries a password reset from the page's confirm button to the login page: one request, its
 * toasts, then the move on. The coroutine can outlive both the page and the controller while it
 * waits, so it holds each through a guarded pointer.
 */
#include "app/view/mobile/user/reset_pass/mobile_reset_password_controller.h"

#include "app/service/user/account_flows.h"
#include "app/view/mobile/user/kit/mobile_account_routes.h"

#include <QPointer>

namespace tavrio {

MobileResetPasswordController::MobileResetPasswordController(std::optional<QString> email_, QObject *parent)
    : MvcContextController(parent), email(std::move(email_))
{
}

QCoro::Task<void> MobileResetPasswordController::verify()
{
    if (busy)
        co_return;
    QPointer<MobileResetPasswordController> self(this);
    QPointer<QWidget> page(context());
    // Blank is judged after trimming: a password of three spaces leaves asks false, so
    // resetPassword() is still called but the button never turns busy for it.
    const bool asks = email && !code.trimmed().isEmpty() && !password.trimmed().isEmpty();
    if (asks) {
        busy = true;
        updateView();
    }
    const AccountOutcome outcome = co_await AccountFlows::instance().resetPassword(kMobileResetPageRules, email, code,
                                                                                   password);
    MobileAccountRoutes::showToasts(page, outcome);
    if (!self)
        co_return;
    busy = false;
    updateView();
    if (outcome.ok && MobileAccountRoutes::isShown(page))
        MobileAccountRoutes::push(kLoginPath);
}

} // namespace tavrio
