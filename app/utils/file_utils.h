#pragma once

#include <QString>

namespace tavrio {

// File-name pieces of paths written with "/" or "\".
class FileUtils final
{
public:
    static QString getFileName(const QString &path);
    // From the first dot of the last component, dot included ("a.tar.gz" gives ".tar.gz").
    static QString getFileSuffix(const QString &path);
    // After the last dot of the last component; none for a leading-only dot.
    static QString getFileExtension(const QString &path);
};

} // namespace tavrio
