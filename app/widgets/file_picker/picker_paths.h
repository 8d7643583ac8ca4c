#pragma once

#include "app/widgets/file_picker/file_item.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <vector>

namespace tavrio::picker_paths {

// "\" when the path holds one, "/" otherwise.
QChar detectSeparator(const QString &path);
// "C:\" for a drive letter.
QString driveRoot(QChar letter);
// The drive rule (C:\Users → C:\, C:\ → C:\) applies only with "\".
QString parentPath(const QString &path, QChar separator);
// Cumulative paths of the non-empty segments; with "/" a leading "/" is kept
// on every crumb. The empty path gives the source's title alone.
QStringList breadcrumbs(const QString &path, QChar separator, const QString &rootTitle);
// What follows the last separator once trailing ones are gone: D:\work\ → work, C:\ → C:.
QString displayName(const QString &path);
// The last segment of an entry's path.
QString entryName(const QString &path, QChar separator);
// Folders first, then by lower-case name, code unit by code unit.
void sortEntries(std::vector<FileItem> &items);

struct QuickAccessFolder
{
    QString label;
    QString path;
    QString icon; // Material icon name
};
// The profile's usual folders, unchecked; none without a profile folder.
std::vector<QuickAccessFolder> quickAccessFolders(const QString &profile, QChar separator);

} // namespace tavrio::picker_paths
