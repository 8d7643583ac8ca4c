/*
 * Builds the application's drop-down menu as a tree of value objects and carries out the entries
 * that need more than opening a view. A press on the button runs openMenu, which asks buildMenus
 * for a fresh tree, so the sign-in and update states are read at that moment. Small helpers make
 * the entries, submenus and dividers, and an entry hides the menu before its action starts.
 * Creating a note and signing out are coroutines: they hold a QPointer to the widget and test it
 * after a wait before they navigate. One process-wide hook can replace the sign-out call.
 */
#include "app/widgets/status_bar/desktop_menu_bar.h"

#include "app/route/app_router.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/version/app_version_service.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/utils/cache_utils.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/app/view_openers.h"
#include "app/widgets/dialog/desktop_confirm_dialog.h"
#include "app/widgets/nav/chrome_icon_button.h"
#include "app/widgets/nav/user_avatar_button.h"
#include "base/error.h"
#include "cloud_client/src/user_service.h"
#include "ui_kit/popup/drop_menu_widget.h"
#include "ui_kit/popup/popup_window.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>

namespace tavrio {

namespace {

// The name is drawn as text: the Material Icons font turns a ligature such as "folder_open" into a
// single glyph. The muted colour is fixed into the pixmap here, so a later theme change shows only
// in icons made after it.
QIcon glyphIcon(const QString &name)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    QFont font(QStringLiteral("Material Icons"));
    font.setPixelSize(32);
    p.setFont(font);
    p.setPen(DesktopLayoutTokens::current().neutralMutedColor());
    p.drawText(pixmap.rect(), Qt::AlignCenter, name);
    return QIcon(pixmap);
}

ui_kit::DropMenu entry(const QString &text, const QString &icon, std::function<void(QWidget *)> action)
{
    ui_kit::DropMenu menu;
    menu.text = text;
    menu.icon = glyphIcon(icon);
    // The callback holds its own copy of the action, so it stays valid after this function
    // returns. Hiding comes first, so a dialog or page opened by the action does not start under
    // an open menu.
    menu.onTap = [action](QWidget *context) {
        ui_kit::hideDropMenu(context);
        action(context);
    };
    return menu;
}

ui_kit::DropMenu submenu(const QString &text, const QString &icon, std::vector<ui_kit::DropMenu> children)
{
    ui_kit::DropMenu menu;
    menu.text = text;
    menu.icon = glyphIcon(icon);
    menu.children = std::move(children);
    menu.childrenWidth = 220;
    return menu;
}

// Disabled, so it is no choice of its own. The row is 9 pixels high around a 1-pixel line, which
// leaves 8 pixels of space to share above and below.
ui_kit::DropMenu divider()
{
    ui_kit::DropMenu menu;
    menu.enabled = false;
    menu.itemHeight = 9;
    // A factory rather than a widget: each call makes a new line without a parent and reads the
    // line colour at that time.
    menu.child = [] {
        auto *line = new QWidget;
        line->setFixedHeight(1);
        line->setAutoFillBackground(true);
        QPalette pal = line->palette();
        pal.setColor(QPalette::Window, DesktopLayoutTokens::current().neutralLineColor());
        line->setPalette(pal);
        return line;
    };
    return menu;
}

// A menu entry with a dot in the danger colour at its end: the settings entry
// while an update is known. Presses go through to the entry it sits in.
class DottedEntry final : public QWidget
{
public:
    DottedEntry(const QString &text, const QString &icon) : _text(text), _icon(glyphIcon(icon))
    {
        setObjectName(QStringLiteral("updateDotEntry"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const auto &tokens = DesktopLayoutTokens::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QRect content = rect();
        // A 16-pixel square set about the middle: in a row 36 high, center().y() is 17, so the
        // icon covers 9 to 24.
        const QRect iconRect(content.left(), content.center().y() - 8, 16, 16);
        _icon.paint(&p, iconRect, Qt::AlignCenter);
        // QRect::right() is the last pixel inside, hence the extra 1. With the icon at 0 to 15,
        // the text starts at 24, a gap of 8.
        content.setLeft(iconRect.right() + 1 + 8);
        p.setPen(tokens.neutralTextColor());
        p.drawText(content, Qt::AlignVCenter | Qt::AlignLeft, _text);
        const int dot = 8;
        // The dot follows the measured text, not the row's right edge: text starting at 24 and 30
        // wide puts it at 60. The painter uses the widget's font, so fontMetrics() measures what
        // was drawn.
        const int x = content.left() + fontMetrics().horizontalAdvance(_text) + 6;
        p.setPen(Qt::NoPen);
        p.setBrush(tokens.errorColor());
        p.drawEllipse(QRect(x, content.center().y() - dot / 2, dot, dot));
    }

private:
    QString _text;
    QIcon _icon;
};

// Empty until a test sets it, and shared by all menu bars in the process. Returning a reference
// lets the setter and performLogout work on the same object.
std::function<QCoro::Task<bool>()> &signOutHook()
{
    static std::function<QCoro::Task<bool>()> hook;
    return hook;
}

} // namespace

DesktopMenuBar::DesktopMenuBar(QWidget *parent)
    : QWidget(parent), _button(new ChromeIconButton(QStringLiteral("menu"), 15,
                                                    DesktopLayoutTokens::current().titlebarIconButtonStyle(), this))
{
    _button->setToolTip(QStringLiteral("菜单"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(_button);
    connect(_button, &QAbstractButton::clicked, this, &DesktopMenuBar::openMenu);
    connect(&AppVersionService::instance(), &AppVersionService::hasUpdateChanged, this, [this] { update(); });
    // The user service outlives this widget and may still hold the callback, so the callback tests
    // a QPointer instead of using a bare this.
    QPointer<DesktopMenuBar> self(this);
    _userListener = cloud_client::UserServiceImpl::instance().addListener([self] {
        if (self)
            self->update();
    });
}

// The id kept from addListener is the only handle for taking the callback off the service again.
DesktopMenuBar::~DesktopMenuBar()
{
    cloud_client::UserServiceImpl::instance().removeListener(_userListener);
}

bool DesktopMenuBar::showsUpdateDot() const
{
    return AppVersionService::instance().hasUpdate();
}

// The tree is a snapshot: nothing in it follows later changes, so call this again for each
// opening. Callbacks that need this widget capture a QPointer, because the returned entries can
// outlive it; the others work from the context widget they are given.
std::vector<ui_kit::DropMenu> DesktopMenuBar::buildMenus()
{
    QPointer<DesktopMenuBar> self(this);
    std::vector<ui_kit::DropMenu> importMenus;
    importMenus.push_back(entry(QStringLiteral("导入数据"), QStringLiteral("smartphone"), [](QWidget *c) {
        // With no current space the page is opened with an empty id rather than not at all.
        NavigationHelper::navigateToDesktopImport(
            c, SpaceConfigService::instance().getCurrentSpaceId().value_or(QString()));
    }));
    importMenus.push_back(entry(QStringLiteral("导入ZIP..."), QStringLiteral("folder_zip"),
                                [](QWidget *c) { ViewOpeners::open(ViewOpeners::View::zipImport, c); }));
    importMenus.push_back(divider());
    importMenus.push_back(entry(QStringLiteral("导入Markdown到笔记"), QStringLiteral("note"),
                                [](QWidget *c) { ViewOpeners::open(ViewOpeners::View::noteMarkdownImport, c); }));
    importMenus.push_back(entry(QStringLiteral("导入Markdown到文档"), QStringLiteral("description"),
                                [](QWidget *c) { ViewOpeners::open(ViewOpeners::View::docMarkdownImport, c); }));
    importMenus.push_back(entry(QStringLiteral("导入Duvuzir仓库"), QStringLiteral("inventory_2"),
                                [](QWidget *c) { ViewOpeners::open(ViewOpeners::View::duvuzirImport, c); }));

    std::vector<ui_kit::DropMenu> file;
    file.push_back(entry(QStringLiteral("新建笔记"), QStringLiteral("note_add"), [self](QWidget *) {
        if (self)
            self->createNote();
    }));
    // The task list is not reloaded here; it reloads on its next visit.
    file.push_back(entry(QStringLiteral("新建任务"), QStringLiteral("task_alt"),
                         [](QWidget *c) { ViewOpeners::open(ViewOpeners::View::createTask, c); }));
    file.push_back(entry(QStringLiteral("新建文档仓库"), QStringLiteral("folder_open"),
                         [](QWidget *c) { ViewOpeners::open(ViewOpeners::View::createDocRepository, c); }));
    file.push_back(divider());
    file.push_back(submenu(QStringLiteral("导入"), QStringLiteral("upload_file"), std::move(importMenus)));
    file.push_back(entry(QStringLiteral("导出ZIP..."), QStringLiteral("folder_zip"),
                         [](QWidget *c) { ViewOpeners::open(ViewOpeners::View::zipExport, c); }));
    file.push_back(divider());
    // Leaves the event loop; main's orderly exit saves and closes from there.
    file.push_back(entry(QStringLiteral("退出"), QStringLiteral("power_settings_new"),
                         [](QWidget *) { QCoreApplication::quit(); }));

    std::vector<ui_kit::DropMenu> account;
    // One of two forms: signed in gives the profile, a divider and sign-out; signed out gives the
    // login entry alone.
    if (UserAvatarButton::isSignedIn()) {
        account.push_back(entry(QStringLiteral("个人信息"), QStringLiteral("person_outline"),
                                [](QWidget *c) { ViewOpeners::open(ViewOpeners::View::userInfo, c); }));
        account.push_back(divider());
        account.push_back(entry(QStringLiteral("退出登录"), QStringLiteral("logout"), [self](QWidget *) {
            if (self)
                self->confirmLogout();
        }));
    } else {
        account.push_back(entry(QStringLiteral("登录"), QStringLiteral("person_outline"),
                                [](QWidget *c) { NavigationHelper::navigateToLogin(c); }));
    }

    std::vector<ui_kit::DropMenu> menus;
    menus.push_back(submenu(QStringLiteral("文件"), QStringLiteral("folder_open"), std::move(file)));
    menus.push_back(submenu(QStringLiteral("账户"), QStringLiteral("person_outline"), std::move(account)));
    ui_kit::DropMenu settings = entry(QStringLiteral("设置"), QStringLiteral("settings"),
                                      [](QWidget *c) { ViewOpeners::open(ViewOpeners::View::settings, c); });
    // Only the look is replaced. The onTap set by entry() stays, so the dotted row still opens the
    // settings; the icon is cleared because DottedEntry paints its own.
    if (showsUpdateDot()) {
        settings.child = [] { return new DottedEntry(QStringLiteral("设置"), QStringLiteral("settings")); };
        settings.icon = {};
    }
    menus.push_back(std::move(settings));
    return menus;
}

void DesktopMenuBar::openMenu()
{
    ui_kit::DropMenuOptions options;
    options.width = 180;
    options.itemHeight = 36;
    options.alignment = ui_kit::Alignment::topLeft();
    ui_kit::showDropMenu(_button, buildMenus(), options);
}

// Starts at once when called and goes on after the service answers, by which time the widget may
// be gone.
QCoro::Task<void> DesktopMenuBar::createNote()
{
    QPointer<DesktopMenuBar> self(this);
    cloud_client::ZoltNote note;
    note.title = QStringLiteral("新建笔记");
    note.noteType = QStringLiteral("richtext");
    note.noteContent = QStringLiteral("[]");
    note.textContent = QString();
    note.previewContent = QString();
    note.createTime = base::DateTime::now();
    // Copied rather than read from the clock again, so a new note has exactly equal creation and
    // update times.
    note.updateTime = note.createTime;
    try {
        const QString space = SpaceConfigService::instance().getCurrentSpaceId().value_or(QString());
        auto created = co_await NoteServiceImpl::getInstance(space).createNote(note);
        // The detail page needs a uuid to open, so an empty result or one without a uuid leads to
        // no navigation and no message.
        if (self && created && !created->uuid.isEmpty())
            NavigationHelper::navigateToNoteDetail(self, created->uuid.toString());
    } catch (const std::exception &e) {
        Toast::show(self, QStringLiteral("创建笔记失败: ") + base::errorMessage(e));
    }
}

// Stays in force for later sign-outs until replaced. Passing an empty function brings back the
// real service call.
void DesktopMenuBar::setSignOutForTesting(std::function<QCoro::Task<bool>()> signOut)
{
    signOutHook() = std::move(signOut);
}

// The steps after the server call run whether it accepted, refused or threw, so the user ends at
// the login page in each case. The order matters: session and cache are dealt with before the
// login page opens.
QCoro::Task<bool> DesktopMenuBar::performLogout()
{
    QPointer<DesktopMenuBar> self(this);
    const auto users = [&]() -> cloud_client::UserServiceImpl & { return cloud_client::UserServiceImpl::instance(); };
    bool accepted = false;
    try {
        // An exception leaves accepted false and so counts as a refusal. The fallback awaits below
        // rather than in the handler, where C++ does not allow co_await.
        accepted = signOutHook() ? co_await signOutHook()() : co_await users().logout();
    } catch (const std::exception &e) {
        qWarning().noquote() << "[DesktopMenuBar] sign-out:" << e.what();
    }
    if (!accepted) {
        // The local session must not outlive a sign-out the server did not confirm.
        co_await users().clearCurrentLoginInfo();
        Toast::show(self, kLogoutFailed);
    }
    // The cached page controllers belong to the account that just left.
    CacheUtils::clearCache();
    // Clearing the cache above does not depend on the widget; only navigation needs it as a
    // context.
    if (self)
        NavigationHelper::navigateToLogin(self);
    // Tells whether the server accepted, not whether the user is signed out here: after false the
    // local login has been cleared as well.
    co_return accepted;
}

QCoro::Task<void> DesktopMenuBar::confirmLogout()
{
    QPointer<DesktopMenuBar> self(this);
    const auto answer = co_await DesktopConfirmDialog::show(
        this, QStringLiteral("退出登录"), QStringLiteral("确定要退出登录吗？"), QStringLiteral("确定"));
    // A dialog that closes without an answer counts as no. The widget is tested again because it
    // may have been destroyed while the question was open.
    if (self && answer.value_or(false))
        co_await self->performLogout();
}

} // namespace tavrio
