/*
 * Builds the dialog page that edits the nickname and signature of the signed-in account and hands
 * the result to AccountFlows. The widgets are created first and passed through Parts to a second
 * constructor, because the base frame needs them before the page's own members exist. The first
 * show starts a read that fills the fields and the snapshot. Saving validates both fields, sends
 * the texts together with that snapshot, and closes the dialog host with true on success. The
 * coroutines hold a QPointer to the page, since it can be destroyed while a request is pending.
 */
#include "app/view/desktop/user/modify_user_info_page.h"

#include "app/service/user/account_field_rules.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/user/account_dialog.h"
#include "app/view/desktop/user/account_page_support.h"
#include "app/view/desktop/user/account_rows.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/dialog/styled_push_button.h"
#include "cloud_client/src/session_manager.h"
#include "cloud_client/src/user_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrio {

// Carries the widget pointers from the delegating constructor to the private one. It owns nothing;
// the private constructor copies each pointer except content, which goes straight to the base
// frame.
struct ModifyUserInfoPage::Parts
{
    QWidget *content;
    QLineEdit *nickname;
    QPlainTextEdit *signature;
    QLabel *nicknameError;
    QLabel *signatureError;
    QLabel *nicknameCount;
    QLabel *signatureCount;
    QPushButton *cancel;
    QPushButton *save;
};

namespace {

// The row has no parent here; adding it to the column layout gives it one. The stretch of 1 lets
// the text take the width left beside the 16 pixel glyph.
QWidget *fieldLabel(const QString &icon, const QString &text)
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    line->addWidget(accountGlyph(icon, 16, tokens.mutedColor()));
    line->addWidget(accountText(text, 13, true, tokens.textColor()), 1);
    return row;
}

QLabel *smallLabel(const QColor &color)
{
    auto *label = accountText(QString(), 12, false, color);
    return label;
}

// The actions are the footer buttons, passed in because they must already exist when the base
// frame is constructed.
DesktopDialogFrameOptions pageOptions(std::vector<QWidget *> actions)
{
    DesktopDialogFrameOptions o;
    o.title = QStringLiteral("编辑个人信息");
    o.icon = QStringLiteral("edit");
    o.width = 500;
    o.scrollable = true;
    o.actions = std::move(actions);
    return o;
}

// Empty both when there is no session manager and when the session has no signed-in user, so the
// caller needs just one test.
std::optional<cloud_client::UserInfo> signedInAccount()
{
    auto session = cloud_client::UserServiceImpl::instance().getCurrentSessionManager();
    return session ? session->signedInUser() : std::nullopt;
}

} // namespace

// The lambda runs before any base or member is initialized, so it must not touch the page itself;
// it works on locals and returns the pointers by value.
ModifyUserInfoPage::ModifyUserInfoPage(QWidget *parent) : ModifyUserInfoPage([] {
    const auto &tokens = DesktopLayoutTokens::current();
    Parts p;
    p.content = new QWidget;
    auto *column = new QVBoxLayout(p.content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(fieldLabel(QStringLiteral("person"), QStringLiteral("昵称")));
    p.nickname = new QLineEdit;
    p.nickname->setPlaceholderText(QStringLiteral("请输入昵称"));
    p.nickname->setAccessibleName(QStringLiteral("昵称"));
    // QLineEdit enforces this limit itself, also for setText. QPlainTextEdit has no such property,
    // so the signature is trimmed in a textChanged handler instead.
    p.nickname->setMaxLength(AccountFieldRules::kMaxNickname);
    p.nickname->setMinimumHeight(38);
    column->addWidget(p.nickname);
    p.nicknameError = smallLabel(tokens.errorColor());
    p.nicknameCount = smallLabel(tokens.mutedColor());
    auto *under = new QHBoxLayout;
    under->addWidget(p.nicknameError, 1);
    under->addWidget(p.nicknameCount);
    column->addLayout(under);
    column->addSpacing(16);
    column->addWidget(fieldLabel(QStringLiteral("edit_note"), QStringLiteral("个性签名")));
    p.signature = new QPlainTextEdit;
    p.signature->setPlaceholderText(QStringLiteral("介绍一下自己吧"));
    p.signature->setAccessibleName(QStringLiteral("个性签名"));
    // Tab moves on to the next control instead of inserting a tab character into the signature.
    p.signature->setTabChangesFocus(true);
    // Room for three lines plus 18 pixels for frame and margins: a line spacing of 17 gives 17 * 3
    // + 18 = 69. Longer text scrolls inside the field.
    p.signature->setFixedHeight(p.signature->fontMetrics().lineSpacing() * 3 + 18);
    column->addWidget(p.signature);
    p.signatureError = smallLabel(tokens.errorColor());
    p.signatureCount = smallLabel(tokens.mutedColor());
    auto *below = new QHBoxLayout;
    below->addWidget(p.signatureError, 1);
    below->addWidget(p.signatureCount);
    column->addLayout(below);
    p.cancel = new StyledPushButton(QStringLiteral("取消"), tokens.secondaryButtonStyle());
    p.cancel->setAccessibleName(QStringLiteral("取消"));
    p.save = new StyledPushButton(QStringLiteral("保存"), tokens.primaryButtonStyle());
    p.save->setAccessibleName(QStringLiteral("保存"));
    return p;
}(), parent)
{
}

ModifyUserInfoPage::ModifyUserInfoPage(Parts p, QWidget *parent)
    : DesktopDialogFrame(p.content, pageOptions({p.cancel, p.save}), parent), _nickname(p.nickname),
      _signature(p.signature), _nicknameError(p.nicknameError), _signatureError(p.signatureError),
      _nicknameCount(p.nicknameCount), _signatureCount(p.signatureCount), _cancel(p.cancel), _save(p.save)
{
    setObjectName(QStringLiteral("ModifyUserInfoPage"));
    // Read synchronously so that the name can be shown at once; fetchUserInfo() replaces it later
    // with what the server returned.
    _snapshot.account = signedInAccount();
    // Until the profile arrives: the account's user name.
    _nickname->setText(_snapshot.account && _snapshot.account->userName ? *_snapshot.account->userName : QString());
    connect(_nickname, &QLineEdit::textChanged, this, &ModifyUserInfoPage::updateCounters);
    connect(_signature, &QPlainTextEdit::textChanged, this, [this] {
        // The input holds at most 100 characters, as the nickname holds 20.
        const QString text = _signature->toPlainText();
        // With a limit of 100, a text of 103 characters is cut to its first 100. setPlainText
        // emits textChanged again, but the nested call finds the size within the limit, so the
        // recursion ends there. The cursor is moved because setPlainText puts it back at the
        // start.
        if (text.size() > AccountFieldRules::kMaxSignature) {
            _signature->setPlainText(text.left(AccountFieldRules::kMaxSignature));
            _signature->moveCursor(QTextCursor::End);
        }
        updateCounters();
    });
    connect(_cancel, &QPushButton::clicked, this, [this] {
        if (auto *host = accountDialogHost(this))
            host->dismiss();
    });
    connect(_save, &QPushButton::clicked, this, [this]() -> QCoro::Task<void> {
        // The captured this lives in the closure, which goes away with the connection when the
        // page is destroyed. The QPointer is a local of the coroutine and survives, so just self
        // is used after the await.
        QPointer<ModifyUserInfoPage> self(this);
        const bool saved = co_await saveUserInfo();
        // A page that was hidden while the request ran is left alone, so the host is not closed a
        // second time.
        if (self && saved && self->isVisible()) {
            if (auto *host = accountDialogHost(self))
                host->closeWith(true);
        }
    });
    // The name was set before the signals were connected, so the counters need this first call.
    updateCounters();
}

void ModifyUserInfoPage::showEvent(QShowEvent *event)
{
    DesktopDialogFrame::showEvent(event);
    // A widget can be shown more than once, and a second read would overwrite what the user has
    // typed. The flag is set before the call, and the returned task is not awaited: a QCoro task
    // starts at once and runs on by itself.
    if (!_fetched) {
        _fetched = true;
        fetchUserInfo();
    }
}

// Shows used and allowed length, such as "5/20" for a nickname of five characters. Sizes are
// QString lengths in UTF-16 units, so an emoji outside the basic plane counts as 2.
void ModifyUserInfoPage::updateCounters()
{
    _nicknameCount->setText(QStringLiteral("%1/%2").arg(_nickname->text().size()).arg(AccountFieldRules::kMaxNickname));
    _signatureCount->setText(
        QStringLiteral("%1/%2").arg(_signature->toPlainText().size()).arg(AccountFieldRules::kMaxSignature));
}

QCoro::Task<void> ModifyUserInfoPage::fetchUserInfo()
{
    QPointer<ModifyUserInfoPage> self(this);
    const AccountSnapshot fresh = co_await AccountFlows::instance().loadAccount();
    // After the await the page may be gone, and no member may be touched before this test.
    if (!self)
        co_return;
    // The account is taken even when the profile read failed, so the snapshot used for saving has
    // the latest one.
    _snapshot.account = fresh.account;
    // A failed read keeps the prefilled values.
    if (!fresh.profileRead)
        co_return;
    _snapshot.profile = fresh.profile;
    // No fallback to the user name here: a missing profile empties the field.
    _nickname->setText(fresh.profile && fresh.profile->nickname ? *fresh.profile->nickname : QString());
    _signature->setPlainText(fresh.profile && fresh.profile->signature ? *fresh.profile->signature : QString());
}

// The rules return an error text, or nothing when the value is valid. Both fields are checked
// before returning so that both errors show together, and a field that has become valid gets its
// old message cleared.
bool ModifyUserInfoPage::validate()
{
    const auto nickname = AccountFieldRules::validateNickname(_nickname->text());
    const auto bio = AccountFieldRules::validateBio(_signature->toPlainText());
    _nicknameError->setText(nickname.value_or(QString()));
    _signatureError->setText(bio.value_or(QString()));
    return !nickname && !bio;
}

QCoro::Task<bool> ModifyUserInfoPage::saveUserInfo()
{
    // A second click during a pending save yields false, so its handler does not close the dialog;
    // the first save still decides. _saving is tested first, which leaves the error labels
    // untouched in that case.
    if (_saving || !validate())
        co_return false;
    QPointer<ModifyUserInfoPage> self(this);
    _saving = true;
    const AccountOutcome outcome =
        co_await AccountFlows::instance().updateProfile(_snapshot, _nickname->text(), _signature->toPlainText());
    // The outcome lives in the coroutine frame, so it can still be returned when the page is gone;
    // the flag and the toasts cannot be reached any more.
    if (!self)
        co_return outcome.ok;
    _saving = false;
    showAccountToasts(this, outcome);
    co_return outcome.ok;
}

} // namespace tavrio
