/*
 * Turns a mailed code into an account and repeats the request when the code did not arrive. Both
 * paths wait on the flows core, show its toasts and navigate only while the page is still on show,
 * so a late answer does not move someone who has gone elsewhere.
 */
#include "app/view/mobile/user/verify/mobile_verify_controller.h"

#include "app/route/app_router.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/user/account_flows.h"
#include "app/service/user/account_texts.h"
#include "app/view/mobile/user/kit/mobile_account_routes.h"

#include <QPointer>

namespace tavrio {

MobileVerifyController::MobileVerifyController(QString email_, QObject *parent)
    : MvcContextController(parent), email(std::move(email_))
{
}

QCoro::Task<void> MobileVerifyController::verify()
{
    QPointer<QWidget> page(context());
    // Tested before busy, so an empty code gets its toast even while a request is running.
    if (code.isEmpty()) {
        MobileAccountRoutes::showToast(page, account_texts::kEnterCode);
        co_return;
    }
    if (busy)
        co_return;
    QPointer<MobileVerifyController> self(this);
    busy = true;
    updateView();
    const AccountOutcome outcome = co_await AccountFlows::instance().validateAccount(email, code, kMobileVerifyRules);
    MobileAccountRoutes::showToasts(page, outcome);
    if (!self)
        co_return;
    busy = false;
    updateView();
    if (outcome.ok && MobileAccountRoutes::isShown(page))
        MobileAccountRoutes::push(kLoginPath);
}

QCoro::Task<void> MobileVerifyController::resendCode()
{
    QPointer<QWidget> page(context());
    const AccountOutcome outcome = co_await AccountFlows::instance().resendCode(email, kMobileResendRules);
    MobileAccountRoutes::showToasts(page, outcome);
    if (!outcome.signUpLost || !MobileAccountRoutes::isShown(page))
        co_return;
    // The password lived only in memory: the sign-up has to be filled again.
    const auto &back = GlobalRouteHistoryService::instance().backList();
    // With the sign-up page directly underneath, going back reaches it without stacking a second
    // copy. If the last back entry is anything else, or there is none, the page is pushed.
    if (!back.isEmpty() && back.last().key == kSignPath)
        Routes::webRouter().pop();
    else
        MobileAccountRoutes::push(kSignPath);
}

} // namespace tavrio
