/*
 * Declares the page's texts, the accessors to its widgets, and the actions its taps start. The bar
 * and the scroll area last as long as the page, while the widgets inside the cards are replaced by
 * every rebuild(). Accessors to the latter should therefore be called afresh and their results not
 * stored.
 */
#pragma once

#include "app/service/user/avatar_image_source.h"
#include "app/view/mobile/user/mobile_user_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <QList>

class QScrollArea;
class QVBoxLayout;

namespace tavrio {

class MobileIconButton;
class MobilePullToRefresh;
class MobileText;
class MobileTopBar;
class MobileUserActionItem;
class MobileUserAvatar;

// The "me" page: the user card, three figures of the space, the login or the
// account's details, the entries to the other pages and the account actions.
class MobileUserPage final : public ui_kit::MvcView<MobileUserController>
{
    Q_OBJECT

public:
    // Serves as the bar's title, the page's accessible name and the title of the avatar source
    // sheet.
    static inline const QString kTitle = QStringLiteral("我的");
    static inline const QString kSettings = QStringLiteral("设置");
    static inline const QString kSignedOut = QStringLiteral("未登录");
    static inline const QString kNoNickname = QStringLiteral("未设置昵称");
    static inline const QString kSignInHint = QStringLiteral("请登录以使用完整功能");
    static inline const QString kNotes = QStringLiteral("笔记");
    static inline const QString kRepos = QStringLiteral("仓库");
    static inline const QString kSessions = QStringLiteral("会话");
    // The entry titles double as keys: entry(kLogin) compares the shown text, so the page must
    // build its entries from these same constants.
    static inline const QString kLogin = QStringLiteral("登录");
    static inline const QString kUserName = QStringLiteral("用户名");
    static inline const QString kEmail = QStringLiteral("邮箱");
    static inline const QString kCreated = QStringLiteral("注册日期");
    static inline const QString kEditProfile = QStringLiteral("编辑资料");
    static inline const QString kChangePassword = QStringLiteral("修改密码");
    static inline const QString kLogout = QStringLiteral("退出登录");
    static inline const QString kExit = QStringLiteral("退出系统");
    static inline const QString kFromGallery = QStringLiteral("从相册选择");
    static inline const QString kFromCamera = QStringLiteral("拍照");

    explicit MobileUserPage(MobileUserController *controller, QWidget *parent = nullptr);

    MobileTopBar *topBar() const { return _bar; }
    // This one and the two below change with each rebuild; lineText() can also be null.
    MobileUserAvatar *avatar() const { return _avatar; }
    MobileText *nameText() const { return _name; }
    MobileText *lineText() const { return _line; }
    QScrollArea *scrollArea() const { return _scroll; }
    // The figures as shown, in the order notes, repositories, sessions.
    QStringList figures() const;
    // The entry with this title, when it is shown.
    MobileUserActionItem *entry(const QString &title) const;
    // Labels of the account rows in shown order; empty when signed out.
    QStringList infoLabels() const;

    void showAvatarSourceDialog();
    QCoro::Task<void> pickAvatar(AvatarImageSource::Kind kind);
    void showChangePasswordDialog();
    void showLogoutConfirmDialog();
    void showExitSystemDialog();

protected:
    // Makes the frame and ends by calling rebuild(), which relies on the scroll area made here.
    void build() override;
    void rebuild() override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *userCard();
    QWidget *figuresRow();
    QWidget *card(const QList<QWidget *> &rows);
    // Records the new item in _entries as a side effect, so call it only while rebuilding.
    MobileUserActionItem *action(const QString &icon, const QString &title, std::function<void()> onTap,
                                 bool destructive = false, bool badge = false, const QString &subtitle = {});
    QCoro::Task<void> confirmLogout(QString text, QString confirm);

    MobileTopBar *_bar = nullptr;
    QScrollArea *_scroll = nullptr;
    MobilePullToRefresh *_pull = nullptr;
    QWidget *_content = nullptr;
    // From here to _entries the pointers refer to widgets of the current content. Qt's parent
    // chain owns them; they are never deleted through these members.
    MobileUserAvatar *_avatar = nullptr;
    MobileText *_name = nullptr;
    MobileText *_line = nullptr;
    QList<MobileText *> _figures;
    QList<MobileUserActionItem *> _entries;
    QStringList _infoLabels;
    // Set by the first showEvent(); only later shows reload the account.
    bool _shownOnce = false;
};

} // namespace tavrio
