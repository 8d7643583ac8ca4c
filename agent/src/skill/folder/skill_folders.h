#pragma once

#include <QString>

#include <optional>

namespace agent {

// The folder of a folder skill inside the device's skills folder. Skill names
// come from stored records, other devices and the skill shop, so only a single
// plain path segment is accepted; nullopt for anything else.
std::optional<QString> resolveFolderSkillPath(const QString &skillsDir, const QString &name);

// The folder name a folder skill's configuration points at: the last part of
// its "folder_path", split at "/" and "\"; empty when there is none.
QString configuredFolderName(const std::optional<QString> &config);

// Where a folder skill's files are here: the folder of its name in the skills
// folder, else its own folder when that is named otherwise (as a library
// skill's may be): `originName`, then the folder its configuration points at.
// Each is taken only as one folder name inside the skills folder, so a record
// from another device never reaches a folder elsewhere. nullopt when none of
// them is a folder here.
std::optional<QString> findFolderSkillPath(const QString &skillsDir, const QString &name,
                                           const std::optional<QString> &originName,
                                           const std::optional<QString> &config);

// The configuration a folder skill is stored with on this device, whose
// "folder_path" names where the skill's files are here. A path outside this
// device's skills folder is another device's (a record that came over the LAN,
// or one stored so before): it becomes the folder found here by the skill's
// name, its origin name or the path's last part, else the folder of its name
// that a fetch fills. The other keys stay as they were. With
// `keepFoldersHere`, a folder that exists on this device outside the skills
// folder (a source picked here) stays too. nullopt when the configuration
// stays as it is.
std::optional<QString> folderConfigHere(const QString &skillsDir, const QString &name,
                                        const std::optional<QString> &originName, const std::optional<QString> &config,
                                        bool keepFoldersHere = false);

// Replaces `target` (a skill folder inside `skillsDir`) by a copy of `source`.
// Refuses, before anything is written, a target that is not strictly inside
// the skills folder once links are resolved, and a source inside the target.
// Links inside the source are not followed. The copy is made beside the target
// and takes its place only once whole: a copy that fails leaves the target as
// it was. Throws base::Error.
void copySkillDirectory(const QString &skillsDir, const QString &source, const QString &target);

// A skill folder being made beside the one of its name: filled while the
// installed skill stays as it is, it takes the skill's name only once whole
// (`commit`); one never committed is removed again. Hidden, and named so it
// is never taken for a skill.
class StagedSkillFolder final
{
public:
    // Throws base::Error when the folder cannot be made.
    explicit StagedSkillFolder(QString target);
    ~StagedSkillFolder();
    StagedSkillFolder(const StagedSkillFolder &) = delete;
    StagedSkillFolder &operator=(const StagedSkillFolder &) = delete;

    // Where the new skill is written.
    const QString &path() const { return _path; }
    // The new folder takes the target's name and the old one goes. Throws
    // base::Error when they cannot swap; the target is then as it was.
    void commit();

private:
    QString _target;
    QString _path;
    bool _committed = false;
};

} // namespace agent
