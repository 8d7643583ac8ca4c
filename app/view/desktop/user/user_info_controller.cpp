/*
 * Holds the snapshot of account and profile for its view and runs the requests that change it. The
 * getters turn missing parts into empty strings, fetchInfo() replaces the snapshot and emits
 * changed(), and the other coroutines navigate only while the view is visible.
 */
#include "app/view/desktop/user/user_info_controller.h"

#include "app/service/user/avatar_address.h"
#include "app/utils/zolt_date_utils.h"
#include "app/view/desktop/user/account_page_support.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"

#include <QDateTime>

namespace tavrio {

UserInfoController::UserInfoController(QWidget *view) : QObject(view), _view(view) {}


// The first value present wins, even if it is an empty string: a nickname of "" is returned
// without looking at the user name.
QString UserInfoController::displayName() const
{
    if (profile() && profile()->nickname)
        return *profile()->nickname;
    if (account() && account()->userName)
        return *account()->userName;
    return {};
}

QString UserInfoController::email() const
{
    return account() && account()->email ? *account()->email : QString();
}

QString UserInfoController::signature() const
{
    return profile() && profile()->signature ? *profile()->signature : QString();
}

QString UserInfoController::createTime() const
{
    if (!account() || !account()->created)
        return {};
    // The stored value is in milliseconds since the epoch, and QDateTime turns it into local time
    // for display.
    return ZoltDateUtils::getDateTimeString(QDateTime::fromMSecsSinceEpoch(account()->created->ms()));
}

QString UserInfoController::userIcon() const
{
    return AvatarAddress::userIcon(account(), profile(), AvatarAddress::host());
}

QCoro::Task<void> UserInfoController::fetchInfo()
{
    QPointer<UserInfoController> self(this);
    // A counter rather than a flag, because reads can overlap: with two running it is 2, and after
    // the first answer 1, so isLoading() stays true until both are done.
    ++_loading;
    // Emitted before the await so that listeners can show the loading state.
    Q_EMIT changed();
    const AccountSnapshot fresh = co_await AccountFlows::instance().loadAccount();
    if (!self)
        co_return;
    --_loading;
    // Overlapping reads: the last one to answer wins. Without a client, or
    // when the read failed, the profile keeps what it was.
    _snapshot.account = fresh.account;
    if (fresh.profileRead)
        _snapshot.profile = fresh.profile;
    // Comes after the counter and the snapshot are updated, since slots connected directly read
    // both during this call.
    Q_EMIT changed();
}

QCoro::Task<void> UserInfoController::logout()
{
    QPointer<UserInfoController> self(this);
    ++_loading;
    co_await AccountFlows::instance().logout();
    if (!self)
        co_return;
    --_loading;
    // A view that was hidden or destroyed during the logout gets no navigation; isMounted() also
    // covers the null pointer.
    if (isMounted())
        GlobalRouteHistoryService::instance().push(_view, NavigationHelper::createPageItem(QStringLiteral("/login")));
}

QCoro::Task<void> UserInfoController::initiatePasswordChange()
{
    QPointer<UserInfoController> self(this);
    // Copied before the await, so the reset page receives the same address that the request used
    // even if a read replaces the account meanwhile.
    const QString address = email();
    const AccountOutcome outcome = co_await AccountFlows::instance().startPasswordReset(kPasswordChangeRules, address);
    if (!self)
        co_return;
    showAccountToasts(_view, outcome);
    if (outcome.ok && isMounted())
        goToAccountRoute(QStringLiteral("/resetPassword"), {{QStringLiteral("email"), address}});
}

} // namespace tavrio
