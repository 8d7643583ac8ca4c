/*
 * Shows the account inside a scroll area and replaces that content as a whole whenever the
 * controller reports a change, the theme changes or the width crosses kWideAbove. The constructor
 * builds the surrounding frame once; after that rebuild() swaps just the widget inside _scroll.
 * The first show starts the fetch, and its result comes back through the controller's changed
 * signal. The password change and the logout run as coroutines that wait for a dialog; the logout
 * goes on after a true answer alone.
 */
#include "app/view/desktop/user/user_info_page.h"

#include "app/service/theme/theme_service_impl.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/user/account_card.h"
#include "app/view/desktop/user/account_dialog.h"
#include "app/view/desktop/user/account_rows.h"
#include "app/view/desktop/user/change_password_dialog.h"
#include "app/view/desktop/user/user_info_controller.h"
#include "app/view/desktop/user/user_info_texts.h"
#include "app/view/desktop/user/desktop_user_colors.h"
#include "app/widgets/desktop/desktop_panel.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/dialog/styled_push_button.h"
#include "app/widgets/image/network_avatar.h"
#include "app/widgets/layout/desktop_page_wrapper.h"
#include "app/widgets/nav/zolt_app_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrio {

namespace texts = user_info_texts;

namespace {

// Makes the avatar for either layout: the wide one passes 120 and 60, the narrow one 100 and 50,
// so the glyph is half the diameter. The address is read once, here, so a new picture appears
// through the next rebuild().
QWidget *avatarOf(UserInfoController *controller, int diameter, int glyph)
{
    NetworkAvatar::Sizes sizes;
    sizes.image = diameter;
    sizes.placeholder = diameter;
    sizes.glyph = glyph;
    auto *avatar = new NetworkAvatar(sizes);
    avatar->setObjectName(QStringLiteral("pageAvatar"));
    avatar->setFixedSize(diameter, diameter);
    avatar->setUrl(controller->userIcon());
    return avatar;
}

} // namespace

UserInfoPage::UserInfoPage(QWidget *parent)
    : QWidget(parent), _controller(new UserInfoController(this)), _scroll(new QScrollArea)
{
    setObjectName(QStringLiteral("UserInfoPage"));
    // Lets the body follow the width of the scroll area; otherwise it would keep its own size and
    // the columns would not stretch.
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    ZoltAppBar::Options bar;
    bar.title = texts::kPageTitle;
    bar.path = QStringLiteral("/user/info");
    DesktopPageWrapper::Options frame;
    frame.appBar = new ZoltAppBar(bar);
    frame.body = _scroll;
    frame.breadcrumbTrail = QStringList{texts::kPageTitle};
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new DesktopPageWrapper(frame));
    connect(_controller, &UserInfoController::changed, this, &UserInfoPage::rebuild);
    // The rows take their colours when built.
    connect(&ThemeServiceImpl::instance(), &ThemeServiceImpl::changed, this, &UserInfoPage::rebuild, Qt::QueuedConnection);
    // Runs before the page has its final size and before any fetch, so this is a first guess;
    // resizeEvent() and the changed signal can both replace it.
    rebuild();
}

void UserInfoPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A page is shown again each time it comes back into view; the flag keeps that from fetching
    // again.
    if (!_fetched) {
        _fetched = true;
        _controller->fetchInfo();
    }
}

void UserInfoPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Rebuilds when the threshold is crossed, not on every resize: going from 1150 to 1250
    // rebuilds, going from 1250 to 1400 does not. The width of the scroll area counts, not that of
    // the window.
    if ((_scroll->width() > kWideAbove) != _wide)
        rebuild();
}

void UserInfoPage::rebuild()
{
    const auto &tokens = DesktopLayoutTokens::current();
    // Stored first, because the code below and later resize events compare against it. Exactly
    // 1200 still counts as narrow.
    _wide = _scroll->width() > kWideAbove;
    const QString name = _controller->displayName();
    // The placeholder is for the heading; the user name row below gets the name as it is, even
    // when empty.
    const QString heading = name.isEmpty() ? texts::kNoNickname : name;
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(32, 24, 32, 24);
    column->setSpacing(16);

    // Shared by both layouts. The text size applies to the card's title, which is 2 larger: 15
    // gives 17 in the wide layout and 13 gives 15 in the narrow one.
    auto infoCard = [&](int labelWidth, int textSize) {
        auto *card = new AccountCard;
        card->column()->addWidget(accountText(texts::kAccountInfo, textSize + 2, true, tokens.textColor()));
        card->column()->addWidget(accountInfoRow(texts::kUserName, name, labelWidth));
        card->column()->addWidget(accountInfoRow(texts::kEmail, _controller->email(), labelWidth));
        card->column()->addWidget(accountInfoRow(texts::kCreated, _controller->createTime(), labelWidth));
        return card;
    };
    auto actions = [&](const QString &icon) {
        auto *card = new AccountCard;
        card->column()->addWidget(accountText(texts::kAccountActions, 15, true, tokens.textColor()));
        // The callback captures just this, since it runs long after the locals of rebuild() are
        // gone.
        auto *row = accountActionRow(icon, texts::kChangePassword, [this] { changePassword(); });
        row->setObjectName(QStringLiteral("changePasswordRow"));
        card->column()->addWidget(row);
        return card;
    };
    // Created before the branch because both layouts use it; each branch must place it in a
    // layout, which also gives it a parent.
    auto *logout = accountLogoutButton(_wide ? 44 : 48);
    logout->setObjectName(QStringLiteral("logoutButton"));
    connect(logout, &QPushButton::clicked, this, [this] { confirmLogout(); });

    if (_wide) {
        auto *row = new QHBoxLayout;
        row->setSpacing(16);
        auto *left = new AccountCard;
        left->column()->addWidget(avatarOf(_controller, 120, 60), 0, Qt::AlignHCenter);
        auto *title = accountText(heading, 22, true, tokens.textColor());
        title->setObjectName(QStringLiteral("pageName"));
        left->column()->addWidget(title, 0, Qt::AlignHCenter);
        left->column()->addWidget(accountText(_controller->email(), 13, false, tokens.mutedColor()), 0, Qt::AlignHCenter);
        left->column()->addStretch(1);
        logout->setFixedWidth(200);
        left->column()->addWidget(logout, 0, Qt::AlignHCenter);
        auto *right = new AccountCard;
        right->column()->addWidget(infoCard(120, 15));
        right->column()->addWidget(actions(QStringLiteral("shield")));
        // The stretch factors share the width 1 to 2. A body 1280 wide has 1200 left after the
        // margins and the spacing, so about 400 and 800, unless a minimum size asks for more.
        row->addWidget(left, 1);
        row->addWidget(right, 2);
        column->addLayout(row);
    } else {
        auto *head = new AccountCard;
        auto *line = new QHBoxLayout;
        line->setSpacing(20);
        line->addWidget(avatarOf(_controller, 100, 50));
        auto *words = new QVBoxLayout;
        auto *title = accountText(heading, 24, true, tokens.textColor());
        title->setObjectName(QStringLiteral("pageName"));
        // The equal stretches above and below centre the two lines against the avatar.
        words->addStretch(1);
        words->addWidget(title);
        words->addWidget(accountText(_controller->email(), 14, false, tokens.mutedColor()));
        words->addStretch(1);
        line->addLayout(words, 1);
        head->column()->addLayout(line);
        column->addWidget(head);
        column->addWidget(infoCard(80, 13));
        column->addWidget(actions(QStringLiteral("lock")));
        column->addWidget(logout);
    }
    column->addStretch(1);
    // The scroll area deletes its previous widget here, so a pointer to a label or button of the
    // old body must not be kept across a rebuild. The layout is already on the body at this point,
    // as QScrollArea requires.
    _scroll->setWidget(body);
}

QCoro::Task<void> UserInfoPage::changePassword()
{
    // The dialog works with the page's own controller and its result is not read here, so the page
    // refreshes through the changed signal if at all.
    co_await runAccountDialog(this, new ChangePasswordDialog(_controller));
}

QCoro::Task<void> UserInfoPage::confirmLogout()
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *question = accountText(texts::kLogoutQuestion, 14, true, tokens.textColor());
    column->addWidget(question);
    auto *advice = accountText(texts::kLogoutAdvice, 13, false, tokens.amberColor());
    advice->setWordWrap(true);
    column->addWidget(new DesktopAuthInfoBox(advice, QStringLiteral("info"), false, tokens));
    auto *cancel = accountSecondaryButton(QStringLiteral("取消"));
    auto *confirm = new StyledPushButton(texts::kConfirmLogoutButton, tokens.dangerButtonStyle());
    confirm->setAccessibleName(texts::kConfirmLogoutButton);
    DesktopDialogFrameOptions options;
    options.title = texts::kConfirmLogout;
    options.icon = QStringLiteral("warning");
    options.width = 420;
    options.actions = {cancel, confirm};
    auto *dialog = new DesktopDialogFrame(content, options);
    dialog->setObjectName(QStringLiteral("logoutConfirmation"));
    // The host is looked up at the click, since the dialog is handed to runAccountDialog() further
    // down. With the dialog as context, the connection ends when the dialog is deleted.
    connect(cancel, &QPushButton::clicked, dialog, [dialog] {
        if (auto *host = accountDialogHost(dialog))
            host->dismiss();
    });
    connect(confirm, &QPushButton::clicked, dialog, [dialog] {
        if (auto *host = accountDialogHost(dialog))
            host->closeWith(true);
    });
    // The page can be deleted while the question is open, so members are reached through this
    // guard after the wait. An absent answer or a false one ends here without a logout.
    QPointer<UserInfoPage> self(this);
    const auto answer = co_await runAccountDialog(this, dialog);
    // The confirmation is closed first; the page stays until "/login" covers it.
    if (self && answer && answer->toBool())
        co_await self->_controller->logout();
}

} // namespace tavrio
