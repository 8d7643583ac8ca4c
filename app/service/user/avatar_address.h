#pragma once

#include "cloud_client/src/protocol/user_file_records.h"
#include "cloud_client/src/runtime/auth_records.h"

#include <QString>

#include <optional>

namespace tavrio {

// Where an account's picture is fetched from: the file host, "user_<id>/avatar/"
// and the profile's file name.
class AvatarAddress final
{
public:
    // The account views: that address when the profile names a picture and the
    // account id is known, else the account's own image address, else "".
    static QString userIcon(const std::optional<cloud_client::UserInfo> &account,
                            const std::optional<cloud_client::ZoltUserInfo> &profile, const QString &host);
    // The avatar dialog: that address whenever both the file name and the id
    // are set (an empty name included), else "" with no fallback.
    static QString currentAvatar(const std::optional<cloud_client::UserInfo> &account,
                                 const std::optional<cloud_client::ZoltUserInfo> &profile, const QString &host);
    // The file host of the running program.
    static QString host();

private:
    static QString address(const QString &host, qint64 id, const QString &file);
};

} // namespace tavrio
