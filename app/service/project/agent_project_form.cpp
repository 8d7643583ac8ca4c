/*
 * Builds project entities from form text without storing them: each function works on a fresh
 * entity or a copy and returns it, leaving the save to the caller. Optional fields share one rule,
 * projectOptionalText, so blank input is kept as no value.
 */
#include "app/service/project/agent_project_form.h"

#include <QUuid>

namespace tavrio::agent_project_form {

// "  " gives none and " a " gives "a", so an optional field never holds an empty text.
std::optional<QString> projectOptionalText(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

agent::ProjectEntity newProject(const QString &title, const QString &description, const QString &workPath,
                                const QString &gitUrl, std::optional<QString> spaceId, qint64 nowMs)
{
    agent::ProjectEntity p;
    p.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    p.spaceId = std::move(spaceId);
    p.title = title.trimmed();
    p.description = projectOptionalText(description);
    p.workPath = projectOptionalText(workPath);
    p.gitUrl = projectOptionalText(gitUrl);
    p.audit.deleted = 0;
    p.audit.createTime = p.audit.updateTime = nowMs;
    return p;
}

// Changes one field; none means there is nothing to save. It leaves updateTime as it was, unlike
// editedFromForm.
std::optional<agent::ProjectEntity> edited(const agent::ProjectEntity &project, Field field, const QString &text)
{
    agent::ProjectEntity next = project;
    if (field == Field::title) {
        if (text.isEmpty() || text == project.title)
            return std::nullopt;
        next.title = text;
        return next;
    }
    const std::optional<QString> value = projectOptionalText(text);
    std::optional<QString> &slot = field == Field::description ? next.description
                                   : field == Field::workPath  ? next.workPath
                                                               : next.gitUrl;
    // Compared after trimming: " /srv " typed over a stored "/srv" counts as no change, and so
    // does blank text over a missing value.
    if (slot == value)
        return std::nullopt;
    slot = value;
    return next;
}

// Replaces all four texts and sets updateTime even when none of them differs; uuid, space and
// creation time carry over from the project.
agent::ProjectEntity editedFromForm(const agent::ProjectEntity &project, const QString &title,
                                    const QString &description, const QString &workPath, const QString &gitUrl,
                                    qint64 nowMs)
{
    agent::ProjectEntity next = project;
    next.title = title.trimmed();
    next.description = projectOptionalText(description);
    next.workPath = projectOptionalText(workPath);
    next.gitUrl = projectOptionalText(gitUrl);
    next.audit.updateTime = nowMs;
    return next;
}

} // namespace tavrio::agent_project_form
