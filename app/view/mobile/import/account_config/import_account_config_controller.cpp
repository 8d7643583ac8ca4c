/*
 * Loads one import account into plain text fields, takes the page's edits and stores the result
 * through ImportAccountService. onInit starts the load, while onReplace takes the fields over from
 * the previous controller and starts no load. save checks the input, builds a record from the
 * fields and the loaded account, and leaves the page on success. Both coroutines may outlive the
 * controller, so they keep a QPointer to it and test that pointer after an await before using a
 * member.
 */
#include "app/view/mobile/import/account_config/import_account_config_controller.h"

#include "app/route/app_router.h"
#include "app/service/import/import_account_service.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/widgets/app/toast.h"
#include "base/error.h"

#include <QPointer>

namespace tavrio {

ImportAccountConfigController::ImportAccountConfigController(std::optional<QString> accountId, QObject *parent)
    : MvcContextController(parent), _accountId(std::move(accountId))
{
    // An empty id counts as no id, so the form opens for adding instead of querying with an empty
    // key.
    if (_accountId && _accountId->isEmpty())
        _accountId.reset();
}

void ImportAccountConfigController::toast(const QString &message) const
{
    Toast::show(context() ? context() : Routes::currentContext(), message);
}

void ImportAccountConfigController::onInit(QWidget *, ui_kit::MvcViewBase *)
{
    _loadAccount();
}

void ImportAccountConfigController::onReplace(QWidget *, ui_kit::MvcController *old)
{
    auto *previous = qobject_cast<ImportAccountConfigController *>(old);
    if (!previous)
        return;
    _accountId = previous->_accountId;
    _server = previous->_server;
    _email = previous->_email;
    _password = previous->_password;
    _official = previous->_official;
    _passwordHidden = previous->_passwordHidden;
    _saving = previous->_saving;
    // The loaded record decides between adding and replacing: it comes along.
    _loaded = previous->_loaded;
}

QCoro::Task<void> ImportAccountConfigController::_loadAccount()
{
    // With no id the coroutine ends before its first await, so the official defaults are already
    // set when onInit returns.
    if (!_accountId) {
        _official = true;
        _server = ImportAccount::officialServer();
        co_return;
    }
    QPointer<ImportAccountConfigController> self(this);
    setLoading(true);
    updateView();
    try {
        const std::optional<ImportAccount> account = co_await ImportAccountService::instance().queryAccount(
            *_accountId);
        if (!self)
            co_return;
        // If no record is found, _loaded stays empty and a later save takes the adding path.
        if (account) {
            _loaded = account;
            _server = account->server;
            _email = account->username;
            _password = account->password;
            _official = account->isOfficial;
        }
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        toast(kLoadFailed + base::errorMessage(e));
    }
    setLoading(false);
    updateView();
}

void ImportAccountConfigController::setServerType(bool official)
{
    _official = official;
    // The official address overwrites a typed one. Switching to private leaves _server as it is,
    // so the field starts from the address last held.
    if (official)
        _server = ImportAccount::officialServer();
    updateView();
}

void ImportAccountConfigController::togglePasswordVisibility()
{
    _passwordHidden = !_passwordHidden;
    updateView();
}

QCoro::Task<void> ImportAccountConfigController::save()
{
    // A second tap while the first save is still awaited ends here.
    if (_saving)
        co_return;
    // The address matters for a private server alone. The checks stop at the first failure, so one
    // toast shows at a time.
    if (!_official && _server.trimmed().isEmpty()) {
        toast(kNeedServer);
        co_return;
    }
    if (_email.trimmed().isEmpty()) {
        toast(kNeedEmail);
        co_return;
    }
    if (_password.isEmpty()) {
        toast(kNeedPassword);
        co_return;
    }
    QPointer<ImportAccountConfigController> self(this);
    _saving = true;
    updateView();
    try {
        ImportAccount account;
        // An edit keeps the loaded uuid and creation time, and a new account goes in without a
        // uuid.
        account.uuid = _loaded ? _loaded->uuid : std::nullopt;
        account.server = _official ? ImportAccount::officialServer() : _server.trimmed();
        account.username = _email.trimmed();
        account.password = _password;
        account.isOfficial = _official;
        const base::DateTime now = base::DateTime::now();
        account.createdAt = _loaded && _loaded->createdAt ? _loaded->createdAt : std::optional(now);
        account.lastUsed = now;
        const bool adding = !_loaded;
        co_await ImportAccountService::instance().addAccount(account);
        if (!self)
            co_return;
        toast(adding ? kAdded : kUpdated);
        if (mounted())
            GlobalRouteHistoryService::instance().goBack(context());
    } catch (const std::exception &e) {
        if (self)
            toast(kSaveFailed + base::errorMessage(e));
    }
    // Going back may have destroyed the controller, so the pointer is tested again before _saving
    // is cleared.
    if (!self)
        co_return;
    _saving = false;
    updateView();
}

void ImportAccountConfigController::cancel()
{
    GlobalRouteHistoryService::instance().goBack(context());
}

} // namespace tavrio
