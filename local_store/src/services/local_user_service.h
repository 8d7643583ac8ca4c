#pragma once

#include "local_store/src/database/model_converter.h"

#include <qcoro/qcorotask.h>

#include <QList>

namespace local_store {

// The local user table: no soft delete, no user filter.
class LocalUserService final
{
public:
    static LocalUserService &getInstance(const QString &databasePath);
    static void resetForTesting();

    QCoro::Task<QList<UserRow>> queryAllUsers();
    QCoro::Task<std::optional<UserRow>> queryUserById(qint64 id);

private:
    explicit LocalUserService(QString path);
    QString _path;
};

} // namespace local_store
