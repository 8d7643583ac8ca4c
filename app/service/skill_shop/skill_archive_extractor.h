#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

#include <optional>

namespace tavrio {

// Where and under which name an archive becomes a skill folder.
struct SkillArchiveOptions
{
    // The skills folder the skill folder is made in; empty refuses every archive.
    QString skillsDir;
    // The skill folder's name; none derives it from the archive's file name.
    std::optional<QString> folderName;
};

struct SkillArchiveResult
{
    QString name;
    QString path;
};

// Turns a ZIP archive into a folder of the skills folder, replacing a folder of
// that name. Nothing when the archive is missing or the name is no single
// folder name. Throws base::Error with the reason for an unreadable or damaged
// archive, a failed write or an entry that would leave the folder; such
// entries are refused before anything is deleted or written. Entries are
// streamed from disk one by one. Blocking: callers off the UI thread use
// extractSkillArchiveAsync.
std::optional<SkillArchiveResult> extractSkillArchive(const QString &archivePath, const SkillArchiveOptions &options);

// The same, run through QtConcurrent and awaited.
QCoro::Task<std::optional<SkillArchiveResult>> extractSkillArchiveAsync(QString archivePath,
                                                                        SkillArchiveOptions options);

// The folder name an archive's file name gives: its last part after "/" or
// "\", less a final ".zip" or ".ZIP" (no other mix of cases).
QString skillFolderNameOfArchive(const QString &archivePath);

} // namespace tavrio
