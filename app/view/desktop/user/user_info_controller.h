#pragma once

#include "app/service/user/account_flows.h"

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace tavrio {

// The signed-in account and its cloud profile for the account page and the
// user-information dialog; owned by its view, which is also its "mounted" guard.
class UserInfoController final : public QObject
{
    Q_OBJECT

public:
    explicit UserInfoController(QWidget *view = nullptr);
    // The view whose visibility says whether results may still navigate.
    void attachView(QWidget *view) { _view = view; }

    const std::optional<cloud_client::UserInfo> &account() const { return _snapshot.account; }
    const std::optional<cloud_client::ZoltUserInfo> &profile() const { return _snapshot.profile; }
    const AccountSnapshot &snapshot() const { return _snapshot; }
    bool isLoading() const { return _loading > 0; }
    bool isMounted() const { return _view && _view->isVisible(); }

    // The profile's nickname when there is a profile with one, else the user name, else "".
    QString displayName() const;
    QString email() const;
    QString signature() const;
    QString createTime() const;
    QString userIcon() const;

    QCoro::Task<void> fetchInfo();
    QCoro::Task<void> logout();
    QCoro::Task<void> initiatePasswordChange();

Q_SIGNALS:
    void changed();

private:
    QPointer<QWidget> _view;
    AccountSnapshot _snapshot;
    int _loading = 0;
};

} // namespace tavrio
