/*
 * Draws the account information from UserInfoController and starts the account actions. Nothing is
 * updated in place: a controller change, a theme change or a resize across the width limit calls
 * rebuild(), which makes a new widget tree and puts it in the scroll area. The buttons start
 * coroutines that open a dialog and wait for its answer. After an edit that reports true the
 * controller reads again, and its signal leads back to rebuild().
 */
#include "app/view/desktop/user/user_info_content.h"

#include "app/service/theme/theme_service_impl.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/user/account_card.h"
#include "app/view/desktop/user/account_dialog.h"
#include "app/view/desktop/user/account_form.h"
#include "app/view/desktop/user/account_rows.h"
#include "app/view/desktop/user/change_avatar_page.h"
#include "app/view/desktop/user/change_password_page.h"
#include "app/view/desktop/user/modify_user_info_page.h"
#include "app/view/desktop/user/user_info_controller.h"
#include "app/view/desktop/user/user_info_texts.h"
#include "app/widgets/dialog/desktop_confirm_dialog.h"
#include "app/widgets/image/network_avatar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrio {

namespace texts = user_info_texts;

// The controller must not be null: it is connected here, and rebuild() reads from it before the
// constructor returns.
UserInfoContent::UserInfoContent(UserInfoController *controller, QWidget *parent)
    : QWidget(parent), _controller(controller), _scroll(new QScrollArea(this))
{
    setObjectName(QStringLiteral("UserInfoContent"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_scroll);
    connect(_controller, &UserInfoController::changed, this, &UserInfoContent::rebuild);
    // The rows take their colours when built.
    connect(&ThemeServiceImpl::instance(), &ThemeServiceImpl::changed, this, &UserInfoContent::rebuild, Qt::QueuedConnection);
    // The final width is not known yet; resizeEvent() builds again if the real width falls on the
    // other side of the limit.
    rebuild();
}

void UserInfoContent::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Rebuilds just when the limit is crossed, not on each pixel of a drag: 900 to 901 switches to
    // the wide layout, 901 to 1200 does nothing.
    if ((event->size().width() > kWideAbove) != _wide)
        rebuild();
}

QWidget *UserInfoContent::avatar(int diameter)
{
    NetworkAvatar::Sizes sizes;
    sizes.image = diameter;
    sizes.placeholder = diameter;
    // Integer arithmetic: a diameter of 120 gives a glyph of 48, and 72 gives 288 / 10 = 28.
    sizes.glyph = diameter * 4 / 10;
    auto *picture = new NetworkAvatar(sizes);
    picture->setObjectName(QStringLiteral("profileAvatar"));
    picture->setUrl(_controller->userIcon());
    picture->setCursor(Qt::PointingHandCursor);
    picture->setToolTip(texts::kChangeAvatar);
    picture->setAccessibleName(texts::kChangeAvatar);
    auto *button = new QToolButton;
    button->setObjectName(QStringLiteral("avatarButton"));
    button->setAccessibleName(texts::kChangeAvatar);
    button->setAutoRaise(true);
    button->setFixedSize(diameter, diameter);
    auto *stack = new QVBoxLayout(button);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(picture);
    // The picture covers the whole button and would otherwise receive the clicks; with this
    // attribute they reach the button below.
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(button, &QToolButton::clicked, this, [this] { changeAvatar(); });
    return button;
}

QWidget *UserInfoContent::infoCard(int labelWidth)
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto *card = new AccountCard;
    auto *head = new QHBoxLayout;
    head->addWidget(accountText(texts::kAccountInfo, 15, true, tokens.textColor()), 1);
    auto *edit = new QPushButton(texts::kEdit);
    edit->setObjectName(QStringLiteral("editProfile"));
    edit->setAccessibleName(texts::kEdit);
    edit->setFlat(true);
    edit->setIcon(AccountForm::glyphIcon(QStringLiteral("edit"), tokens.primaryColor(), 16));
    // The text colour is set through a copy of the button's palette, so it matches the icon and
    // leaves the other roles as they were.
    QPalette palette = edit->palette();
    palette.setColor(QPalette::ButtonText, tokens.primaryColor());
    edit->setPalette(palette);
    connect(edit, &QPushButton::clicked, this, [this] { editProfile(); });
    head->addWidget(edit);
    card->column()->addLayout(head);
    const QString dash = QStringLiteral("-");
    // The plain display name is passed, with a dash as the row's placeholder; the "no nickname"
    // text belongs to the profile heading in rebuild().
    card->column()->addWidget(accountInfoRow(texts::kNickname, _controller->displayName(), labelWidth, dash));
    card->column()->addWidget(accountInfoRow(texts::kEmail, _controller->email(), labelWidth, dash));
    const QString signature = _controller->signature();
    // An empty signature is replaced before the row is made, so it reads as "not set" rather than
    // depending on the dash like the other rows.
    card->column()->addWidget(
        accountInfoRow(texts::kSignature, signature.isEmpty() ? texts::kNotSet : signature, labelWidth, dash));
    card->column()->addWidget(accountInfoRow(texts::kCreated, _controller->createTime(), labelWidth, dash));
    return card;
}

QWidget *UserInfoContent::actionsCard()
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto *card = new AccountCard;
    card->column()->addWidget(accountText(texts::kAccountActions, 15, true, tokens.textColor()));
    auto *row = accountActionRow(QStringLiteral("lock"), texts::kChangePassword, [this] { changePassword(); });
    row->setObjectName(QStringLiteral("changePasswordRow"));
    card->column()->addWidget(row);
    return card;
}

// Builds the whole body from the controller's current values. Pointers into the old body are
// invalid afterwards, which is why the class keeps none and finds its state in the controller and
// _wide.
void UserInfoContent::rebuild()
{
    const auto &tokens = DesktopLayoutTokens::current();
    // Must be updated on each rebuild, since resizeEvent() compares the new width with it.
    _wide = width() > kWideAbove;
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);
    const QString name = _controller->displayName().isEmpty() ? texts::kNoNickname : _controller->displayName();
    const QString signature = _controller->signature();
    // Created before the branch because both layouts use it; each branch must add it to a layout,
    // or it would stay without a parent.
    auto *logout = accountLogoutButton(_wide ? 48 : 52);
    logout->setObjectName(QStringLiteral("logoutButton"));
    connect(logout, &QPushButton::clicked, this, [this] { confirmLogout(); });

    if (_wide) {
        auto *row = new QHBoxLayout;
        row->setSpacing(14);
        auto *left = new AccountCard;
        left->column()->setAlignment(Qt::AlignHCenter);
        left->column()->addWidget(avatar(120), 0, Qt::AlignHCenter);
        auto *title = accountText(name, 24, true, tokens.textColor());
        title->setObjectName(QStringLiteral("profileName"));
        left->column()->addWidget(title, 0, Qt::AlignHCenter);
        left->column()->addWidget(accountText(_controller->email(), 13, false, tokens.mutedColor()), 0, Qt::AlignHCenter);
        // Without a signature no label is added, so the card has no empty line.
        if (!signature.isEmpty()) {
            auto *bio = accountText(signature, 13, false, tokens.mutedColor());
            bio->setWordWrap(true);
            bio->setAlignment(Qt::AlignCenter);
            left->column()->addWidget(bio);
        }
        logout->setFixedWidth(180);
        left->column()->addStretch(1);
        left->column()->addWidget(logout, 0, Qt::AlignHCenter);
        auto *right = new QVBoxLayout;
        right->addWidget(infoCard(100));
        right->addWidget(actionsCard());
        right->addStretch(1);
        row->addWidget(left, 1);
        // Stretch 1 to 2: at a width of 954, taking off 40 for margins and 14 for spacing leaves
        // 900, shared as about 300 and 600 if the size hints allow it.
        row->addLayout(right, 2);
        column->addLayout(row);
    } else {
        auto *profile = new AccountCard;
        auto *line = new QHBoxLayout;
        line->setSpacing(16);
        line->addWidget(avatar(72));
        auto *words = new QVBoxLayout;
        words->setSpacing(4);
        auto *title = accountText(name, 20, true, tokens.textColor());
        title->setObjectName(QStringLiteral("profileName"));
        words->addWidget(title);
        if (!signature.isEmpty()) {
            auto *bio = accountText(signature, 13, false, tokens.mutedColor());
            bio->setWordWrap(true);
            // At most two lines plus 2 pixels, so a line spacing of 16 gives 34. A longer
            // signature is cut off here to keep the narrow card low; the wide card has no such
            // limit.
            bio->setMaximumHeight(bio->fontMetrics().lineSpacing() * 2 + 2);
            words->addWidget(bio);
        }
        words->addStretch(1);
        line->addLayout(words, 1);
        profile->column()->addLayout(line);
        column->addWidget(profile);
        column->addWidget(infoCard(80));
        column->addWidget(actionsCard());
        column->addWidget(logout);
    }
    column->addStretch(1);
    // QScrollArea deletes the widget it held before, which disposes of the previous body with its
    // buttons and their connections.
    _scroll->setWidget(body);
}

QCoro::Task<void> UserInfoContent::editProfile()
{
    QPointer<UserInfoContent> self(this);
    const auto result = co_await runAccountDialog(this, new ModifyUserInfoPage);
    // The page closes its host with true after a successful save; any other ending skips the read.
    // self comes first because this widget may have been destroyed while the dialog was open.
    if (self && result && result->toBool())
        self->_controller->fetchInfo();
}

QCoro::Task<void> UserInfoContent::changeAvatar()
{
    QPointer<UserInfoContent> self(this);
    const auto result = co_await runAccountDialog(this, new ChangeAvatarPage);
    // Same rule as in editProfile(): a true result means that the picture address may have changed
    // and has to be read again.
    if (self && result && result->toBool())
        self->_controller->fetchInfo();
}

QCoro::Task<void> UserInfoContent::changePassword()
{
    // Neither the result nor this object is used after the await, so no QPointer is needed.
    co_await runAccountDialog(this, new ChangePasswordPage);
}

QCoro::Task<void> UserInfoContent::confirmLogout()
{
    QPointer<UserInfoContent> self(this);
    const auto answer = co_await DesktopConfirmDialog::show(this, texts::kConfirmLogout, texts::kLogoutWarning,
                                                            texts::kConfirmLogoutButton, QStringLiteral("取消"), true,
                                                            QStringLiteral("warning"));
    // A dialog closed without an answer counts as no. The controller is reached through self
    // because the await may have outlived this widget.
    if (self && answer.value_or(false))
        co_await self->_controller->logout();
}

} // namespace tavrio
