#pragma once

#include <QString>

#include <optional>

namespace agent {

// The folder of a folder skill inside the device's skills folder. Skill names
// come from stored records, other devices and the skill shop, so only a single
// plain path segment is accepted; nullopt for anything else.
std::optional<QString> resolveFolderSkillPath(const QString &skillsDir, const QString &name);

// Replaces `target` (a skill folder inside `skillsDir`) by a copy of `source`.
// Refuses, before deleting anything, a target that is not strictly inside the
// skills folder once links are resolved, and a source inside the target.
// Links inside the source are not followed. Throws base::Error.
void copySkillDirectory(const QString &skillsDir, const QString &source, const QString &target);

} // namespace agent
