#pragma once

#include <QString>

namespace tavrio {

// Shows a folder or opens a file with the desktop's own program.
class FileOpener final
{
public:
    static bool openFolder(const QString &path);
    static bool openFile(const QString &path);
};

} // namespace tavrio
