/*
 * Keeps one snapshot of the account and answers name, email and avatar from it, asking the live
 * session first so that old data does not show after a logout. Loading, toggling and a real change
 * of brightness emit changed(), and listeners then read the values again. The load and the toggle
 * may outlive the controller, so both check a QPointer after waiting.
 */
#include "app/view/desktop/user/user_popup_controller.h"

#include "app/service/theme/theme_service_impl.h"
#include "app/service/user/avatar_address.h"
#include "cloud_client/src/session_manager.h"
#include "cloud_client/src/user_service.h"

#include <QPointer>

namespace tavrio {

namespace {

bool themeIsDark()
{
    return ThemeServiceImpl::instance().brightness().value_or(QString()) == QLatin1String("dark");
}

} // namespace

UserPopupController::UserPopupController(QObject *parent) : QObject(parent), _dark(themeIsDark())
{
    // The connection ends with this controller, so closing the popup removes the listener.
    connect(&ThemeServiceImpl::instance(), &ThemeServiceImpl::changed, this, &UserPopupController::themeChanged);
}

void UserPopupController::themeChanged()
{
    const bool dark = themeIsDark();
    // toggleDarkMode() sets _dark before it calls the service, so the signal for its own change
    // stops here and does not emit a second time.
    if (dark == _dark)
        return;
    _dark = dark;
    Q_EMIT changed();
}

bool UserPopupController::isSignedIn() const
{
    auto session = cloud_client::UserServiceImpl::instance().getCurrentSessionManager();
    return session && session->isSignedIn();
}

QString UserPopupController::name() const
{
    if (!isSignedIn())
        return kSignedOut;
    const auto &profile = _snapshot.profile;
    // An empty text counts as missing: an empty nickname with the user name "li" gives "li", and
    // without either the placeholder is shown.
    if (profile && profile->nickname && !profile->nickname->isEmpty())
        return *profile->nickname;
    const auto &account = _snapshot.account;
    if (account && account->userName && !account->userName->isEmpty())
        return *account->userName;
    return kNoNickname;
}

QString UserPopupController::email() const
{
    if (!isSignedIn() || !_snapshot.account || !_snapshot.account->email)
        return {};
    return *_snapshot.account->email;
}

QString UserPopupController::avatarAddress() const
{
    if (!isSignedIn())
        return {};
    return AvatarAddress::userIcon(_snapshot.account, _snapshot.profile, AvatarAddress::host());
}

QCoro::Task<void> UserPopupController::loadUserData()
{
    QPointer<UserPopupController> self(this);
    // Announced before the wait so that the view can show its spinner; the flag falls once the new
    // snapshot is in place.
    _loading = true;
    Q_EMIT changed();
    AccountSnapshot fresh = co_await AccountFlows::instance().loadAccount(isSignedIn());
    if (!self)
        co_return;
    _snapshot = std::move(fresh);
    _loading = false;
    Q_EMIT changed();
}

QCoro::Task<void> UserPopupController::toggleDarkMode(bool dark)
{
    QPointer<UserPopupController> self(this);
    _dark = dark;
    co_await ThemeServiceImpl::instance().setBrightness(dark ? QStringLiteral("dark") : QStringLiteral("light"));
    if (self)
        Q_EMIT changed();
}

QCoro::Task<void> UserPopupController::logout()
{
    co_await AccountFlows::instance().logout();
}

} // namespace tavrio
