#pragma once

#include "app/widgets/nav/chrome_icon_button.h"

namespace tavrio {

// The account button at the right end of the title bar. It reads the login
// state when built; signed in with an image address it shows a round badge.
class UserAvatarButton final : public ChromeIconButton
{
    Q_OBJECT

public:
    explicit UserAvatarButton(QWidget *parent = nullptr);
    bool showsAvatar() const { return _avatar; }

    static inline const QString kTip = QStringLiteral("账户");
    // Signed in means a session manager that carries user information.
    static bool isSignedIn();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool _avatar = false;
};

} // namespace tavrio
