#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QAbstractButton;
class QHBoxLayout;

namespace tavrio {

class ChromeIconButton;
class DeskAppbar;
class GlobalNavButtons;
class UserAvatarButton;

struct ZoltAppBarOptions
{
    std::optional<QString> title;
    QWidget *breadcrumb = nullptr;
    std::vector<QWidget *> actions;
    bool showSidebarButton = true;
    std::optional<QString> backRoute;
    bool popOnBack = false;
    bool showNavButtons = true;
    std::function<void()> onSidebarToggle;
    bool isSidebarExpanded = true;
    std::optional<QString> sidebarTooltip;
    // The route the bar is shown on; none: the router's current path.
    std::optional<QString> path;
};

// A desktop page's title bar: sidebar toggle, history buttons, module tabs,
// back button, a drag area, the page's actions, the account button and the
// window buttons. On the account routes it keeps only back, title and actions.
class ZoltAppBar final : public QWidget
{
    Q_OBJECT

public:
    using Options = ZoltAppBarOptions;

    explicit ZoltAppBar(Options options = Options(), QWidget *parent = nullptr);
    ~ZoltAppBar() override;

    static bool isAuthPath(const QString &path);
    bool isAuthPage() const { return _authPage; }
    const QString &path() const { return _path; }

    // What the bar holds, for the frame and for tests.
    ChromeIconButton *sidebarButton() const { return _sidebar; }
    GlobalNavButtons *navButtons() const { return _nav; }
    const std::vector<QAbstractButton *> &moduleTabs() const { return _tabs; }
    ChromeIconButton *backButton() const { return _back; }
    UserAvatarButton *avatarButton() const { return _avatar; }
    const std::vector<QWidget *> &trailing() const { return _trailing; }
    DeskAppbar *strip() const { return _strip; }
    QWidget *titleLabel() const { return _titleLabel; }

    // Follows the frame's pinned view: close it or navigate.
    void refreshBackButton();

    // A width-only spacer; page actions drop it (the bar spaces its items).
    static QWidget *spacer(int width);

    static inline const QString kBackTip = QStringLiteral("返回");
    static inline const QString kClosePinnedTip = QStringLiteral("关闭置顶视图");
    static inline const QString kCollapseTip = QStringLiteral("折叠侧栏");
    static inline const QString kExpandTip = QStringLiteral("展开侧栏");

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void buildModuleTabs(std::vector<QWidget *> &items);
    void onBack();
    void onSidebar();
    void replaceAvatar();

    Options _options;
    QString _path;
    bool _authPage = false;
    ChromeIconButton *_sidebar = nullptr;
    GlobalNavButtons *_nav = nullptr;
    std::vector<QAbstractButton *> _tabs;
    ChromeIconButton *_back = nullptr;
    QWidget *_titleLabel = nullptr;
    UserAvatarButton *_avatar = nullptr;
    std::vector<QWidget *> _trailing;
    DeskAppbar *_strip = nullptr;
    int _userListener = 0;
};

} // namespace tavrio
