/*
 * Builds the forgotten-password form and wires it to its controller. Typed text goes straight into
 * the controller's email, a click or Enter starts the request, and rebuild carries the busy flag
 * back to the button. The widgets are made once in build, and rebuild just updates them.
 */
#include "app/view/mobile/user/forgot_pass/mobile_forgot_pass_page.h"

#include "app/route/app_router.h"
#include "app/view/mobile/user/kit/mobile_account_field.h"
#include "app/view/mobile/user/kit/mobile_account_routes.h"
#include "app/view/mobile/user/kit/mobile_account_scaffold.h"
#include "app/view/mobile/user/kit/mobile_busy_button.h"
#include "app/view/mobile/user/kit/mobile_glyph.h"
#include "app/view/mobile/user/kit/mobile_link_button.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/view/mobile/widgets/mobile_top_bar.h"

#include <QPointer>
#include <QVBoxLayout>

namespace tavrio {

MobileForgotPassPage::MobileForgotPassPage(MobileForgotPassController *controller, QWidget *parent)
    : MvcView(controller, {}, parent)
{
    setObjectName(QStringLiteral("mobileForgotPassPage"));
    setAccessibleName(kTitle);
    // This stays in the constructor body: build is virtual and fills members whose null
    // initialisers run after the base constructor, so neither would be ready any earlier.
    initialize();
}

void MobileForgotPassPage::build()
{
    QPointer<MobileForgotPassPage> self(this);
    _bar = new MobileTopBar({kTitle, {}, 17, [] { Routes::webRouter().pop(); }, {}, nullptr, true});
    QVBoxLayout *column = MobileAccountScaffold::install(this, _bar);
    column->addSpacing(8);
    column->addWidget(new MobileGlyph(QStringLiteral("lock"), 48, &MobileKitStyle::primary), 0, Qt::AlignHCenter);
    column->addSpacing(16);
    auto *heading = new MobileText(kTitle, MobileKitStyle::font(28, QFont::DemiBold), &MobileKitStyle::onSurface);
    heading->setAlignment(Qt::AlignHCenter);
    column->addWidget(heading);
    column->addSpacing(8);
    auto *lead = new MobileText(kLead, MobileKitStyle::font(14), MobileRole(&MobileKitStyle::onSurface, 0.65), 2);
    lead->setAlignment(Qt::AlignHCenter);
    column->addWidget(lead);
    column->addSpacing(32);

    column->addWidget(MobileAccountScaffold::label(kEmail));
    column->addSpacing(8);
    _email = new MobileAccountField({kEmail, kEmailHint, QStringLiteral("email")});
    // A hint to input methods such as on-screen keyboards; it does not validate what ends up in
    // the field.
    _email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    column->addWidget(_email);
    column->addSpacing(24);
    _send = new MobileBusyButton(kSend, 52);
    column->addWidget(_send);
    column->addSpacing(16);
    _login = new MobileLinkButton(kBackToLogin, &MobileKitStyle::primary);
    column->addWidget(_login, 0, Qt::AlignHCenter);
    // Takes up the spare height so the form stays at the top of a tall page.
    column->addStretch(1);

    connect(_email, &QLineEdit::textChanged, this, [self](const QString &text) {
        if (self)
            self->controller()->email = text;
    });
    // Shared by the button and the Enter key. Enter still works while the button is disabled, so
    // the controller's own busy check is what stops a second request.
    const auto send = [self] {
        if (self)
            self->controller()->initiatePasswordReset();
    };
    connect(_send, &QAbstractButton::clicked, this, send);
    connect(_email, &QLineEdit::returnPressed, this, send);
    connect(_login, &QAbstractButton::clicked, this,
            [] { MobileAccountRoutes::push(QStringLiteral("/mobile/login")); });
    // Gives the new button the controller's present state, which matters if a request is already
    // running when the page is built.
    rebuild();
}

// Needs the button from build, as _send is null before that.
void MobileForgotPassPage::rebuild()
{
    _send->setBusy(controller()->busy);
}

} // namespace tavrio
