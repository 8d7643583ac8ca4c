#pragma once

#include "agent/src/persistence/entities/project_entities.h"

#include <QString>

#include <optional>

namespace tavrio::agent_project_form {

enum class Field { title, description, workPath, gitUrl };

// The text without surrounding blanks; none when nothing is left.
std::optional<QString> projectOptionalText(const QString &text);

// A new live project: a v4 uuid, the trimmed name, blank optional texts absent,
// created and updated at `nowMs`.
agent::ProjectEntity newProject(const QString &title, const QString &description, const QString &workPath,
                                const QString &gitUrl, std::optional<QString> spaceId, qint64 nowMs);

// One field saved on its own, from the control's trimmed text: none when that
// writes nothing (a blank name, an unchanged value). An emptied optional field
// is stored without its value.
std::optional<agent::ProjectEntity> edited(const agent::ProjectEntity &project, Field field, const QString &text);

// The whole form saved at once, updated at `nowMs`. An emptied optional field
// clears the stored value: keeping it would show "saved" over an old value.
agent::ProjectEntity editedFromForm(const agent::ProjectEntity &project, const QString &title,
                                    const QString &description, const QString &workPath, const QString &gitUrl,
                                    qint64 nowMs);

} // namespace tavrio::agent_project_form
