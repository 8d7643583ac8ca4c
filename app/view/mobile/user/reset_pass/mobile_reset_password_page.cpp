/*
 * Lays out the reset page once in build() and ties its widgets to the controller. Typed text flows
 * straight into the controller's fields, and the button or the Enter key starts verify() on
 * whatever they hold at that moment. In the other direction only the busy flag comes back, through
 * rebuild().
 */
#include "app/view/mobile/user/reset_pass/mobile_reset_password_page.h"

#include "app/route/app_router.h"
#include "app/view/mobile/user/kit/mobile_account_field.h"
#include "app/view/mobile/user/kit/mobile_account_routes.h"
#include "app/view/mobile/user/kit/mobile_account_scaffold.h"
#include "app/view/mobile/user/kit/mobile_busy_button.h"
#include "app/view/mobile/user/kit/mobile_glyph.h"
#include "app/view/mobile/user/kit/mobile_link_button.h"
#include "app/view/mobile/user/kit/mobile_tinted_box.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/view/mobile/widgets/mobile_top_bar.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace tavrio {

MobileResetPasswordPage::MobileResetPasswordPage(MobileResetPasswordController *controller, QWidget *parent)
    : MvcView(controller, {}, parent)
{
    setObjectName(QStringLiteral("mobileResetPasswordPage"));
    setAccessibleName(kTitle);
    // Called here and not in the base constructor, because virtual calls reach this class's
    // build() and rebuild() only once construction has got this far. The controller must already
    // be set, since build() reads its address.
    initialize();
}

void MobileResetPasswordPage::build()
{
    QPointer<MobileResetPasswordPage> self(this);
    _bar = new MobileTopBar({kTitle, {}, 17, [] { Routes::webRouter().pop(); }, {}, nullptr, true});
    QVBoxLayout *column = MobileAccountScaffold::install(this, _bar);

    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(new MobileGlyph(QStringLiteral("lock"), 32, &MobileKitStyle::primary), 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(new MobileText(kTitle, MobileKitStyle::font(22, QFont::DemiBold), &MobileKitStyle::onSurface));
    titles->addWidget(new MobileText(kLead, MobileKitStyle::font(13), MobileRole(&MobileKitStyle::onSurface, 0.65)));
    header->addLayout(titles, 1);
    column->addLayout(header);
    column->addSpacing(24);

    // Without an address the label, the box and their gaps are all left out, the code becomes the
    // first entry, and _emailBox stays null.
    if (controller()->email) {
        column->addWidget(MobileAccountScaffold::label(kEmail));
        column->addSpacing(8);
        _emailBox = new MobileTintedBox(QStringLiteral("email"), *controller()->email,
                                        MobileRole(&MobileKitStyle::onSurface, 0.06));
        _emailBox->setAccessibleName(kEmail);
        column->addWidget(_emailBox);
        column->addSpacing(16);
    }
    column->addWidget(MobileAccountScaffold::label(kCode));
    column->addSpacing(8);
    _code = new MobileAccountField({kCode, kCodeHint, QStringLiteral("key")});
    // This is a hint for on-screen keyboards, not a validator: pasted letters still reach the
    // controller.
    _code->setInputMethodHints(Qt::ImhDigitsOnly);
    column->addWidget(_code);
    column->addSpacing(16);
    column->addWidget(MobileAccountScaffold::label(kPassword));
    column->addSpacing(8);
    _password = new MobileAccountField({kPassword, kPasswordHint, QStringLiteral("lock"), true});
    column->addWidget(_password);
    column->addSpacing(8);
    column->addWidget(new MobileTintedBox(QStringLiteral("info"), kPasswordAdvice));
    column->addSpacing(24);
    _confirm = new MobileBusyButton(kConfirm, 48);
    column->addWidget(_confirm);
    column->addSpacing(12);
    _login = new MobileLinkButton(kBackToLogin, &MobileKitStyle::primary, 13);
    column->addWidget(_login, 0, Qt::AlignHCenter);
    column->addStretch(1);

    // Each keystroke is stored untrimmed, so verify() needs no access to the fields. The guarded
    // pointer turns a signal that finds the page gone into a no-op.
    connect(_code, &QLineEdit::textChanged, this, [self](const QString &text) {
        if (self)
            self->controller()->code = text;
    });
    connect(_password, &QLineEdit::textChanged, this, [self](const QString &text) {
        if (self)
            self->controller()->password = text;
    });
    // Shared by the button and the Enter key. Enter can still come while a request is running, and
    // the busy check in verify() drops that second call. The returned task is discarded: a QCoro
    // task starts at once and runs on without its handle.
    const auto confirm = [self] {
        if (self)
            self->controller()->verify();
    };
    connect(_confirm, &QAbstractButton::clicked, this, confirm);
    connect(_password, &QLineEdit::returnPressed, this, confirm);
    connect(_login, &QAbstractButton::clicked, this,
            [] { MobileAccountRoutes::push(MobileResetPasswordController::kLoginPath); });
    // Must come after _confirm is made, as rebuild() uses it unchecked. It brings the new button
    // in line with the controller's current busy flag.
    rebuild();
}

void MobileResetPasswordPage::rebuild()
{
    _confirm->setBusy(controller()->busy);
}

} // namespace tavrio
