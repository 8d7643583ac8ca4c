#include "app/view/desktop/import_export/desktop_import_account_controller.h"

#include "app/service/import/import_account_service.h"
#include "app/view/desktop/import_export/import_texts.h"
#include "base/clock.h"
#include "base/error.h"

#include <QPointer>

namespace tavrio {

namespace texts = import_texts;

DesktopImportAccountController::DesktopImportAccountController(std::optional<ImportAccount> account, QObject *parent)
    : QObject(parent), _account(std::move(account))
{
    if (_account) {
        server = _account->server;
        username = _account->username;
        password = _account->password;
        _official = _account->isOfficial;
    } else {
        server = ImportAccount::officialServer();
    }
}

QString DesktopImportAccountController::title() const
{
    return _account ? texts::kEditAccountTitle : texts::kAddAccountTitle;
}

QString DesktopImportAccountController::saveButtonText() const
{
    return _account ? texts::kSave : texts::kAdd;
}

void DesktopImportAccountController::setServiceType(bool official)
{
    _official = official;
    if (official)
        server = ImportAccount::officialServer();
    Q_EMIT changed();
}

void DesktopImportAccountController::togglePasswordVisibility()
{
    _showPassword = !_showPassword;
    Q_EMIT changed();
}

void DesktopImportAccountController::cancel()
{
    Q_EMIT closeRequested(false);
}

QCoro::Task<void> DesktopImportAccountController::save()
{
    if (_saving)
        co_return;
    const QString serverText = server.trimmed();
    const QString user = username.trimmed();
    if (serverText.isEmpty()) {
        Q_EMIT toastRequested(texts::kEnterServer);
        Q_EMIT focusRequested(Field::server);
        co_return;
    }
    if (user.isEmpty()) {
        Q_EMIT toastRequested(texts::kEnterAccount);
        Q_EMIT focusRequested(Field::username);
        co_return;
    }
    // Blanks can belong to a password: it is stored as typed, only a blank one is refused.
    if (password.trimmed().isEmpty()) {
        Q_EMIT toastRequested(texts::kEnterPassword);
        Q_EMIT focusRequested(Field::password);
        co_return;
    }
    QPointer<DesktopImportAccountController> self(this);
    _saving = true;
    Q_EMIT changed();
    const base::DateTime now = base::DateTime::now(base::Clock::current());
    ImportAccount stored;
    stored.uuid = _account ? _account->uuid : std::nullopt;
    stored.server = serverText;
    stored.username = user;
    stored.password = password;
    stored.isOfficial = _official;
    stored.createdAt = _account ? _account->createdAt : std::optional<base::DateTime>(now);
    stored.lastUsed = now;
    const bool editing = _account.has_value();
    std::optional<QString> failure;
    try {
        co_await ImportAccountService::instance().addAccount(stored);
    } catch (const std::exception &e) {
        failure = base::errorMessage(e);
    }
    if (!self)
        co_return;
    _saving = false;
    Q_EMIT changed();
    if (failure) {
        Q_EMIT toastRequested(texts::kSaveFailed + *failure);
        co_return;
    }
    Q_EMIT toastRequested(editing ? texts::kAccountUpdated : texts::kAccountAdded);
    Q_EMIT closeRequested(true);
}

} // namespace tavrio
