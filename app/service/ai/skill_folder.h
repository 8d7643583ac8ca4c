#pragma once

#include "agent/src/persistence/entities/skill_entity.h"
#include "base/json_util.h"

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QString>

#include <optional>

namespace agent {
class CachedAgentProxy;
}

namespace tavrio {

class AIDeviceClient;

// The rules folder skills share between the skill pages: their stored
// configuration, the SKILL.md test and where archives are unpacked.
namespace skill_folder {

inline const QString kEntryFile = QStringLiteral("SKILL.md");

// The configuration of a folder skill: {"folder_path": path}.
QString folderConfig(const QString &folderPath);

// A new Folder skill of the global library. Its uuid is random (version 4):
// the record travels to the other devices, where an id made of the time
// could meet another device's.
agent::GlobalSkillEntity newGlobalFolderSkill(const QString &name, std::optional<QString> description,
                                              const QString &folderPath, qint64 nowMs);

// A stored configuration as an object; none for absent, empty or invalid
// text. With `acceptArray`, a non-empty array whose first element is an
// object gives that element (MCP entries are stored as one-element arrays).
std::optional<base::Json> parseSkillConfig(const std::optional<QString> &config, bool acceptArray = false);

// The configuration's "folder_path", or empty.
QString folderPathOf(const std::optional<QString> &config, bool acceptArray = false);

// The last non-empty part of a path split at "/" and "\"; empty for none.
QString folderNameOf(const QString &path);

// The name a folder skill picked at `path` is listed under: the name the
// agent gives it from its entry file (what the model knows it by), else the
// folder's name. A name that cannot name its folder in the skills folder
// falls back to the folder's name too. Reads the file off the UI thread.
QCoro::Task<QString> skillNameOf(QString path);

// SKILL.md in any letter case.
bool isEntryFileName(const QString &name);

// Whether the folder holds a SKILL.md: on the proxy's device when a proxy is
// given (this one or a remote one), else here. Never throws; false for an
// empty path or any failure.
QCoro::Task<bool> holdsEntryFile(QString path, QPointer<agent::CachedAgentProxy> proxy = {});

// The skill folder of the device client, or empty when there is none yet.
QString skillsDirOf(AIDeviceClient *device);

} // namespace skill_folder

} // namespace tavrio
