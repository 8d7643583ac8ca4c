#pragma once

#include "app/service/import/import_account.h"

#include <QList>

#include <qcoro/qcorotask.h>

namespace tavrio {

// The cloud accounts the user entered for imports, kept apart from the app's
// own login. The list lives in the configuration store without passwords; each
// password is stored protected under a key of its own, named by the account's uuid.
class ImportAccountServiceImpl final
{
public:
    static constexpr auto kAccountListKey = "tavrio.import.accountList";
    static constexpr auto kPasswordKeyPrefix = "tavrio.import.accountPassword.";

    // Never fails: a missing or damaged list reads as empty.
    QCoro::Task<QList<ImportAccount>> getAllAccounts() const;
    QCoro::Task<std::optional<ImportAccount>> queryAccount(QString uuid) const;
    // Gives the account a uuid when it has none; the caller's record carries it after.
    QCoro::Task<void> addAccount(ImportAccount &account);
    // Throws base::InvalidArgumentError for an empty or unknown uuid.
    QCoro::Task<void> updateAccount(ImportAccount account);
    QCoro::Task<void> deleteAccount(QString uuid);

    static QString passwordKey(const QString &uuid);

private:
    QList<ImportAccount> readAccounts() const;
    void updateSync(ImportAccount account);
    void saveAllAccounts(const QList<ImportAccount> &accounts);
};

class ImportAccountService final
{
public:
    static ImportAccountServiceImpl &instance();
};

} // namespace tavrio
