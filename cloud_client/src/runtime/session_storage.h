#pragma once

#include "cloud_client/src/runtime/config_store.h"

#include <QString>

#include <optional>

namespace cloud_client {

// Where a cloud client keeps its session: the authentication key and the
// cached signed-in user.
class SessionStorage
{
public:
    virtual ~SessionStorage();
    virtual std::optional<QString> getString(const QString &key) const = 0;
    virtual void setString(const QString &key, const QString &value) = 0;
    virtual void remove(const QString &key) = 0;
};

// Session storage inside the configuration store, under "<prefix>-<key>".
// Every value is a credential or personal data, so it is written protected
// (base::ProtectedStore); a value stored in clear by an older version still reads.
class LocalSessionStorage final : public SessionStorage
{
public:
    LocalSessionStorage(ConfigStore &store, const QString &prefix);

    std::optional<QString> getString(const QString &key) const override;
    void setString(const QString &key, const QString &value) override;
    void remove(const QString &key) override;

    QString configKey(const QString &key) const;
    const QString &prefix() const { return _prefix; }

private:
    ConfigStore &_store;
    QString _prefix;
};

} // namespace cloud_client
