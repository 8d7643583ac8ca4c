/*
 * Builds the sign-up form and keeps it in step with its controller in both directions. Edits and
 * the agreement tick are written to the controller as they happen, while build() fills the fields
 * from it and rebuild() sets the tick and the busy state. That way a page built over a controller
 * that already holds values shows them again.
 */
#include "app/view/mobile/user/sign/mobile_sign_in_page.h"

#include "app/route/app_router.h"
#include "app/view/mobile/user/kit/mobile_account_field.h"
#include "app/view/mobile/user/kit/mobile_account_scaffold.h"
#include "app/view/mobile/user/kit/mobile_agreement_row.h"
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

MobileSignInPage::MobileSignInPage(MobileSignInController *controller, QWidget *parent)
    : MvcView(controller, {}, parent)
{
    setObjectName(QStringLiteral("mobileSignInPage"));
    setAccessibleName(kTitle);
    // Has to run in this constructor: from the base class's one, virtual calls would not yet reach
    // build() and rebuild() here.
    initialize();
}

void MobileSignInPage::build()
{
    QPointer<MobileSignInPage> self(this);
    _bar = new MobileTopBar({kTitle, {}, 17, [] { Routes::webRouter().pop(); }, {}, nullptr, true});
    QVBoxLayout *column = MobileAccountScaffold::install(this, _bar);

    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(new MobileGlyph(QStringLiteral("person_add"), 32, &MobileKitStyle::primary), 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(new MobileText(kHeading, MobileKitStyle::font(22, QFont::DemiBold), &MobileKitStyle::onSurface));
    titles->addWidget(new MobileText(kLead, MobileKitStyle::font(13), MobileRole(&MobileKitStyle::onSurface, 0.65), 2));
    // The stretch gives the titles all the width left beside the glyph, which stays pinned to the
    // top when the lead text wraps.
    header->addLayout(titles, 1);
    column->addLayout(header);
    // The sum is 40, written as the separate gaps it is made of; the one above the login link is
    // 44 in the same way.
    column->addSpacing(16 + 8 + 16);

    column->addWidget(MobileAccountScaffold::label(kEmail));
    column->addSpacing(8);
    _email = new MobileAccountField({kEmail, kEmailHint, QStringLiteral("email")});
    _email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    column->addWidget(_email);
    column->addSpacing(16);
    column->addWidget(MobileAccountScaffold::label(kPassword));
    column->addSpacing(8);
    _password = new MobileAccountField({kPassword, kPasswordHint, QStringLiteral("lock"), true});
    column->addWidget(_password);
    column->addSpacing(8);
    column->addWidget(new MobileTintedBox(QStringLiteral("info"), kPasswordAdvice));
    column->addSpacing(16 + 8 + 16);
    _agreement = new MobileAgreementRow;
    column->addWidget(_agreement);
    column->addSpacing(16 + 8 + 16);
    _create = new MobileBusyButton(kCreate, 48);
    column->addWidget(_create);
    column->addSpacing(16 + 12 + 16);
    _login = new MobileLinkButton(kHaveAccount, &MobileKitStyle::primary);
    column->addWidget(_login, 0, Qt::AlignHCenter);
    column->addStretch(1);

    // Stored as typed. signIn() tests for empty without trimming, so a single space counts as an
    // entered address there.
    connect(_email, &QLineEdit::textChanged, this, [self](const QString &text) {
        if (self)
            self->controller()->email = text;
    });
    connect(_password, &QLineEdit::textChanged, this, [self](const QString &text) {
        if (self)
            self->controller()->password = text;
    });
    // updateAgreement() stores the value before it updates the view, so the rebuild that follows
    // sets the row to the state it already has and does not undo the tick.
    connect(_agreement, &MobileAgreementRow::toggled, this, [self](bool checked) {
        if (self)
            self->controller()->updateAgreement(checked);
    });
    // The button needs no checks of its own: signIn() refuses a running request, a missing
    // agreement or an empty field itself.
    connect(_create, &QAbstractButton::clicked, this, [self] {
        if (self)
            self->controller()->signIn();
    });
    // Back to the login page that opened this one.
    connect(_login, &QAbstractButton::clicked, this, [] { Routes::webRouter().pop(); });
    // Restores what the controller holds, for instance values taken over in onReplace(). The
    // change signals are already connected, so each call writes the same text back, which changes
    // nothing.
    _email->setText(controller()->email);
    _password->setText(controller()->password);
    rebuild();
}

void MobileSignInPage::rebuild()
{
    // Only the tick and the busy state are set here. Setting the texts too would disturb the
    // cursor while someone types, and the controller has them from the fields anyway.
    _agreement->setChecked(controller()->agreed);
    _create->setBusy(controller()->busy);
}

} // namespace tavrio
