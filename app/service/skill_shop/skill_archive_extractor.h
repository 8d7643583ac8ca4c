#pragma once

#include "base/input_bounds.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <functional>
#include <optional>

namespace tavrio {

// Where and under which name an archive becomes a skill folder.
struct SkillArchiveOptions
{
    // The skills folder the skill folder is made in; empty refuses every archive.
    QString skillsDir;
    // The skill folder's name; none derives it from the archive's file name.
    std::optional<QString> folderName;
    // Unpacked sizes an archive may reach, per entry and in all: a small
    // archive can inflate to fill the disk.
    qint64 maxEntryBytes = kMaxEntryBytes;
    qint64 maxTotalBytes = kMaxTotalBytes;

    static constexpr qint64 kMaxEntryBytes = base::kMaxSkillEntryBytes;
    static constexpr qint64 kMaxTotalBytes = base::kMaxSkillTotalBytes;
};

struct SkillArchiveResult
{
    QString name;
    QString path;
};

// Turns a ZIP archive into a folder of the skills folder, replacing a folder of
// that name. Nothing when the archive is missing or the name is no single
// folder name. Throws base::Error with the reason, in Chinese, for an
// unreadable or damaged archive, a failed write, an entry that would leave the
// folder or an archive larger unpacked than the options allow. The archive is
// unpacked into a folder of its own beside the skill's and takes the skill's
// name only once whole, so a failure at any point (a damaged entry, one that
// inflates past its stated size, a full disk) leaves the installed skill as it
// was. Entries are streamed from disk one by one. Blocking: callers off the UI
// thread use extractSkillArchiveAsync.
std::optional<SkillArchiveResult> extractSkillArchive(const QString &archivePath, const SkillArchiveOptions &options);

// The same, run through QtConcurrent and awaited.
QCoro::Task<std::optional<SkillArchiveResult>> extractSkillArchiveAsync(QString archivePath,
                                                                        SkillArchiveOptions options);

// Where a failed unpacking is told: a log line on one page, a toast on another.
using SkillArchiveErrorHook = std::function<void(const QString &error)>;

// The skill pages' unpacking into `skillsDir`: a missing archive or a name
// that is no folder name gives none quietly; any failure, an empty skills
// folder included, goes to `onError` and gives none.
QCoro::Task<std::optional<SkillArchiveResult>> unpackSkillArchive(QString archivePath, QString skillsDir,
                                                                  SkillArchiveErrorHook onError);

// The folder name an archive's file name gives: its last part after "/" or
// "\", less a final ".zip" or ".ZIP" (no other mix of cases).
QString skillFolderNameOfArchive(const QString &archivePath);

} // namespace tavrio
