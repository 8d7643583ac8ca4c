#pragma once

#include "cloud_client/src/runtime/config_store.h"

namespace tavrio {

// The account session's view of the app's configuration store.
class CloudConfigStore final : public cloud_client::ConfigStore
{
public:
    static CloudConfigStore &instance();

    std::optional<QString> readConfig(const QString &key) const override;
    void writeConfig(const QString &key, const std::optional<QString> &value) override;
};

} // namespace tavrio
