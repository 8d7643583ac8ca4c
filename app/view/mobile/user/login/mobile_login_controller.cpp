/*
 * Holds the login form's state and runs the sign-in. login hands the typed values to the account
 * flow, shows its messages and then leaves the page in one of two ways, depending on createSpace.
 * Another controller's state can be taken over through onReplace.
 */
#include "app/view/mobile/user/login/mobile_login_controller.h"

#include "app/service/user/account_flows.h"
#include "app/view/mobile/user/kit/mobile_account_routes.h"

#include <QPointer>

namespace tavrio {

MobileLoginController::MobileLoginController(bool createSpace_, QObject *parent)
    : MvcContextController(parent), createSpace(createSpace_)
{
}

void MobileLoginController::updateAgreement(bool value)
{
    agreed = value;
    updateView();
}

QCoro::Task<void> MobileLoginController::login()
{
    if (busy)
        co_return;
    QPointer<MobileLoginController> self(this);
    // The checks before any request run in the flows core; busy only once they passed.
    const bool checksPass = agreed && !email.trimmed().isEmpty() && !password.isEmpty();
    if (checksPass) {
        busy = true;
        updateView();
    }
    QPointer<QWidget> page(context());
    // Called even when the checks above fail, because the flow supplies the messages to show.
    const AccountOutcome outcome = co_await AccountFlows::instance().signIn(kMobileLoginRules, email, password, agreed);
    MobileAccountRoutes::showToasts(page, outcome);
    // Toasts come before this test since they need just the page pointer; members may be touched
    // only after it.
    if (!self)
        co_return;
    busy = false;
    updateView();
    if (!outcome.ok || !MobileAccountRoutes::isShown(page))
        co_return;
    // An opener waiting below gets its page back; otherwise home replaces the history, so back
    // does not return to the login form.
    if (createSpace)
        MobileAccountRoutes::closeIfShown(kPath);
    else
        MobileAccountRoutes::replaceStack(kHome);
}

void MobileLoginController::onInit(QWidget *, ui_kit::MvcViewBase *) {}

void MobileLoginController::onReplace(QWidget *, ui_kit::MvcController *old)
{
    // The cast gives null for no controller or one of another class, and the values from
    // construction then stay.
    if (auto *previous = qobject_cast<MobileLoginController *>(old)) {
        email = previous->email;
        password = previous->password;
        busy = previous->busy;
        agreed = previous->agreed;
        createSpace = previous->createSpace;
    }
}

} // namespace tavrio
