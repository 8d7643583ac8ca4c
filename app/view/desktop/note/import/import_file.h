#pragma once

#include <QString>

namespace note_import {

// One Markdown file listed for import into notes.
struct ImportFile
{
    QString path;
    QString name;
    qint64 size = 0;

    // "1023 B", "1.5 KB", "1024.0 KB", "1.0 MB".
    QString formattedSize() const;
};

} // namespace note_import
