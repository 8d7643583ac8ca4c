/*
 * Builds the address of an account's avatar from the file host, the account id and the profile's
 * file name, and picks what to show when one of them is absent. It works on its arguments alone;
 * only the host comes from the deployment settings.
 */
#include "app/service/user/avatar_address.h"

#include "app/service/cloud_storage/cloud_storage_deployment.h"

namespace tavrio {

QString AvatarAddress::address(const QString &host, qint64 id, const QString &file)
{
    QString base = host;
    // Host "h" and host "h/" both give "h/user_7/avatar/a.png" for id 7.
    if (!base.endsWith(u'/'))
        base += u'/';
    return base + QStringLiteral("user_") + QString::number(id) + QStringLiteral("/avatar/") + file;
}

QString AvatarAddress::userIcon(const std::optional<cloud_client::UserInfo> &account,
                                const std::optional<cloud_client::ZoltUserInfo> &profile, const QString &host)
{
    // An empty file name is turned away here, since it would give an address ending in "/avatar/".
    if (account && profile && profile->avatar && !profile->avatar->isEmpty() && account->id)
        return address(host, *account->id, *profile->avatar);
    if (account && account->imageUrl)
        return *account->imageUrl;
    return {};
}

QString AvatarAddress::currentAvatar(const std::optional<cloud_client::UserInfo> &account,
                                     const std::optional<cloud_client::ZoltUserInfo> &profile, const QString &host)
{
    if (account && profile && profile->avatar && account->id)
        return address(host, *account->id, *profile->avatar);
    return {};
}

QString AvatarAddress::host()
{
    return CloudStorageDeployment::officialAssetHost();
}

} // namespace tavrio
