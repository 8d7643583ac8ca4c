/*
 * Holds the edited nickname and signature between the page and the account service. The fields
 * start from what is known locally, are replaced once the server's profile is read, and then
 * follow the page's typing. Saving validates them, sends trimmed copies and, on success, brings
 * the local records up to date without another fetch.
 */
#include "app/view/mobile/user/edit_profile/mobile_edit_profile_controller.h"

#include "app/service/user/account_field_rules.h"
#include "app/service/user/account_flows.h"
#include "app/view/mobile/user/kit/mobile_account_routes.h"
#include "cloud_client/src/session_manager.h"
#include "cloud_client/src/user_service.h"

#include <QPointer>

namespace tavrio {

std::optional<QString> MobileEditProfileController::validateNickname(const QString &text)
{
    return AccountFieldRules::validateNickname(text);
}

std::optional<QString> MobileEditProfileController::validateBio(const QString &text)
{
    return AccountFieldRules::validateBio(text);
}

void MobileEditProfileController::onInit(QWidget *, ui_kit::MvcViewBase *)
{
    // The session's account gives the page a name to show before the server answers. The task
    // started below runs on by itself; its result arrives through fieldsLoaded and updateView.
    if (auto session = cloud_client::UserServiceImpl::instance().getCurrentSessionManager())
        account = session->signedInUser();
    if (profile && profile->nickname)
        nickname = *profile->nickname;
    else if (account && account->userName)
        nickname = *account->userName;
    else
        nickname.clear();
    signature = profile && profile->signature ? *profile->signature : QString();
    fetchUserInfo();
}

// Carries the records and the typed text over to the new controller, so that replacing it does not
// lose an edit.
void MobileEditProfileController::onReplace(QWidget *, ui_kit::MvcController *old)
{
    if (auto *previous = qobject_cast<MobileEditProfileController *>(old)) {
        account = previous->account;
        profile = previous->profile;
        nickname = previous->nickname;
        signature = previous->signature;
    }
}

QCoro::Task<void> MobileEditProfileController::fetchUserInfo()
{
    QPointer<MobileEditProfileController> self(this);
    const AccountSnapshot snapshot = co_await AccountFlows::instance().loadAccount(true);
    // The controller may be destroyed during the wait, so no member may be touched before this
    // check.
    if (!self)
        co_return;
    account = snapshot.account;
    // When the profile could not be read, the fields keep their present text. Once it is read, a
    // missing nickname gives an empty field, not the account's name.
    if (snapshot.profileRead) {
        profile = snapshot.profile;
        nickname = profile && profile->nickname ? *profile->nickname : QString();
        signature = profile && profile->signature ? *profile->signature : QString();
        Q_EMIT fieldsLoaded();
    }
    updateView();
}

bool MobileEditProfileController::validate()
{
    // Both checks run before the result is formed, so both errors can show at once, and a field
    // that now passes loses its old error.
    nicknameError = validateNickname(nickname);
    signatureError = validateBio(signature);
    updateView();
    return !nicknameError && !signatureError;
}

QCoro::Task<bool> MobileEditProfileController::saveUserInfo()
{
    // A second call during a running save ends here, before validation.
    if (isLoading() || !validate())
        co_return false;
    QPointer<MobileEditProfileController> self(this);
    QPointer<QWidget> page(context());
    const QString name = nickname.trimmed();
    const QString bio = signature.trimmed();
    // The save works on this copy and on trimmed text, so typing in the meantime does not change
    // what is sent.
    const AccountSnapshot current{account, profile, profile.has_value()};
    const auto saved = co_await loading<bool>([current, name, bio, page]() -> QCoro::Task<bool> {
        const AccountOutcome outcome = co_await AccountFlows::instance().updateProfile(current, name, bio);
        MobileAccountRoutes::showToasts(page, outcome);
        co_return outcome.ok;
    });
    // No result from loading counts as a failed save.
    const bool ok = saved.value_or(false);
    if (!self || !ok)
        co_return ok;
    if (account)
        account->userName = name;
    // Starting from the held profile keeps its other fields. Without one, a new record takes its
    // user id from the account.
    cloud_client::ZoltUserInfo sent = profile.value_or(cloud_client::ZoltUserInfo{});
    if (!profile && account)
        sent.userId = account->id;
    sent.nickname = name;
    sent.signature = bio;
    profile = sent;
    co_return true;
}

} // namespace tavrio
