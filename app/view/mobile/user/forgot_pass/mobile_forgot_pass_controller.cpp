/*
 * Runs one password-reset request at a time and moves on to the reset page once the request
 * succeeds and the page is still visible.
 */
#include "app/view/mobile/user/forgot_pass/mobile_forgot_pass_controller.h"

#include "app/service/user/account_flows.h"
#include "app/view/mobile/user/kit/mobile_account_routes.h"

#include <QPointer>

namespace tavrio {

QCoro::Task<void> MobileForgotPassController::initiatePasswordReset()
{
    if (busy)
        co_return;
    // The controller and the page can each be destroyed while the coroutine is suspended, so both
    // are watched from before the co_await.
    QPointer<MobileForgotPassController> self(this);
    QPointer<QWidget> page(context());
    // The copy fixes the address: edits made during the wait change email but not what the reset
    // page receives.
    const QString typed = email;
    const bool asks = !typed.trimmed().isEmpty();
    if (asks) {
        busy = true;
        updateView();
    }
    const AccountOutcome outcome = co_await AccountFlows::instance().startPasswordReset(kMobileForgotPasswordRules,
                                                                                        typed);
    MobileAccountRoutes::showToasts(page, outcome);
    if (!self)
        co_return;
    busy = false;
    updateView();
    if (outcome.ok && MobileAccountRoutes::isShown(page))
        MobileAccountRoutes::push(kResetPath, {{QStringLiteral("email"), typed}});
}

} // namespace tavrio
