#pragma once

#include "cloud_client/src/protocol/user_file_records.h"
#include "cloud_client/src/runtime/auth_records.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QPointer>
#include <QString>

#include <optional>

namespace tavrio {

class AIDeviceClient;

// The "me" page: the signed-in account and its cloud profile, three figures
// of the current space, the avatar upload and the logout.
class MobileUserController final : public ui_kit::MvcContextController, public ui_kit::MvcMixin
{
    Q_OBJECT

public:
    static inline const QString kLoginPath = QStringLiteral("/mobile/login");
    // Enough for any space's repositories: the figure counts them all.
    static constexpr int kRepositoryLimit = 1000000;

    using MvcContextController::MvcContextController;

    std::optional<cloud_client::UserInfo> account;
    std::optional<cloud_client::ZoltUserInfo> profile;
    std::optional<QString> noteCount;
    std::optional<QString> docCount;
    std::optional<QString> sessionCount;

    // Read afresh on every call: a login or logout elsewhere shows on the next redraw.
    bool isLoggedIn() const;
    bool isLocalModeNotLoggedIn() const;
    std::optional<QString> userIcon() const;
    // The profile's nickname, else the account's user name; none when neither is there.
    std::optional<QString> displayName() const;
    QString email() const;
    QString signature() const;
    std::optional<QString> createTime() const;

    QCoro::Task<void> refresh();
    QCoro::Task<void> handleLogout();
    QCoro::Task<bool> updateAvatar(QByteArray png);

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;

private:
    QCoro::Task<void> fetchStats();
    void fillMissingFigures();
    // The figures follow every write of the kinds they count, at once.
    void followChanges();
    void followDeviceClient();
    void startFetchStats();

    // A newer figures load makes an older one's answers stale.
    quint64 _statsRun = 0;
    QPointer<AIDeviceClient> _followedClient;
};

} // namespace tavrio
