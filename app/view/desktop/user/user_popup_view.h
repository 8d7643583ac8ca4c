#pragma once

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QWidget>

namespace tavrio {

class UserPopupController;

// The title bar avatar's popup: the account card, the theme switch, the user
// information, the space management and the logout.
class UserPopupView final : public QWidget
{
    Q_OBJECT

public:
    UserPopupView(QWidget *context, QWidget *parent = nullptr);

    UserPopupController *controller() const { return _controller; }

    // A modal drop panel aligned to the top right of the avatar button.
    static void show(QWidget *anchor);

    static inline const QString kTitle = QStringLiteral("账户");
    static inline const QString kLight = QStringLiteral("浅色模式");
    static inline const QString kDark = QStringLiteral("深色模式");
    static inline const QString kUserInfo = QStringLiteral("用户信息");
    static inline const QString kSpaces = QStringLiteral("空间管理");
    static inline const QString kLogout = QStringLiteral("退出登录");

private:
    void rebuild();
    void closePopup();
    QCoro::Task<void> confirmLogout();

    UserPopupController *_controller;
    QPointer<QWidget> _context;
    QWidget *_body = nullptr;
};

} // namespace tavrio
