#pragma once

#include <QString>

#include <optional>

namespace cloud_client {

// The application's configuration store as the account session sees it. The
// app implements it over its own store; reads are immediate, and a write is
// visible to the next read as soon as it returns.
class ConfigStore
{
public:
    virtual ~ConfigStore();
    virtual std::optional<QString> readConfig(const QString &key) const = 0;
    // nullopt clears the key.
    virtual void writeConfig(const QString &key, const std::optional<QString> &value) = 0;
};

} // namespace cloud_client
