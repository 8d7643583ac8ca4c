#include "app/service/import/import_account.h"

#include "app/service/cloud_storage/cloud_storage_deployment.h"

#include <QHashFunctions>

#include <stdexcept>

namespace tavrio {

namespace {

std::optional<base::DateTime> readTime(const base::Json &json, const char *key)
{
    const auto it = json.find(key);
    if (it == json.end() || !it->is_string())
        return std::nullopt;
    return base::DateTime::parse(QString::fromStdString(it->get<std::string>()));
}

base::Json timeJson(const std::optional<base::DateTime> &time)
{
    return time ? base::Json(time->toIso8601().toStdString()) : base::Json(nullptr);
}

template<typename T>
std::optional<T> member(const base::Json &json, const char *key, bool (base::Json::*isType)() const noexcept)
{
    const auto it = json.find(key);
    if (it == json.end() || it->is_null())
        return std::nullopt;
    if (!((*it).*isType)())
        throw std::invalid_argument(std::string("ImportAccount: wrong type of ") + key);
    return it->get<T>();
}

} // namespace

QString ImportAccount::officialServer()
{
    return CloudStorageDeployment::officialApiUrl();
}

ImportAccount ImportAccount::fromJson(const base::Json &json)
{
    if (!json.is_object())
        throw std::invalid_argument("ImportAccount: not an object");
    ImportAccount account;
    if (auto uuid = member<std::string>(json, "uuid", &base::Json::is_string))
        account.uuid = QString::fromStdString(*uuid);
    const auto server = member<std::string>(json, "server", &base::Json::is_string);
    account.server = server ? QString::fromStdString(*server) : officialServer();
    account.username = QString::fromStdString(member<std::string>(json, "username", &base::Json::is_string).value_or(""));
    // Lists written before the passwords moved to the protected store carry them here.
    const auto password = json.find("password");
    if (password != json.end() && password->is_string())
        account.password = QString::fromStdString(password->get<std::string>());
    account.isOfficial = member<bool>(json, "isOfficial", &base::Json::is_boolean).value_or(true);
    account.createdAt = readTime(json, "createdAt");
    account.lastUsed = readTime(json, "lastUsed");
    return account;
}

base::Json ImportAccount::toJson() const
{
    return base::Json{{"uuid", uuid ? base::Json(uuid->toStdString()) : base::Json(nullptr)},
                      {"server", server.toStdString()},
                      {"username", username.toStdString()},
                      {"isOfficial", isOfficial},
                      {"createdAt", timeJson(createdAt)},
                      {"lastUsed", timeJson(lastUsed)}};
}

QString ImportAccount::toString() const
{
    return QStringLiteral("ImportAccount(uuid: %1, server: %2, username: %3, isOfficial: %4)")
        .arg(uuid.value_or(QStringLiteral("null")), server, username,
             isOfficial ? QStringLiteral("true") : QStringLiteral("false"));
}

size_t qHash(const ImportAccount &account, size_t seed)
{
    return qHash(account.uuid.value_or(QString()), seed);
}

} // namespace tavrio
