#pragma once

#include "base/json_util.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <functional>
#include <optional>

namespace agent {

// What an agent's skill system uses of the device layer, which fills it in
// when it creates the agent. A hook left empty behaves as a device that is
// not connected.
struct SkillDeviceServices
{
    // The device's folder of folder skills; none when the device client is unavailable.
    std::function<std::optional<QString>()> skillsDir;
    // A file RPC to another device; its result map. Fails as the call fails.
    std::function<QCoro::Task<base::Json>(QString method, base::Json params, QString deviceId)> invokeFileRpc;
    // Brings a skill's folder from another device into the skills folder; its local path, or none.
    std::function<QCoro::Task<std::optional<QString>>(QString skillId, QString skillName,
                                                      std::optional<QString> originName)>
        syncSingleFolderSkill;
};

// What a folder fetch or push needs, copied so it can run on after the agent is gone.
struct FolderSkillFetchEnv
{
    QString skillsDir;
    QString deviceId;
    SkillDeviceServices services;
};

} // namespace agent
