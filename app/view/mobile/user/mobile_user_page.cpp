/*
 * Builds the page from the controller's state. build() makes the lasting frame: the top bar, the
 * scroll area and the pull gesture. rebuild() then creates every card anew and swaps the result
 * into the scroll area, so cards are never edited in place and pointers to them hold only until
 * the next rebuild. Taps push a route or open a sheet or dialog; the avatar and logout flows run
 * as coroutines that test whether the page still exists after each wait.
 */
#include "app/view/mobile/user/mobile_user_page.h"

#include "app/route/app_router.h"
#include "app/service/user/account_texts.h"
#include "app/service/version/app_version_service.h"
#include "app/view/desktop/user/avatar_crop_dialog.h"
#include "app/view/desktop/user/desktop_avatar_image_source.h"
#include "app/view/mobile/theme/mobile_theme_sheet.h"
#include "app/view/mobile/theme/mobile_theme_summary.h"
#include "app/view/mobile/user/kit/mobile_account_routes.h"
#include "app/view/mobile/user/kit/mobile_glyph.h"
#include "app/view/mobile/user/mobile_change_password_dialog.h"
#include "app/view/mobile/user/mobile_user_action_item.h"
#include "app/view/mobile/user/mobile_user_avatar.h"
#include "app/view/mobile/user/mobile_user_confirm_dialog.h"
#include "app/view/mobile/user/mobile_user_info_item.h"
#include "app/view/mobile/widgets/mobile_action_sheet.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_pull_to_refresh.h"
#include "app/view/mobile/widgets/mobile_surface_card.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/view/mobile/widgets/mobile_top_bar.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/container/background_container.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "base/error.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tavrio {

namespace {

// A one-pixel line between the rows of a card.
class RowDivider final : public QWidget
{
public:
    RowDivider() { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The line starts 14 pixels in, level with the content of the info rows: in a row 300 wide
        // it covers x = 14 to 299. The colour is read at paint time, so a repaint picks up a new
        // theme.
        QPainter(this).fillRect(rect().adjusted(14, 0, 0, 0), MobileKitStyle::current().outlineVariant);
    }
};

} // namespace

MobileUserPage::MobileUserPage(MobileUserController *controller, QWidget *parent) : MvcView(controller, {}, parent)
{
    setObjectName(QStringLiteral("mobileUserPage"));
    setAccessibleName(kTitle);
    // Called here and not in the base constructor, where virtual calls would not yet reach this
    // class's build() and rebuild().
    initialize();
}

void MobileUserPage::build()
{
    auto *settings = new MobileIconButton(QStringLiteral("settings"), kSettings);
    connect(settings, &QAbstractButton::clicked, this,
            [] { MobileAccountRoutes::push(QStringLiteral("/mobile/settings")); });
    auto *lead = new MobileGlyph(QStringLiteral("person"), 24, &MobileKitStyle::onSurface, 40);
    _bar = new MobileTopBar({kTitle, {}, 17, {}, {settings}, lead, false});

    _scroll = new QScrollArea;
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A phone shows no scroll bar beside its lists; the content still scrolls.
    _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Left unfilled so that the BackgroundContainer behind shows through.
    _scroll->viewport()->setAutoFillBackground(false);
    // The gesture's callback may run when the controller is gone; it then finishes without loading
    // anything.
    QPointer<MobileUserController> c(controller());
    _pull = new MobilePullToRefresh(_scroll, [c]() -> QCoro::Task<void> {
        if (c)
            co_await c->refresh();
    });

    auto *frame = new QWidget;
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_bar);
    column->addWidget(_scroll, 1);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new BackgroundContainer(frame));
    // Needs _scroll, so it comes after the frame is made.
    rebuild();
}

void MobileUserPage::showEvent(QShowEvent *event)
{
    MvcView::showEvent(event);
    // Coming back to the page (another tab, a page closed over it) reads the account again.
    if (_shownOnce)
        controller()->refresh();
    // The first show loads nothing here, as the controller starts a refresh in onInit() and
    // onReplace(). On later shows the returned task is dropped, which does not stop it: a QCoro
    // task starts at once and runs on by itself.
    _shownOnce = true;
}

QStringList MobileUserPage::figures() const
{
    QStringList shown;
    // Reads the labels and not the controller, so the result is what the user sees, even if newer
    // values await a redraw.
    for (MobileText *figure : _figures)
        shown << figure->text();
    return shown;
}

// Finds only entries of the latest rebuild, so one hidden by the login state gives nullptr. Do not
// keep the pointer: the next rebuild discards the item.
MobileUserActionItem *MobileUserPage::entry(const QString &title) const
{
    for (MobileUserActionItem *item : _entries) {
        if (item->text() == title)
            return item;
    }
    return nullptr;
}

QStringList MobileUserPage::infoLabels() const
{
    return _infoLabels;
}

// Creates an entry and records it in _entries for entry(). The item has no parent until card()
// puts it in a layout, so every result must be passed on to a card.
MobileUserActionItem *MobileUserPage::action(const QString &icon, const QString &title, std::function<void()> onTap,
                                             bool destructive, bool badge, const QString &subtitle)
{
    auto *item = new MobileUserActionItem({icon, title, destructive, badge, subtitle});
    // With the page as context, the connection ends when the page is destroyed, so callbacks that
    // capture this are not called after that.
    connect(item, &QAbstractButton::clicked, this, std::move(onTap));
    _entries << item;
    return item;
}

// Takes over the rows: adding them to the layout makes them children of the box.
QWidget *MobileUserPage::card(const QList<QWidget *> &rows)
{
    auto *box = new QWidget;
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    for (int i = 0; i < rows.size(); ++i) {
        // Lines go between rows only: three rows get two, a single row none.
        if (i > 0)
            v->addWidget(new RowDivider);
        v->addWidget(rows[i]);
    }
    MobileSurfaceCard::Options options;
    options.padding = QMargins(0, 4, 0, 4);
    return new MobileSurfaceCard(box, options);
}

QWidget *MobileUserPage::userCard()
{
    MobileUserController *c = controller();
    const bool signedIn = c->isLoggedIn();
    const std::optional<QString> name = c->displayName();
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    _avatar = new MobileUserAvatar;
    // The fallback shown for a missing picture: "Mia" gives "M", no name or an empty one gives
    // "?".
    const QString letter = name && !name->isEmpty() ? name->left(1) : QStringLiteral("?");
    // Signed out, the picture is left empty even if the controller still holds an account.
    _avatar->setContent(signedIn ? c->userIcon().value_or(QString()) : QString(), letter);
    // A disabled button emits no clicked, so the source sheet opens from here only when signed in.
    _avatar->setEnabled(signedIn);
    connect(_avatar, &QAbstractButton::clicked, this, &MobileUserPage::showAvatarSourceDialog);
    row->addWidget(_avatar, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addStretch(1);
    // A signed-in user without a name sees kNoNickname; when signed out the name is ignored, even
    // if one is still held.
    const QString shownName = signedIn ? (name ? *name : kNoNickname) : kSignedOut;
    _name = new MobileText(shownName, MobileKitStyle::font(20, QFont::DemiBold), &MobileKitStyle::onSurface, 1);
    texts->addWidget(_name);
    // The former label belongs to the discarded content. It stays null for a signed-in user
    // without a signature, so callers of lineText() must expect that.
    _line = nullptr;
    if (signedIn && !c->signature().isEmpty())
        _line = new MobileText(c->signature(), MobileKitStyle::font(13), MobileRole(&MobileKitStyle::onSurface, 0.6),
                               2);
    else if (!signedIn)
        _line = new MobileText(kSignInHint, MobileKitStyle::font(14), MobileRole(&MobileKitStyle::onSurface, 0.6), 1);
    if (_line)
        texts->addWidget(_line);
    texts->addStretch(1);
    row->addLayout(texts, 1);
    MobileSurfaceCard::Options options;
    options.padding = QMargins(16, 16, 16, 16);
    options.accessibleName = shownName;
    return new MobileSurfaceCard(box, options);
}

QWidget *MobileUserPage::figuresRow()
{
    MobileUserController *c = controller();
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    _figures.clear();
    // The order here is the order that figures() promises. Pointers are used so the optionals are
    // not copied.
    const std::pair<const std::optional<QString> *, QString> tiles[] = {
        {&c->noteCount, kNotes}, {&c->docCount, kRepos}, {&c->sessionCount, kSessions}};
    for (const auto &[value, label] : tiles) {
        auto *tile = new QWidget;
        tile->setMinimumHeight(60);
        auto *v = new QVBoxLayout(tile);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(2);
        // A figure not loaded yet shows as "0", the same as a true zero.
        auto *figure = new MobileText(value->value_or(QStringLiteral("0")), MobileKitStyle::font(18, QFont::DemiBold),
                                      &MobileKitStyle::onSurface, 1);
        figure->setAlignment(Qt::AlignHCenter);
        auto *caption = new MobileText(label, MobileKitStyle::font(11, QFont::DemiBold),
                                       MobileRole(&MobileKitStyle::onSurface, 0.6), 1);
        caption->setAlignment(Qt::AlignHCenter);
        v->addStretch(1);
        v->addWidget(figure);
        v->addWidget(caption);
        v->addStretch(1);
        MobileSurfaceCard::Options options;
        options.padding = QMargins(8, 8, 8, 8);
        options.accessibleName = label;
        auto *card = new MobileSurfaceCard(tile, options);
        card->setAccessibleDescription(figure->text());
        // Equal stretch makes the three tiles share the width evenly.
        row->addWidget(card, 1);
        _figures << figure;
    }
    return box;
}

void MobileUserPage::rebuild()
{
    MobileUserController *c = controller();
    const bool signedIn = c->isLoggedIn();
    // Cleared before any card is made, because action() and the rows below append to these lists;
    // otherwise entry() could return an item of the old content.
    _entries.clear();
    _infoLabels.clear();
    QPointer<MobileUserPage> self(this);
    // The callback keeps the bare pointer and reads it at the tap, long after rebuild() has
    // returned. Pass string literals only; the text of a temporary string would be gone by then.
    const auto push = [](const char *route) {
        return [route] { MobileAccountRoutes::push(QString::fromLatin1(route)); };
    };

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(12, 10, 12, 24);
    column->setSpacing(14);
    column->addWidget(userCard());
    column->addWidget(figuresRow());
    if (!signedIn)
        column->addWidget(card({action(QStringLiteral("login"), kLogin, push("/mobile/login"))}));
    if (signedIn) {
        QList<QWidget *> rows;
        for (const auto &[icon, label, value] :
             {std::tuple{QStringLiteral("badge"), kUserName, c->displayName().value_or(QString())},
              std::tuple{QStringLiteral("email"), kEmail, c->email()}}) {
            rows << new MobileUserInfoItem(icon, label, value);
            _infoLabels << label;
        }
        // The date row is left out when there is no date, while the name and email rows stay with
        // an empty value.
        if (const auto created = c->createTime()) {
            rows << new MobileUserInfoItem(QStringLiteral("calendar_today"), kCreated, *created);
            _infoLabels << kCreated;
        }
        column->addWidget(card(rows));
    }
    // Shown whether signed in or not. The theme summary and the update badge are read now, so a
    // change to either appears with the next rebuild; the controller asks for a redraw when the
    // theme changes.
    column->addWidget(card({
        action(QStringLiteral("groups"), QStringLiteral("AI团队"), push("/mobile/ai-team")),
        action(
            QStringLiteral("palette"), QStringLiteral("配色主题"),
            [self] {
        if (self)
            showMobileThemeSheet(self);
            },
            false, false, mobileThemeSummary()),
        action(QStringLiteral("workspaces"), QStringLiteral("工作空间"), push("/mobile/space/list")),
        action(QStringLiteral("sync"), QStringLiteral("同步队列"), push("/mobile/sync/list")),
        action(QStringLiteral("wifi"), QStringLiteral("局域网"), push("/mobile/lan")),
        action(QStringLiteral("settings"), QStringLiteral("设置"), push("/mobile/settings")),
        action(QStringLiteral("info"), QStringLiteral("关于"), push("/mobile/about"), false,
               AppVersionService::instance().hasUpdate()),
    }));
    if (signedIn) {
        column->addWidget(card({
            action(QStringLiteral("edit"), kEditProfile, push("/mobile/user/editProfile")),
            action(QStringLiteral("lock"), kChangePassword, [this] { showChangePasswordDialog(); }),
            action(
                QStringLiteral("logout"), kLogout, [this] { showLogoutConfirmDialog(); }, true),
        }));
    }
    // Local use without an account has no logout entry, so it gets this one, which ends in the
    // same handleLogout().
    if (c->isLocalModeNotLoggedIn())
        column->addWidget(card({action(
            QStringLiteral("exit_to_app"), kExit, [this] { showExitSystemDialog(); }, true)}));
    column->addStretch(1);

    // Read before the content is taken out and put back at the end, so a redraw does not throw the
    // user to the top. The scroll bar limits the value to its range: 300 becomes 200 if the new
    // content scrolls only that far.
    const int scrolled = _scroll->verticalScrollBar() ? _scroll->verticalScrollBar()->value() : 0;
    // setWidget() would delete the present content at once. Taking it out first allows
    // deleteLater(), which matters when the rebuild was set off by a tap on one of the old entries
    // that is still being handled.
    QWidget *old = _scroll->takeWidget();
    _scroll->setWidget(content);
    // Has to follow setWidget(), which switches the background fill on.
    content->setAutoFillBackground(false);
    if (old)
        old->deleteLater();
    _scroll->verticalScrollBar()->setValue(scrolled);
}

void MobileUserPage::showAvatarSourceDialog()
{
    // The disabled avatar already blocks taps, but this method is public and can be called
    // directly.
    if (!controller()->isLoggedIn())
        return;
    QPointer<MobileUserPage> self(this);
    // Makes one callback per source. Each tests the page first, since the choice comes later, when
    // the page may be gone.
    const auto pick = [self](AvatarImageSource::Kind kind) {
        return [self, kind] {
            if (self)
                self->pickAvatar(kind);
        };
    };
    showMobileActionSheet(this,
                          {MobileActionSheetItem{QStringLiteral("photo_library"), kFromGallery, std::nullopt,
                                                 pick(AvatarImageSource::Kind::gallery)},
                           MobileActionSheetItem{QStringLiteral("photo_camera"), kFromCamera, std::nullopt,
                                                 pick(AvatarImageSource::Kind::camera)}},
                          kTitle);
}

// Runs pick, decode, crop, encode and upload in turn. Leaving at any step before the upload
// changes nothing on the account.
QCoro::Task<void> MobileUserPage::pickAvatar(AvatarImageSource::Kind kind)
{
    QPointer<MobileUserPage> self(this);
    try {
        // A local of the coroutine, so it stays alive while the picker is open.
        DesktopAvatarImageSource source(this);
        const auto bytes = co_await source.pick(kind, 100);
        // No bytes means nothing was picked. A page hidden meanwhile also stops here, so the crop
        // dialog does not open over another page.
        if (!bytes || !self || !self->isVisible())
            co_return;
        QImage image = co_await AvatarImageSource::decode(*bytes);
        if (!self)
            co_return;
        const auto cropped = co_await AvatarCropDialog::crop(self, std::move(image));
        if (!self || !cropped)
            co_return;
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // A picture that cannot be encoded ends the flow without a message; exceptions, in
        // contrast, reach the toast below.
        if (!cropped->save(&buffer, "PNG") || png.isEmpty())
            co_return;
        // No wait lies between the last test of self and this call, so the page still exists. The
        // result is not needed, as updateAvatar() shows its own toasts.
        co_await self->controller()->updateAvatar(png);
    } catch (const std::exception &e) {
        MobileAccountRoutes::showToast(self, account_texts::kImageFailedPrefix + base::errorMessage(e));
    }
}

void MobileUserPage::showChangePasswordDialog()
{
    showDesktopDialog(MobileChangePasswordDialog::createHost(this));
}

void MobileUserPage::showLogoutConfirmDialog()
{
    confirmLogout(MobileUserConfirmDialog::kLogoutText, MobileUserConfirmDialog::kLogout);
}

void MobileUserPage::showExitSystemDialog()
{
    confirmLogout(MobileUserConfirmDialog::kExitText, MobileUserConfirmDialog::kExit);
}

// Logout and exit share this path and differ only in wording. The texts are taken by value so that
// the coroutine owns them while the dialog is open.
QCoro::Task<void> MobileUserPage::confirmLogout(QString text, QString confirm)
{
    QPointer<MobileUserPage> self(this);
    const auto result = co_await showDesktopDialog(MobileUserConfirmDialog::createHost(this, text, confirm));
    // A dialog closed without a result counts as a no, just like an explicit false.
    if (!self || !result || !result->toBool())
        co_return;
    co_await self->controller()->handleLogout();
}

} // namespace tavrio
