/*
 * Builds the verification page and passes its code to the controller. The address is read once
 * while building, the code is written back on each edit, and verifying and resending are separate
 * calls into the controller. Only the verify button follows the busy flag.
 */
#include "app/view/mobile/user/verify/mobile_verify_page.h"

#include "app/view/mobile/user/kit/mobile_account_field.h"
#include "app/view/mobile/user/kit/mobile_account_routes.h"
#include "app/view/mobile/user/kit/mobile_account_scaffold.h"
#include "app/view/mobile/user/kit/mobile_busy_button.h"
#include "app/view/mobile/user/kit/mobile_glyph.h"
#include "app/view/mobile/user/kit/mobile_link_button.h"
#include "app/view/mobile/user/kit/mobile_theme_toggle.h"
#include "app/view/mobile/user/kit/mobile_tinted_box.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/view/mobile/widgets/mobile_top_bar.h"
#include "app/widgets/layout/tavrio_logo.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrio {

MobileVerifyPage::MobileVerifyPage(MobileVerifyController *controller, QWidget *parent)
    : MvcView(controller, {}, parent)
{
    setObjectName(QStringLiteral("mobileVerifyPage"));
    setAccessibleName(kTitle);
    // The object is this class from here on, so virtual calls inside initialize() reach the
    // overrides below.
    initialize();
}

void MobileVerifyPage::build()
{
    QPointer<MobileVerifyPage> self(this);
    auto *lead = new MobileGlyph(QStringLiteral("verified_user"), 24, &MobileKitStyle::onSurface, 40);
    // The fourth value, a callback that pops the router on the sign-up and reset pages, is left
    // empty here, and a glyph takes the leading place.
    _bar = new MobileTopBar({kTitle, {}, 17, {}, {new MobileThemeToggle}, lead, true});
    QVBoxLayout *column = MobileAccountScaffold::install(this, _bar);
    column->addSpacing(8);
    column->addWidget(new TavrioLogo(32), 0, Qt::AlignHCenter);
    column->addSpacing(32);

    // The text is joined once, so a later change of the controller's address would not show. With
    // an empty address the box holds the lead-in words alone.
    _sent = new MobileTintedBox(QStringLiteral("email"), kSentTo + controller()->email,
                                MobileRole(&MobileKitStyle::primaryContainer, 0.7));
    column->addWidget(_sent);
    column->addSpacing(24);
    column->addWidget(MobileAccountScaffold::label(kCode));
    column->addSpacing(8);
    _code = new MobileAccountField({kCode, kCodeHint, QStringLiteral("key"), false, true});
    // Steers the on-screen keyboard only; the text is not checked for digits.
    _code->setInputMethodHints(Qt::ImhDigitsOnly);
    column->addWidget(_code);
    column->addSpacing(24);
    _verify = new MobileBusyButton(kVerify, 52);
    column->addWidget(_verify);
    column->addSpacing(24);
    _resend = new MobileLinkButton(kResend, &MobileKitStyle::primary);
    column->addWidget(_resend, 0, Qt::AlignHCenter);
    column->addSpacing(24);
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    // Equal stretches on both sides keep the question and its link together in the middle of the
    // row.
    row->addStretch(1);
    row->addWidget(new MobileText(kHaveAccount, MobileKitStyle::font(14), MobileRole(&MobileKitStyle::onSurface, 0.7)));
    _login = new MobileLinkButton(kToLogin, &MobileKitStyle::primary);
    row->addWidget(_login);
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);

    connect(_code, &QLineEdit::textChanged, this, [self](const QString &text) {
        if (self)
            self->controller()->code = text;
    });
    // One handler for the button and for Enter in the code field. A second trigger during a
    // request is stopped by the controller's busy flag.
    const auto verify = [self] {
        if (self)
            self->controller()->verify();
    };
    connect(_verify, &QAbstractButton::clicked, this, verify);
    connect(_code, &QLineEdit::returnPressed, this, verify);
    // resendCode() neither reads nor sets busy, so this link works independently of the verify
    // button.
    connect(_resend, &QAbstractButton::clicked, this, [self] {
        if (self)
            self->controller()->resendCode();
    });
    connect(_login, &QAbstractButton::clicked, this,
            [] { MobileAccountRoutes::push(MobileVerifyController::kLoginPath); });
    // Focus waits for the next turn of the event loop, because the page is still under
    // construction here and not yet on show. The field is also the timer's context, so nothing
    // runs if it is destroyed first.
    QTimer::singleShot(0, _code, [code = QPointer<MobileAccountField>(_code)] {
        if (code)
            code->setFocus();
    });
    rebuild();
}

void MobileVerifyPage::rebuild()
{
    // Also called at the end of build(), so _verify has to exist by then.
    _verify->setBusy(controller()->busy);
}

} // namespace tavrio
