#pragma once

#include "cloud_client/src/protocol/user_file_records.h"
#include "cloud_client/src/runtime/auth_records.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <optional>

namespace tavrio {

// The nickname and signature of the cloud profile, edited and saved.
class MobileEditProfileController final : public ui_kit::MvcContextController, public ui_kit::MvcMixin
{
    Q_OBJECT

public:
    using MvcContextController::MvcContextController;

    std::optional<cloud_client::UserInfo> account;
    std::optional<cloud_client::ZoltUserInfo> profile;
    QString nickname;
    QString signature;
    std::optional<QString> nicknameError;
    std::optional<QString> signatureError;

    static std::optional<QString> validateNickname(const QString &text);
    static std::optional<QString> validateBio(const QString &text);

    QCoro::Task<void> fetchUserInfo();
    // False when a field is refused or the server did not store the profile:
    // the page then stays open with what was typed.
    QCoro::Task<bool> saveUserInfo();

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;

Q_SIGNALS:
    // The fields were filled from the server, not typed.
    void fieldsLoaded();

private:
    bool validate();
};

} // namespace tavrio
