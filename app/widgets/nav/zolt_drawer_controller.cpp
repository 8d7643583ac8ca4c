#include "app/widgets/nav/zolt_drawer_controller.h"

#include "cloud_client/src/client.h"
#include "cloud_client/src/session_manager.h"
#include "cloud_client/src/user_service.h"

#include <QPointer>

namespace tavrio {

namespace {
QString &avatarBase()
{
    static QString url = QStringLiteral("https://assets.tavrio.app");
    return url;
}
} // namespace

QString ZoltDrawerController::avatarBaseUrl()
{
    return avatarBase();
}

void ZoltDrawerController::setAvatarBaseUrl(const QString &url)
{
    avatarBase() = url;
}

ZoltDrawerController::ZoltDrawerController(DesktopPageWrapper *frame) : _frame(frame) {}

QString ZoltDrawerController::userName() const
{
    if (cloudUserInfo && cloudUserInfo->nickname && !cloudUserInfo->nickname->isEmpty())
        return *cloudUserInfo->nickname;
    if (userInfo && userInfo->userName)
        return *userInfo->userName;
    return {};
}

QString ZoltDrawerController::userIcon() const
{
    if (userInfo && cloudUserInfo && cloudUserInfo->avatar && !cloudUserInfo->avatar->isEmpty() && userInfo->id)
        return avatarBaseUrl() + QStringLiteral("/user_") + QString::number(*userInfo->id) + QStringLiteral("/avatar/")
            + *cloudUserInfo->avatar;
    if (userInfo && userInfo->imageUrl)
        return *userInfo->imageUrl;
    return {};
}

void ZoltDrawerController::onInitState(QWidget *context, ui_kit::MvcViewBase *state)
{
    ui_kit::MvcController::onInitState(context, state);
    fetchUserInfo();
}

QCoro::Task<void> ZoltDrawerController::fetchUserInfo()
{
    QPointer<ZoltDrawerController> self(this);
    auto &users = cloud_client::UserServiceImpl::instance();
    auto session = users.getCurrentSessionManager();
    userInfo = session ? session->signedInUser() : std::nullopt;
    updateView();
    auto client = users.getCurrentClient();
    if (!client)
        co_return;
    try {
        auto profile = co_await client->zoltUser.getUserInfo();
        if (!self)
            co_return;
        cloudUserInfo = profile;
        updateView();
    } catch (const std::exception &) {
        // An unreachable profile leaves the login's own name and picture.
    }
}

} // namespace tavrio
