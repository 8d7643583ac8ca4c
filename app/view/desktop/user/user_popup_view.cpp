/*
 * Builds the account popup and rebuilds its whole body on each change of the controller or the
 * theme. While the account loads the body is a spinner; afterwards it is a header over a scrolling
 * list of cards and actions. The actions close the popup first and then open their dialog on the
 * window behind it, which is why the view carries that window as a guarded context. The logout
 * also takes the controller out of the view, so that it lives on until the question is answered.
 */
#include "app/view/desktop/user/user_popup_view.h"

#include "app/service/nav/navigation_helper.h"
#include "app/service/theme/theme_service_impl.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/settings/blocks/settings_switch.h"
#include "app/view/desktop/settings/settings_view.h"
#include "app/view/desktop/user/account_card.h"
#include "app/view/desktop/user/account_rows.h"
#include "app/view/desktop/user/user_info_dialog.h"
#include "app/view/desktop/user/user_popup_controller.h"
#include "app/widgets/app/progress_ring.h"
#include "app/widgets/desktop/desktop_panel.h"
#include "app/widgets/dialog/desktop_confirm_dialog.h"
#include "app/widgets/dialog/desktop_popup_header.h"
#include "app/widgets/image/network_avatar.h"
#include "ui_kit/popup/popup_window.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>

namespace tavrio {

namespace {

QFrame *hairline()
{
    auto *line = new QFrame;
    line->setFixedHeight(1);
    // A plain child widget does not paint its background, so the palette colour set below would
    // not show without this.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, DesktopLayoutTokens::current().neutralLineColor(0.10));
    line->setPalette(palette);
    return line;
}

} // namespace

UserPopupView::UserPopupView(QWidget *context, QWidget *parent)
    : QWidget(parent), _controller(new UserPopupController(this)), _context(context)
{
    setObjectName(QStringLiteral("UserPopupView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Must come before the load is started below: that call emits changed() before its first wait,
    // and this is what builds the first body, since the constructor does not call rebuild()
    // itself.
    connect(_controller, &UserPopupController::changed, this, &UserPopupView::rebuild);
    // Colours come from the tokens: a theme change rebuilds everything.
    connect(&ThemeServiceImpl::instance(), &ThemeServiceImpl::changed, this, &UserPopupView::rebuild, Qt::QueuedConnection);
    // The load shows its spinner and then the account; each step rebuilds.
    _controller->loadUserData();
}

void UserPopupView::closePopup()
{
    ui_kit::hideDropMenu(this);
}

void UserPopupView::rebuild()
{
    const auto &tokens = DesktopLayoutTokens::current();
    if (_body) {
        // Gone from sight at once; deleted once the event that rebuilt it is over.
        _body->hide();
        _body->deleteLater();
    }
    // The old body is hidden and so takes no room in the layout; the new one gets the whole popup
    // even before the old one is deleted.
    _body = new QWidget(this);
    layout()->addWidget(_body);
    auto *column = new QVBoxLayout(_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Returning early means that the header, the cards and the actions do not exist while loading;
    // code that looks for them by object name has to wait for the load.
    if (_controller->isLoading()) {
        column->addStretch(1);
        column->addWidget(new ProgressRing(_body), 0, Qt::AlignCenter);
        column->addStretch(1);
        return;
    }
    DesktopPopupHeader::Options header;
    header.title = kTitle;
    header.icon = QStringLiteral("account_circle");
    header.onClose = [this] { closePopup(); };
    column->addWidget(new DesktopPopupHeader(header, tokens, _body));

    auto *scroll = new QScrollArea(_body);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *inner = new QWidget;
    auto *list = new QVBoxLayout(inner);
    list->setContentsMargins(12, 12, 12, 12);
    list->setSpacing(6);

    // Read once for this body and copied into the tap below, so the card acts on the state it was
    // drawn with; a new state needs a rebuild.
    const bool signedIn = _controller->isSignedIn();
    auto *card = new AccountCard;
    card->setObjectName(QStringLiteral("accountCard"));
    card->setAccessibleName(_controller->name());
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    NetworkAvatar::Sizes sizes;
    sizes.image = 40;
    sizes.placeholder = 40;
    sizes.glyph = 22;
    auto *avatar = new NetworkAvatar(sizes);
    avatar->setObjectName(QStringLiteral("popupAvatar"));
    avatar->setFixedSize(40, 40);
    avatar->setUrl(_controller->avatarAddress());
    row->addWidget(avatar);
    auto *words = new QVBoxLayout;
    words->setSpacing(2);
    auto *name = accountText(_controller->name(), 14, true, tokens.textColor());
    name->setObjectName(QStringLiteral("accountName"));
    words->addWidget(name);
    if (!_controller->email().isEmpty()) {
        auto *mail = accountText(QString(), 12, false, tokens.mutedColor());
        mail->setObjectName(QStringLiteral("accountEmail"));
        // The label is created empty because its own font metrics are needed to shorten the
        // address. Whatever is wider than 200 pixels ends in an ellipsis.
        mail->setText(mail->fontMetrics().elidedText(_controller->email(), Qt::ElideRight, 200));
        words->addWidget(mail);
    }
    row->addLayout(words, 1);
    row->addWidget(accountGlyph(QStringLiteral("chevron_right"), 18, tokens.faintColor()));
    card->column()->addLayout(row);
    // A copy of the guarded pointer, so the callbacks can open their dialogs on the window without
    // going through the view after the popup has closed. It turns null if the window is deleted.
    QPointer<QWidget> context = _context;
    card->setOnTap([this, context, signedIn] {
        closePopup();
        if (signedIn)
            UserInfoDialog::open(context);
        else
            NavigationHelper::navigateToLogin(context);
    });
    list->addWidget(card);

    auto *theme = new AccountCard;
    theme->setObjectName(QStringLiteral("themeCard"));
    auto *line = new QHBoxLayout;
    line->setSpacing(10);
    const bool dark = _controller->isDark();
    line->addWidget(accountGlyph(dark ? QStringLiteral("dark_mode") : QStringLiteral("light_mode"), 20,
                                 tokens.primaryStrongColor()));
    auto *mode = accountText(dark ? kDark : kLight, 14, false, tokens.textColor());
    mode->setObjectName(QStringLiteral("themeText"));
    line->addWidget(mode, 1);
    auto *toggle = new SettingsSwitch(dark);
    toggle->setObjectName(QStringLiteral("themeSwitch"));
    toggle->setAccessibleName(dark ? kDark : kLight);
    // Connected after the switch has received its state, so building it does not call the
    // controller; a later toggle does.
    connect(toggle, &QAbstractButton::toggled, this, [this](bool on) { _controller->toggleDarkMode(on); });
    line->addWidget(toggle);
    theme->column()->addLayout(line);
    list->addWidget(theme);

    // Turns an account row into a flat list entry. The text doubles as the object name, so
    // changing a caption also changes the name by which the entry is found.
    auto action = [&](const QString &icon, const QString &text, bool danger, std::function<void()> run) {
        auto *item = accountActionRow(icon, text, std::move(run));
        item->setObjectName(text);
        item->setFill(Qt::transparent);
        item->setOutlined(false);
        item->column()->setContentsMargins(8, 6, 8, 6);
        if (danger) {
            // The row is complete by now, so the search finds its labels at any depth and paints
            // them all in the error colour.
            for (auto *label : item->findChildren<QLabel *>()) {
                QPalette palette = label->palette();
                palette.setColor(QPalette::WindowText, tokens.errorColor());
                label->setPalette(palette);
            }
        }
        return item;
    };
    list->addWidget(hairline());
    list->addWidget(action(QStringLiteral("person"), kUserInfo, false, [this, context] {
        closePopup();
        UserInfoDialog::open(context);
    }));
    list->addWidget(hairline());
    list->addWidget(action(QStringLiteral("folder"), kSpaces, false, [this, context] {
        closePopup();
        SettingsView::show(context, QStringLiteral("空间"));
    }));
    list->addWidget(hairline());
    // Without a session there is nothing to log out of, so the entry is left out; the line above
    // it stays.
    if (signedIn)
        list->addWidget(action(QStringLiteral("logout"), kLogout, true, [this] { confirmLogout(); }));
    list->addStretch(1);
    scroll->setWidget(inner);
    column->addWidget(scroll, 1);
}

QCoro::Task<void> UserPopupView::confirmLogout()
{
    // The popup closes before the question; the controller outlives it for the answer.
    QPointer<QWidget> context = _context;
    auto *controller = _controller;
    // Must come before closePopup(). As a child of the view the controller would be deleted along
    // with it, while the unique_ptr also owns it; once detached, it belongs to the coroutine alone
    // and goes when that ends.
    controller->setParent(nullptr);
    std::unique_ptr<UserPopupController> owner(controller);
    closePopup();
    const auto answer = co_await DesktopConfirmDialog::show(
        context, kLogout, QStringLiteral("退出登录后，本地数据将可能丢失。请确保数据已经同步或备份，避免数据丢失。"),
        QStringLiteral("确认退出"), QStringLiteral("取消"), true, QStringLiteral("warning"));
    // A question closed without an answer counts as a no.
    if (answer.value_or(false))
        co_await owner->logout();
}

void UserPopupView::show(QWidget *anchor)
{
    // The drop panel holds the box and its shadow; the box keeps its place.
    const QSize box(320, 380);
    ui_kit::CustomDropMenuOptions options;
    options.alignment = ui_kit::Alignment::topRight();
    options.modal = true;
    options.offset = QPointF(-8, -12);
    options.contentInsets = DesktopPopupPanel::shadowInsets(DesktopLayoutTokens::current());
    // The window, not the button, is the context, because the dialogs opened later have to outlast
    // the popup. A null anchor gives a null context.
    QPointer<QWidget> context = anchor ? anchor->window() : nullptr;
    // The builder copies the size and the guarded pointer, so it does not depend on the locals of
    // this call. The menu takes the height before the width: 380, then 320.
    ui_kit::showCustomDropMenu(
        [box, context]() -> QWidget * {
            return new DesktopPopupPanel(new UserPopupView(context), box, DesktopLayoutTokens::current());
        },
        anchor, box.height(), box.width(), options);
}

} // namespace tavrio
