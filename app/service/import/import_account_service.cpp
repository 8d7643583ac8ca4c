#include "app/service/import/import_account_service.h"
#include "base/app_context.h"

#include "app/service/config/config_service_impl.h"
#include "base/clock.h"
#include "base/error.h"
#include "base/protected_store.h"

#include <QSet>
#include <QUuid>

namespace tavrio {

namespace {

QList<QString> storedUuids(const base::Json &list)
{
    QList<QString> uuids;
    if (!list.is_array())
        return uuids;
    for (const auto &element : list)
        if (element.is_object() && element.contains("uuid") && element["uuid"].is_string())
            uuids << QString::fromStdString(element["uuid"].get<std::string>());
    return uuids;
}

base::Json storedList()
{
    const QVariant value = ConfigServiceImpl::instance().readValue(QString::fromLatin1(ImportAccountServiceImpl::kAccountListKey));
    if (value.typeId() != QMetaType::QString || value.toString().isEmpty())
        return base::Json();
    return base::tryParseJson(value.toString()).value_or(base::Json());
}

} // namespace

ImportAccountServiceImpl &ImportAccountService::instance()
{
    base::AppContext::checkLookup("ImportAccountService");
    static ImportAccountServiceImpl service;
    return service;
}

QString ImportAccountServiceImpl::passwordKey(const QString &uuid)
{
    return QString::fromLatin1(kPasswordKeyPrefix) + uuid;
}

QList<ImportAccount> ImportAccountServiceImpl::readAccounts() const
{
    const base::Json list = storedList();
    if (!list.is_array())
        return {};
    QList<ImportAccount> accounts;
    try {
        for (const auto &element : list)
            accounts << ImportAccount::fromJson(element);
    } catch (const std::exception &e) {
        qWarning().noquote() << "[ImportAccountService] unreadable account list:" << e.what();
        return {};
    }
    auto &config = ConfigServiceImpl::instance();
    for (auto &account : accounts) {
        if (!account.uuid || !account.password.isEmpty())
            continue; // a legacy element keeps its clear password until the next save
        const QString stored = config.readValue(passwordKey(*account.uuid)).toString();
        if (stored.isEmpty())
            continue;
        try {
            account.password = base::ProtectedStore::instance().unprotect(stored);
        } catch (const std::exception &e) {
            qWarning().noquote() << "[ImportAccountService] password of" << *account.uuid << "unreadable:" << e.what();
        }
    }
    return accounts;
}

QCoro::Task<QList<ImportAccount>> ImportAccountServiceImpl::getAllAccounts() const
{
    co_return readAccounts();
}

QCoro::Task<std::optional<ImportAccount>> ImportAccountServiceImpl::queryAccount(QString uuid) const
{
    if (uuid.isEmpty())
        co_return std::nullopt;
    for (const auto &account : readAccounts())
        if (account.uuid == uuid)
            co_return account;
    co_return std::nullopt;
}

QCoro::Task<void> ImportAccountServiceImpl::addAccount(ImportAccount &account)
{
    if (!account.uuid || account.uuid->isEmpty())
        account.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QList<ImportAccount> accounts = readAccounts();
    for (const auto &stored : accounts)
        if (stored.uuid == account.uuid) {
            updateSync(account);
            co_return;
        }
    if (!account.createdAt)
        account.createdAt = base::DateTime::now(base::Clock::current());
    accounts << account;
    saveAllAccounts(accounts);
    co_return;
}

void ImportAccountServiceImpl::updateSync(ImportAccount account)
{
    if (!account.uuid || account.uuid->isEmpty())
        throw base::InvalidArgumentError(QStringLiteral("UUID不能为空"));
    QList<ImportAccount> accounts = readAccounts();
    for (auto &stored : accounts)
        if (stored.uuid == account.uuid) {
            account.createdAt = stored.createdAt;
            stored = account;
            saveAllAccounts(accounts);
            return;
        }
    throw base::InvalidArgumentError(QStringLiteral("账户不存在，UUID: ") + *account.uuid);
}

QCoro::Task<void> ImportAccountServiceImpl::updateAccount(ImportAccount account)
{
    updateSync(std::move(account));
    co_return;
}

QCoro::Task<void> ImportAccountServiceImpl::deleteAccount(QString uuid)
{
    if (uuid.isEmpty())
        throw base::InvalidArgumentError(QStringLiteral("UUID不能为空"));
    QList<ImportAccount> accounts = readAccounts();
    accounts.removeIf([&](const ImportAccount &account) { return account.uuid == uuid; });
    saveAllAccounts(accounts);
    co_return;
}

void ImportAccountServiceImpl::saveAllAccounts(const QList<ImportAccount> &accounts)
{
    auto &config = ConfigServiceImpl::instance();
    if (!config.isOpen())
        return;
    const QList<QString> before = storedUuids(storedList());
    base::Json list = base::Json::array();
    QSet<QString> kept;
    for (const auto &account : accounts) {
        list.push_back(account.toJson());
        if (!account.uuid)
            continue;
        kept.insert(*account.uuid);
        config.writeConfig(passwordKey(*account.uuid), base::ProtectedStore::instance().protect(account.password));
    }
    config.writeConfig(QString::fromLatin1(kAccountListKey), base::jsonToString(list));
    for (const auto &uuid : before)
        if (!kept.contains(uuid))
            config.writeConfig(passwordKey(uuid), QVariant());
}

} // namespace tavrio
