#pragma once

#include "app/service/ai/ai_config_info.h"
#include "base/json_util.h"

#include <QList>
#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace tavrio::model_config_rules {

// Two entries are one configuration when provider, key and model agree;
// both the merge of other devices' entries and the selection use this.
bool sameConfiguration(const AIConfigInfo &a, const AIConfigInfo &b);
bool sameConfiguration(const AIConfigInfo &a, const AIProviderConfig &b);
QString duplicateKey(const AIConfigInfo &entry);

// One configuration another device publishes.
AIConfigInfo remoteEntry(const QString &deviceId, const QString &key, const base::Json &map);

struct DeviceConfigs
{
    QString deviceId;
    std::map<QString, base::Json> configs;
};
// The space's entries without those another device also has, then every
// other device's entries in order; the own device is skipped.
QList<AIConfigInfo> mergeRemote(QList<AIConfigInfo> configs, const std::vector<DeviceConfigs> &devices,
                                const QString &ownDeviceId);

// Which entry is selected: the agent's (appended when missing), else the
// space's current one, else the one picked in this chip while it is listed
// (another device's entry, which the space does not hold), else the stored
// flag, else the first. May append.
std::optional<QString> chooseSelected(QList<AIConfigInfo> &configs, const std::optional<AIConfigInfo> &agentEntry,
                                      const std::optional<AIProviderConfig> &current,
                                      const std::optional<QString> &picked = std::nullopt);

// The map the agent's provider is set from.
base::Json agentProviderMap(const AIConfigInfo &entry);

} // namespace tavrio::model_config_rules
