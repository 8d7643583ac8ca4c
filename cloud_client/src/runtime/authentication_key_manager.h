#pragma once

#include "cloud_client/src/runtime/session_storage.h"

#include <QString>

#include <memory>
#include <optional>

namespace cloud_client {

// Keeps the session key ("<key id>:<key>") of one cloud client and turns it
// into the "authorization" header value.
class AuthenticationKeyManager final
{
public:
    explicit AuthenticationKeyManager(std::shared_ptr<SessionStorage> storage,
                                      const QString &runMode = QStringLiteral("production"));

    std::optional<QString> get() const;
    void put(const QString &key);
    void remove();
    // "Basic " + base64 of the key's UTF-8 bytes; nullopt without a key.
    std::optional<QString> getHeaderValue() const;

    // The storage entry of the key: "tavrio_auth_key_<run mode>".
    QString entryName() const;
    const QString &runMode() const { return _runMode; }
    SessionStorage &storage() const { return *_storage; }

private:
    std::shared_ptr<SessionStorage> _storage;
    QString _runMode;
};

} // namespace cloud_client
