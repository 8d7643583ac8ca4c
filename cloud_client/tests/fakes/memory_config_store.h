#pragma once

#include "cloud_client/src/runtime/config_store.h"

#include <QMap>

namespace cloud_client::test {

// The configuration store as a plain map, the way the app's store behaves.
class MemoryConfigStore final : public ConfigStore
{
public:
    std::optional<QString> readConfig(const QString &key) const override
    {
        auto it = values.find(key);
        return it == values.end() ? std::nullopt : std::optional<QString>(*it);
    }
    void writeConfig(const QString &key, const std::optional<QString> &value) override
    {
        if (value)
            values.insert(key, *value);
        else
            values.remove(key);
    }

    QMap<QString, QString> values;
};

} // namespace cloud_client::test
