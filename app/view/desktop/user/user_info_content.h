#pragma once

#include <qcoro/qcorotask.h>

#include <QWidget>

class QScrollArea;

namespace tavrio {

class UserInfoController;

// The body of the "用户信息" dialog: profile, account facts, the password
// change and the logout; wide above 900 pixels, one column otherwise.
class UserInfoContent final : public QWidget
{
    Q_OBJECT

public:
    explicit UserInfoContent(UserInfoController *controller, QWidget *parent = nullptr);

    static constexpr int kWideAbove = 900;
    bool isWide() const { return _wide; }
    UserInfoController *controller() const { return _controller; }

    QCoro::Task<void> editProfile();
    QCoro::Task<void> changeAvatar();
    QCoro::Task<void> changePassword();
    QCoro::Task<void> confirmLogout();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    QWidget *avatar(int diameter);
    QWidget *infoCard(int labelWidth);
    QWidget *actionsCard();

    UserInfoController *_controller;
    QScrollArea *_scroll;
    bool _wide = false;
};

} // namespace tavrio
