#pragma once

#include <QString>

class QWidget;

namespace tavrio {

// The title bar's account popup: a modal drop panel at the account button
// with the signed-in user (or "未登录") as a card that leads to the user's
// information or to the login page, both through the page history.
class AccountPopup final
{
public:
    static void show(QWidget *anchor);

    static inline const QString kTitle = QStringLiteral("账户");
    static inline const QString kSignedOut = QStringLiteral("未登录");
    static inline const QString kSignInHint = QStringLiteral("请先登录");
    static inline const QString kNoNickname = QStringLiteral("未设置昵称");
};

} // namespace tavrio
