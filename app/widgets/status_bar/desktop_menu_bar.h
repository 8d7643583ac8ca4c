#pragma once

#include "ui_kit/popup/drop_menu.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <vector>

namespace tavrio {

class ChromeIconButton;

// The application menu at the left end of the status bar: file, account and
// settings, the settings entry dotted while an update is known.
class DesktopMenuBar final : public QWidget
{
    Q_OBJECT

public:
    explicit DesktopMenuBar(QWidget *parent = nullptr);
    ~DesktopMenuBar() override;

    ChromeIconButton *button() const { return _button; }
    bool showsUpdateDot() const;

    // The menu as it stands now: signed in or not, update or not.
    std::vector<ui_kit::DropMenu> buildMenus();
    void openMenu();

    // The entries' work, callable without the menu.
    QCoro::Task<void> createNote();
    // Signs out; the local session is cleared whatever the server says, and
    // the user is told when the server could not be reached.
    QCoro::Task<bool> performLogout();
    QCoro::Task<void> confirmLogout();

    // Tests stand in for the server's answer to the sign-out.
    static void setSignOutForTesting(std::function<QCoro::Task<bool>()> signOut);

    static inline const QString kLogoutFailed = QStringLiteral("服务器未确认退出，本机登录信息已清除");

private:
    ChromeIconButton *_button;
    int _userListener = 0;
};

} // namespace tavrio
