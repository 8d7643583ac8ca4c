/*
 * Builds the account form and keeps it in step with the controller. build stacks a loading spinner
 * and a scrolling form and wires the inputs to controller calls; rebuild then copies the
 * controller's state into the same widgets. The two server cards are the exception: they are made
 * anew when the choice between official and private changes. User input goes to the controller
 * first, and the page shows what the controller holds.
 */
#include "app/view/mobile/import/account_config/import_account_config_page.h"

#include "app/service/import/import_account.h"
#include "app/view/desktop/settings/space/wizard/wizard_text_field.h"
#include "app/view/desktop/user/account_form.h"
#include "app/view/mobile/space/create/mobile_server_option_card.h"
#include "app/view/mobile/space/create/mobile_wizard_button.h"
#include "app/view/mobile/widgets/mobile_filled_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_section_label.h"
#include "app/view/mobile/widgets/mobile_settings_scaffold.h"
#include "app/view/mobile/widgets/mobile_spinner.h"
#include "app/view/mobile/widgets/mobile_surface_card.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/layout/tavrio_logo.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavrio {

ImportAccountConfigPage::ImportAccountConfigPage(ImportAccountConfigController *controller, QWidget *parent)
    : MvcView(controller, {}, parent)
{
    setObjectName(QStringLiteral("importAccountConfigPage"));
    setAccessibleName(kTitle);
    // Called from this constructor because virtual calls made while a base is under construction
    // would not reach this class's build and rebuild.
    initialize();
}

QLineEdit *ImportAccountConfigPage::emailEdit() const
{
    // Null until build has made the field, so callers must check.
    return _emailField ? _emailField->edit() : nullptr;
}

QLineEdit *ImportAccountConfigPage::passwordEdit() const
{
    return _passwordField ? _passwordField->edit() : nullptr;
}

bool ImportAccountConfigPage::showsSpinner() const
{
    return _stack && _stack->currentWidget() == _loading;
}

QWidget *ImportAccountConfigPage::buildHeader()
{
    auto *row = new QWidget;
    row->setAutoFillBackground(false);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // Aligned to the top so that the logo stays beside the title when the text column grows taller
    // than it.
    auto *logoFrame = new MobileSurfaceCard(new TavrioLogo(28), {{}, QMargins(6, 6, 6, 6)});
    layout->addWidget(logoFrame, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(new MobileText(QStringLiteral("云端数据账户"), MobileKitStyle::font(16, QFont::DemiBold),
                                    MobileRole(&MobileKitStyle::onSurface), 1));
    texts->addWidget(new MobileText(QStringLiteral("保存后可在导入向导中选择该账户。"), MobileKitStyle::font(13),
                                    MobileRole(&MobileKitStyle::onSurfaceVariant), 0));
    layout->addLayout(texts, 1);
    MobileSurfaceCard::Options options;
    options.margin = QMargins(0, 0, 0, 4);
    return new MobileSurfaceCard(row, options);
}

void ImportAccountConfigPage::build()
{
    // The handlers below hold the controller weakly: a signal that arrives after its deletion does
    // nothing instead of using a dangling pointer.
    QPointer<ImportAccountConfigController> guard(controller());
    ImportAccountConfigController *c = controller();
    // The order of the pages is fixed: the spinner is index 0 and the form index 1, and rebuild
    // picks them by number.
    _stack = new QStackedWidget;
    _loading = new QWidget;
    auto *spin = new QVBoxLayout(_loading);
    spin->addWidget(new MobileSpinner(28), 0, Qt::AlignCenter);
    _stack->addWidget(_loading);

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // The form takes the viewport's width, so it scrolls vertically and needs no horizontal bar.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    _form = new QWidget;
    _form->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(_form);
    column->setContentsMargins(16, 8, 16, 16);
    column->setSpacing(0);
    column->addWidget(buildHeader());

    column->addWidget(new MobileSectionLabel(QStringLiteral("服务器")));
    auto *cardsBox = new QWidget;
    cardsBox->setAutoFillBackground(false);
    // Left empty here; rebuildServerCards fills it at the end of build and again when the server
    // type changes.
    _cards = new QVBoxLayout(cardsBox);
    _cards->setContentsMargins(0, 0, 0, 0);
    _cards->setSpacing(8);
    column->addWidget(cardsBox);
    _serverField = new WizardTextField({QStringLiteral("服务器地址"), QStringLiteral("请输入服务器地址"),
                                        QStringLiteral("link"), false, Qt::ImhUrlCharactersOnly},
                                       c->serverText());
    _serverField->setContentsMargins(0, 10, 0, 0);
    connect(_serverField, &WizardTextField::textEdited, this, [guard](const QString &text) {
        if (guard)
            guard->setServerText(text);
    });
    column->addWidget(_serverField);

    column->addWidget(new MobileSectionLabel(QStringLiteral("账户信息")));
    auto *account = new QWidget;
    account->setAutoFillBackground(false);
    auto *fields = new QVBoxLayout(account);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(12);
    _emailField = new WizardTextField({QStringLiteral("邮箱地址"), QStringLiteral("请输入您的邮箱地址"),
                                       QStringLiteral("mail"), false, Qt::ImhEmailCharactersOnly},
                                      c->emailText());
    connect(_emailField, &WizardTextField::textEdited, this, [guard](const QString &text) {
        if (guard)
            guard->setEmailText(text);
    });
    fields->addWidget(_emailField);
    _passwordField = new WizardTextField(
        {QStringLiteral("密码"), QStringLiteral("请输入密码"), QStringLiteral("lock"), true, Qt::ImhNone},
        c->passwordText());
    connect(_passwordField, &WizardTextField::textEdited, this, [guard](const QString &text) {
        if (guard)
            guard->setPasswordText(text);
    });
    // The page owns the action and the line edit merely displays it. Its icon and text are set in
    // rebuild, as they depend on whether the password is hidden.
    _eye = new QAction(this);
    _passwordField->edit()->addAction(_eye, QLineEdit::TrailingPosition);
    connect(_eye, &QAction::triggered, this, [guard] {
        if (guard)
            guard->togglePasswordVisibility();
    });
    fields->addWidget(_passwordField);

    _save = new MobileFilledButton(kSave);
    _save->setAccessibleName(kSave);
    // The spinner is a child of the button but in no layout, so rebuild has to centre it by hand.
    _saveSpinner = new MobileSpinner(18, _save);
    _saveSpinner->hide();
    connect(_save, &QAbstractButton::clicked, this, [guard] {
        // The returned task is dropped and the coroutine carries on by itself; its errors are
        // caught inside save and shown as a toast.
        if (guard)
            guard->save();
    });
    fields->addSpacing(4);
    fields->addWidget(_save);
    _cancel = new MobileWizardButton({}, kCancel, MobileWizardButton::Kind::outlined);
    _cancel->setAccessibleName(kCancel);
    connect(_cancel, &QAbstractButton::clicked, this, [guard] {
        if (guard)
            guard->cancel();
    });
    fields->addWidget(_cancel);
    MobileSurfaceCard::Options card;
    card.padding = QMargins(14, 14, 14, 14);
    column->addWidget(new MobileSurfaceCard(account, card));
    // Takes up the spare height, so the form stays at the top of a tall screen.
    column->addStretch(1);
    scroll->setWidget(_form);
    _stack->addWidget(scroll);

    MobileSettingsScaffold::Options options;
    options.title = kTitle;
    options.body = _stack;
    // The scaffold's back action takes the same path as the cancel button.
    options.onBack = [guard] {
        if (guard)
            guard->cancel();
    };
    _scaffold = new MobileSettingsScaffold(options);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_scaffold);
    // Set after the fields have joined the page's widget tree, because Qt accepts a tab order only
    // between widgets of the same window.
    setTabOrder(_emailField->edit(), _passwordField->edit());
    setTabOrder(_passwordField->edit(), _save);
    setTabOrder(_save, _cancel);
    // Comes last because rebuild touches the fields, the eye action and both buttons without null
    // checks; the check on _stack alone would not protect them.
    rebuild();
}

// Replaces both cards when the server type differs from the one last shown. _shownOfficial is
// empty at first, so the first call always builds: empty against true builds, true against true
// returns, true against false builds again.
void ImportAccountConfigPage::rebuildServerCards()
{
    const bool official = controller()->isOfficial();
    if (_shownOfficial == official)
        return;
    _shownOfficial = official;
    // A card may be the one whose tap led here: it goes once the tap is over.
    while (QLayoutItem *item = _cards->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Hidden at once because deleteLater waits for the event loop, and until then the old
            // card would still be visible among the new ones.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt hands the layout item to the caller; deleting it does not delete the widget it
        // held.
        delete item;
    }
    QPointer<ImportAccountConfigController> guard(controller());
    _officialCard = new MobileServerOptionCard(QStringLiteral("verified_user"), kOfficial,
                                               ImportAccount::officialServer(), official);
    _officialCard->setAccessibleName(kOfficial);
    connect(_officialCard, &QAbstractButton::clicked, this, [guard] {
        if (guard)
            guard->setServerType(true);
    });
    _privateCard = new MobileServerOptionCard(QStringLiteral("dns"), kPrivate, kPrivateLine, !official);
    _privateCard->setAccessibleName(kPrivate);
    connect(_privateCard, &QAbstractButton::clicked, this, [guard] {
        if (guard)
            guard->setServerType(false);
    });
    // From here on officialCard and privateCard return the new widgets, and the earlier pointers
    // are about to dangle.
    _cards->addWidget(_officialCard);
    _cards->addWidget(_privateCard);
}

void ImportAccountConfigPage::rebuild()
{
    if (!_stack)
        return;
    ImportAccountConfigController *c = controller();
    // While loading, the form behind the spinner is left stale. The controller clears the flag and
    // updates the view after the query, and that pass fills the fields.
    if (c->isLoading()) {
        _stack->setCurrentIndex(0);
        return;
    }
    _stack->setCurrentIndex(1);
    rebuildServerCards();
    // The field is hidden for the official server but still gets its text below, so it is up to
    // date when it appears.
    _serverField->setVisible(!c->isOfficial());
    for (const auto &[field, text] : {std::pair{_serverField, c->serverText()}, std::pair{_emailField, c->emailText()},
                                      std::pair{_passwordField, c->passwordText()}}) {
        // setText moves the cursor to the end and drops the undo history, so a field that already
        // matches is left alone. Typing b into the middle of ac stores abc in the controller; the
        // next rebuild finds abc on both sides and the cursor stays after the b.
        if (field->edit()->text() != text)
            field->edit()->setText(text);
    }
    const bool hidden = c->isPasswordHidden();
    _passwordField->edit()->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
    const MobileKitStyle k = MobileKitStyle::current();
    // The icon shows the present state, while the text and tooltip name what a tap will do: a
    // hidden password has the crossed-out eye and the text for showing it.
    _eye->setIcon(AccountForm::glyphIcon(hidden ? QStringLiteral("visibility_off") : QStringLiteral("visibility"),
                                         k.onSurfaceVariant));
    _eye->setText(hidden ? kShowPassword : kHidePassword);
    _eye->setToolTip(_eye->text());
    const bool saving = c->isSaving();
    _save->setEnabled(!saving);
    // The text gives way to the spinner in the middle of the button; the accessible name set in
    // build stays, so the button still has a name while saving.
    _save->setText(saving ? QString() : kSave);
    _saveSpinner->setVisible(saving);
    // Centres the spinner from the current sizes: an 18 px wide spinner in a 200 px wide button
    // goes to x = (200 - 18) / 2 = 91.
    if (saving)
        _saveSpinner->move((_save->width() - _saveSpinner->width()) / 2,
                           (_save->height() - _saveSpinner->height()) / 2);
    _cancel->setEnabled(!saving);
}

} // namespace tavrio
