#pragma once

#include "app/service/import/import_account.h"

#include <qcoro/qcorotask.h>

#include <memory>

namespace cloud_client {
class Client;
class SessionManager;
} // namespace cloud_client

namespace tavrio {

// One signed-in session on a cloud server, made for one import account. Its
// keys live in the configuration store under the account's own prefix.
struct CloudServerConnection
{
    std::shared_ptr<cloud_client::Client> client;
    std::shared_ptr<cloud_client::SessionManager> sessionManager;
    ImportAccount account;
    // Always ends in "/".
    QString serverUrl;

    static inline const QString kAuthFailed = QStringLiteral("认证失败: 用户名或密码错误");

    // Throws base::Error(kAuthFailed) when the sign-in fails.
    static QCoro::Task<CloudServerConnection> create(ImportAccount account);
};

} // namespace tavrio
