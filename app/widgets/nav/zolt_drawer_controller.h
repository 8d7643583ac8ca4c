#pragma once

#include "cloud_client/src/protocol/user_file_records.h"
#include "cloud_client/src/runtime/auth_records.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <optional>

namespace tavrio {

class DesktopPageWrapper;

// The user drawer's state: the signed-in user and the cloud profile.
class ZoltDrawerController final : public ui_kit::MvcController
{
    Q_OBJECT

public:
    explicit ZoltDrawerController(DesktopPageWrapper *frame);

    std::optional<cloud_client::UserInfo> userInfo;
    std::optional<cloud_client::ZoltUserInfo> cloudUserInfo;

    QString userName() const;
    QString userIcon() const;
    bool hasAvatar() const { return !userIcon().isEmpty(); }
    bool isSignedIn() const { return userInfo.has_value(); }
    DesktopPageWrapper *frame() const { return _frame; }

    void onInitState(QWidget *context, ui_kit::MvcViewBase *state) override;
    QCoro::Task<void> fetchUserInfo();

    // The avatar host; the path after it is fixed by the server.
    static QString avatarBaseUrl();
    static void setAvatarBaseUrl(const QString &url);

private:
    DesktopPageWrapper *_frame;
};

} // namespace tavrio
