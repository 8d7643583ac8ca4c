#pragma once

#include <QString>

#include <optional>

namespace agent {

// The entry file of the folder skill in `folderPath`: its "SKILL.md", else its
// "skill.yaml"; none when it has neither.
std::optional<QString> folderSkillEntryFile(const QString &folderPath);

// The name the agent gives the folder skill in `folderPath`, as the model
// sees it: the entry file's "name", else the folder's own name. None without
// an entry file that can be read and parsed. Reads the file: not for the UI thread.
std::optional<QString> folderSkillNameIn(const QString &folderPath);

} // namespace agent
