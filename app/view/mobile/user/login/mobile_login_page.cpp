/*
 * Builds the login form and ties it to its controller. Text edits are written straight into the
 * controller, the tick goes through updateAgreement, and the button or Enter in the password field
 * calls login. In the other direction, build loads the stored e-mail and password once, while
 * rebuild refreshes just the tick and the busy state.
 */
#include "app/view/mobile/user/login/mobile_login_page.h"

#include "app/view/mobile/user/kit/mobile_account_field.h"
#include "app/view/mobile/user/kit/mobile_account_routes.h"
#include "app/view/mobile/user/kit/mobile_account_scaffold.h"
#include "app/view/mobile/user/kit/mobile_agreement_row.h"
#include "app/view/mobile/user/kit/mobile_busy_button.h"
#include "app/view/mobile/user/kit/mobile_glyph.h"
#include "app/view/mobile/user/kit/mobile_link_button.h"
#include "app/view/mobile/user/kit/mobile_theme_toggle.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/view/mobile/widgets/mobile_top_bar.h"
#include "app/widgets/layout/tavrio_logo.h"
#include "cloud_client/src/user_service.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace tavrio {

MobileLoginPage::MobileLoginPage(MobileLoginController *controller, QWidget *parent) : MvcView(controller, {}, parent)
{
    setObjectName(QStringLiteral("mobileLoginPage"));
    setAccessibleName(kTitle);
    // Run from the constructor body because build is virtual and sets members that exist only
    // after the base constructor has finished.
    initialize();
}

// Shows the label followed by the official server's address in brackets, read from the user
// service when the page is built.
QString MobileLoginPage::serverLine() const
{
    return kServer + QStringLiteral(" (") + cloud_client::UserServiceImpl::instance().officialServerUrl()
           + QStringLiteral(")");
}

void MobileLoginPage::build()
{
    QPointer<MobileLoginPage> self(this);
    // Made before the bar, which receives it as an action in its options.
    _toggle = new MobileThemeToggle;
    // A 24-pixel icon in a 40-pixel box, the same size as the theme toggle in this bar.
    auto *lead = new MobileGlyph(QStringLiteral("person"), 24, &MobileKitStyle::onSurface, 40);
    _bar = new MobileTopBar({kTitle, {}, 17, {}, {_toggle}, lead, true});
    QVBoxLayout *column = MobileAccountScaffold::install(this, _bar);
    column->addSpacing(8);
    column->addWidget(new TavrioLogo(32), 0, Qt::AlignHCenter);
    column->addSpacing(32);

    auto *server = new QHBoxLayout;
    server->setSpacing(8);
    server->addWidget(new MobileGlyph(QStringLiteral("dns"), 18, MobileRole(&MobileKitStyle::onSurface, 0.6)));
    // The stretch of 1 gives the address all the width beside the icon.
    server->addWidget(
        new MobileText(serverLine(), MobileKitStyle::font(13), MobileRole(&MobileKitStyle::onSurface, 0.7), 2), 1);
    column->addLayout(server);
    column->addSpacing(20);

    column->addWidget(MobileAccountScaffold::label(kEmail));
    column->addSpacing(8);
    _email = new MobileAccountField({kEmail, kEmailHint, QStringLiteral("email")});
    _email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    column->addWidget(_email);
    column->addSpacing(20);
    column->addWidget(MobileAccountScaffold::label(kPassword));
    column->addSpacing(8);
    // The fourth option is obscured, which hides the typed characters.
    _password = new MobileAccountField({kPassword, kPasswordHint, QStringLiteral("lock"), true});
    column->addWidget(_password);
    column->addSpacing(20);
    _agreement = new MobileAgreementRow;
    column->addWidget(_agreement);
    column->addSpacing(20);
    _login = new MobileBusyButton(kTitle, 52);
    column->addWidget(_login);
    column->addSpacing(20);

    auto *links = new QHBoxLayout;
    links->setSpacing(0);
    // With an equal stretch at the other end, this keeps the links centred at any width.
    links->addStretch(1);
    _forgot = new MobileLinkButton(kForgot, &MobileKitStyle::error);
    links->addWidget(_forgot);
    links->addSpacing(6);
    links->addWidget(
        new MobileText(QStringLiteral("|"), MobileKitStyle::font(14), MobileRole(&MobileKitStyle::onSurface, 0.5)));
    links->addSpacing(6);
    links->addWidget(new MobileText(kNoAccount, MobileKitStyle::font(14), MobileRole(&MobileKitStyle::onSurface, 0.7)));
    _signUp = new MobileLinkButton(kSignUp, &MobileKitStyle::primary);
    links->addWidget(_signUp);
    links->addStretch(1);
    column->addLayout(links);
    column->addStretch(1);

    // Writes the member directly and asks for no view update, since the field already shows the
    // text.
    connect(_email, &QLineEdit::textChanged, this, [self](const QString &text) {
        if (self)
            self->controller()->email = text;
    });
    connect(_password, &QLineEdit::textChanged, this, [self](const QString &text) {
        if (self)
            self->controller()->password = text;
    });
    connect(_agreement, &MobileAgreementRow::toggled, this, [self](bool checked) {
        // This path does update the view; the rebuild that follows finds the box already in that
        // state and changes nothing.
        if (self)
            self->controller()->updateAgreement(checked);
    });
    // Shared by the button and the Enter key. The password field stays enabled during a request,
    // so login's own busy check turns a repeated Enter away.
    const auto login = [self] {
        if (self)
            self->controller()->login();
    };
    connect(_login, &QAbstractButton::clicked, this, login);
    connect(_password, &QLineEdit::returnPressed, this, login);
    // Needs no guard on the page, as it uses nothing but a static call.
    connect(_forgot, &QAbstractButton::clicked, this,
            [] { MobileAccountRoutes::push(QStringLiteral("/mobile/forgotPassword")); });
    connect(_signUp, &QAbstractButton::clicked, this,
            [] { MobileAccountRoutes::push(QStringLiteral("/mobile/sign")); });
    // Restores what the controller already holds, for instance values taken over in onReplace. The
    // handlers are connected by now, so a non-empty text is written back to the controller
    // unchanged.
    _email->setText(controller()->email);
    _password->setText(controller()->password);
    // Tick and busy state are not set above, so the first rebuild supplies them.
    rebuild();
}

// Needs the widgets from build. The text fields are left out, so a rebuild while the user types
// does not move the cursor.
void MobileLoginPage::rebuild()
{
    // Silent by design of the row: toggled does not fire, so this cannot call updateAgreement and
    // start another update.
    _agreement->setChecked(controller()->agreed);
    _login->setBusy(controller()->busy);
}

} // namespace tavrio
