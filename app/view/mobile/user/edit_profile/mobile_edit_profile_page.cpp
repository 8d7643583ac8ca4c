/*
 * Builds the profile form and ties it to its controller in both directions. Typing is written to
 * the controller, whose updateView refreshes counters, errors and the save button; text loaded
 * from the server comes back through fieldsLoaded and fillFields. The input widgets are written in
 * fillFields alone, so a refresh during typing leaves the cursor where it is. Saving waits for the
 * controller and leaves the page on success.
 */
#include "app/view/mobile/user/edit_profile/mobile_edit_profile_page.h"

#include "app/route/app_router.h"
#include "app/view/mobile/user/kit/mobile_account_field.h"
#include "app/view/mobile/user/kit/mobile_account_scaffold.h"
#include "app/view/mobile/user/kit/mobile_link_button.h"
#include "app/view/mobile/widgets/mobile_field_frame.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/view/mobile/widgets/mobile_top_bar.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrio {

namespace {

MobileText *counter()
{
    auto *text = new MobileText(QString(), MobileKitStyle::font(12), MobileRole(&MobileKitStyle::onSurface, 0.55), 1);
    text->setAlignment(Qt::AlignRight);
    return text;
}

MobileText *errorText()
{
    auto *text = new MobileText(QString(), MobileKitStyle::font(12), &MobileKitStyle::error, 2);
    // Hidden labels take no room in the column; rebuild() shows one when its field has an error.
    text->hide();
    return text;
}

} // namespace

MobileEditProfilePage::MobileEditProfilePage(MobileEditProfileController *controller, QWidget *parent)
    : MvcView(controller, {}, parent)
{
    setObjectName(QStringLiteral("mobileEditProfilePage"));
    setAccessibleName(kTitle);
    // Called from the body of this final class's constructor, where virtual calls already reach
    // its own overrides.
    initialize();
}

void MobileEditProfilePage::build()
{
    QPointer<MobileEditProfilePage> self(this);
    _save = new MobileLinkButton(kSave, &MobileKitStyle::primary, 16);
    _save->setFixedSize(56, 40);
    _bar = new MobileTopBar({kTitle, {}, 17, [] { Routes::webRouter().pop(); }, {_save}, nullptr, true});
    QVBoxLayout *column = MobileAccountScaffold::install(this, _bar);

    column->addWidget(MobileAccountScaffold::label(kNickname));
    column->addSpacing(8);
    _nickname = new MobileAccountField({kNickname, kNicknameHint, QStringLiteral("person")});
    column->addWidget(_nickname);
    _nicknameError = errorText();
    column->addWidget(_nicknameError);
    _nicknameCount = counter();
    column->addWidget(_nicknameCount);
    column->addSpacing(24);
    column->addWidget(MobileAccountScaffold::label(kSignature));
    column->addSpacing(8);
    _signature = new QPlainTextEdit;
    _signature->setAccessibleName(kSignature);
    _signature->setPlaceholderText(kSignatureHint);
    _signature->setFrameShape(QFrame::NoFrame);
    // Tab moves the focus onwards instead of putting a tab character into the signature.
    _signature->setTabChangesFocus(true);
    _signature->setFont(MobileKitStyle::font(15));
    // The viewport, the editor and the palette's base all have to be see-through, or the editor
    // would paint its own background over the frame around it.
    _signature->viewport()->setAutoFillBackground(false);
    _signature->setAutoFillBackground(false);
    {
        const MobileKitStyle k = MobileKitStyle::current();
        QPalette palette = _signature->palette();
        palette.setColor(QPalette::Base, Qt::transparent);
        palette.setColor(QPalette::Text, k.onSurface);
        palette.setColor(QPalette::PlaceholderText, MobileKitStyle::withOpacity(k.onSurface, 0.45));
        _signature->setPalette(palette);
    }
    // The outlined box around the signature's three lines, with its icon in front.
    auto *signatureBox = new MobileFieldFrame(_signature, QMargins(40, 8, 10, 8),
                                              {.icon = QStringLiteral("notes"), .iconBox = QRectF(12, 12, 22, 22)});
    // Three line spacings, 16 for the frame's margins of 8 above and below, and 16 more of height
    // inside the editor. A line spacing of 20 gives 60 + 32 = 92.
    signatureBox->setFixedHeight(QFontMetrics(_signature->font()).lineSpacing() * 3 + 16 + 16);
    column->addWidget(signatureBox);
    _signatureError = errorText();
    column->addWidget(_signatureError);
    _signatureCount = counter();
    column->addWidget(_signatureCount);
    column->addStretch(1);

    // Filled before the text signals are connected, so the first values do not run through the
    // handlers as if typed. The rebuild() at the end then sets the counters for them.
    fillFields();
    connect(controller(), &MobileEditProfileController::fieldsLoaded, this, &MobileEditProfilePage::fillFields);
    // Also runs when fillFields() changes the text after a load; it then writes the controller's
    // own value back and refreshes the counter.
    connect(_nickname, &QLineEdit::textChanged, this, [self](const QString &text) {
        if (!self)
            return;
        self->controller()->nickname = text;
        self->controller()->updateView();
    });
    // This signal carries no text, so the handler reads it from the editor.
    connect(_signature, &QPlainTextEdit::textChanged, this, [self] {
        if (!self)
            return;
        self->controller()->signature = self->_signature->toPlainText();
        self->controller()->updateView();
    });
    connect(_save, &QAbstractButton::clicked, this, [self] {
        if (self)
            self->save();
    });
    // The focus is set from the event loop, after the constructor has returned, rather than on a
    // page still being built.
    QTimer::singleShot(0, _nickname, [field = QPointer<MobileAccountField>(_nickname)] {
        if (field)
            field->setFocus();
    });
    rebuild();
}

// Copies the controller's values into the inputs, each one only if it differs. Setting the text
// again would move the cursor, and in the signature it would also drop the undo history and emit
// textChanged.
void MobileEditProfilePage::fillFields()
{
    MobileEditProfileController *c = controller();
    if (_nickname->text() != c->nickname)
        _nickname->setText(c->nickname);
    if (_signature->toPlainText() != c->signature)
        _signature->setPlainText(c->signature);
}

void MobileEditProfilePage::rebuild()
{
    MobileEditProfileController *c = controller();
    // Counts UTF-16 units of the text as typed, outer spaces included, while the save sends it
    // trimmed. An emoji outside the basic plane counts as 2: "ab" plus one such emoji shows 4/20.
    _nicknameCount->setText(QString::number(c->nickname.size()) + QStringLiteral("/20"));
    _signatureCount->setText(QString::number(c->signature.size()) + QStringLiteral("/100"));
    _nicknameError->setText(c->nicknameError.value_or(QString()));
    _nicknameError->setVisible(c->nicknameError.has_value());
    _signatureError->setText(c->signatureError.value_or(QString()));
    _signatureError->setVisible(c->signatureError.has_value());
    // Disabled while a save is running; saveUserInfo() refuses a second run as well, since save()
    // can be called without the button.
    _save->setEnabled(!c->isLoading());
}

QCoro::Task<void> MobileEditProfilePage::save()
{
    // The page may be closed and destroyed while the server is answering, so it is looked at
    // through this pointer afterwards.
    QPointer<MobileEditProfilePage> self(this);
    const bool saved = co_await controller()->saveUserInfo();
    // A failed save keeps the page open with its text. A page that is no longer visible must not
    // pop, as that would act on whatever route is then on top.
    if (saved && self && self->isVisible())
        Routes::webRouter().pop();
}

} // namespace tavrio
