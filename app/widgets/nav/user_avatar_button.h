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
    // The picture address; empty shows the pictogram. The constructor sets it
    // from the login.
    void setAvatarUrl(const QString &url);
    const QString &avatarUrl() const { return _url; }
    // True once the downloaded picture is painted instead of the soft disc.
    bool showsImage() const;

    static inline const QString kTip = QStringLiteral("账户");
    // Signed in means a session manager that carries user information.
    static bool isSignedIn();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool _avatar = false;
    QString _url;
};

} // namespace tavrio
