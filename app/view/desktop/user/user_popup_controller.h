#pragma once

#include "app/service/user/account_flows.h"

#include <qcoro/qcorotask.h>

#include <QObject>

namespace tavrio {

// The account popup's state: who is signed in, the cloud profile and whether
// the dark theme is on; it follows the theme service while it lives.
class UserPopupController final : public QObject
{
    Q_OBJECT

public:
    explicit UserPopupController(QObject *parent = nullptr);

    const AccountSnapshot &snapshot() const { return _snapshot; }
    bool isDark() const { return _dark; }
    bool isLoading() const { return _loading; }
    bool isSignedIn() const;
    QString name() const;
    QString email() const;
    QString avatarAddress() const;

    QCoro::Task<void> loadUserData();
    QCoro::Task<void> toggleDarkMode(bool dark);
    QCoro::Task<void> logout();

    static inline const QString kSignedOut = QStringLiteral("未登录");
    static inline const QString kNoNickname = QStringLiteral("未设置昵称");

Q_SIGNALS:
    void changed();

private:
    void themeChanged();

    AccountSnapshot _snapshot;
    bool _dark = false;
    bool _loading = false;
};

} // namespace tavrio
