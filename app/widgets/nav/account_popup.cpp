#include "app/widgets/nav/account_popup.h"

#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/desktop/desktop_controls_style.h"
#include "app/widgets/desktop/desktop_list_item.h"
#include "app/widgets/desktop/desktop_panel.h"
#include "app/widgets/dialog/desktop_popup_header.h"
#include "cloud_client/src/session_manager.h"
#include "cloud_client/src/user_service.h"
#include "ui_kit/popup/popup_window.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace tavrio {

namespace {

struct Account
{
    bool signedIn = false;
    QString name;
    QString email;
};

Account currentAccount()
{
    Account a;
    auto session = cloud_client::UserServiceImpl::instance().getCurrentSessionManager();
    if (!session || !session->signedInUser())
        return a;
    const cloud_client::UserInfo &user = *session->signedInUser();
    a.signedIn = true;
    a.name = user.userName && !user.userName->isEmpty() ? *user.userName : AccountPopup::kNoNickname;
    a.email = user.email.value_or(QString());
    return a;
}

QWidget *accountContent()
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    DesktopPopupHeader::Options header;
    header.title = AccountPopup::kTitle;
    header.icon = QStringLiteral("account_circle");
    header.onClose = [box] { ui_kit::hideDropMenu(box); };
    column->addWidget(new DesktopPopupHeader(header, tokens, box));

    const Account account = currentAccount();
    DesktopListItem::Options card;
    card.title = account.signedIn ? account.name : AccountPopup::kSignedOut;
    card.subtitle = account.signedIn ? account.email : AccountPopup::kSignInHint;
    auto *avatar = new QLabel(QStringLiteral("person"));
    QFont icon(QStringLiteral("Material Icons"));
    icon.setPixelSize(24);
    avatar->setFont(icon);
    avatar->setFixedSize(DesktopLayoutTokens::Control::avatar, DesktopLayoutTokens::Control::avatar);
    avatar->setAlignment(Qt::AlignCenter);
    card.leading = avatar;
    const bool signedIn = account.signedIn;
    QPointer<QWidget> guard(box);
    card.onTap = [guard, signedIn] {
        if (!guard)
            return;
        ui_kit::hideDropMenu(guard);
        if (signedIn)
            GlobalRouteHistoryService::instance().push(guard,
                                                       NavigationHelper::createPageItem(QStringLiteral("/user/info")));
        else
            NavigationHelper::navigateToLogin(guard);
    };
    auto *item = new DesktopListItem(card, DesktopListItemStyle::fromTokens(tokens), box);
    item->setObjectName(QStringLiteral("accountCard"));
    item->setAccessibleName(card.title);
    auto *pad = new QVBoxLayout;
    pad->setContentsMargins(12, 12, 12, 12);
    pad->addWidget(item);
    column->addLayout(pad);
    column->addStretch(1);
    return box;
}

} // namespace

void AccountPopup::show(QWidget *anchor)
{
    // The drop panel holds the box and its shadow; the box keeps its place.
    const QSize box(320, 380);
    ui_kit::CustomDropMenuOptions options;
    options.alignment = ui_kit::Alignment::topRight();
    options.modal = true;
    options.offset = QPointF(-8, -12);
    options.contentInsets = DesktopPopupPanel::shadowInsets(DesktopLayoutTokens::current());
    ui_kit::showCustomDropMenu(
        [box]() -> QWidget * { return new DesktopPopupPanel(accountContent(), box, DesktopLayoutTokens::current()); },
        anchor, box.height(), box.width(), options);
}

} // namespace tavrio
