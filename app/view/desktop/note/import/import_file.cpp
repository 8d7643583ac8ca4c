#include "app/view/desktop/note/import/import_file.h"

namespace note_import {

QString ImportFile::formattedSize() const
{
    if (size < 1024)
        return QString::number(size) + QStringLiteral(" B");
    if (size < 1048576)
        return QString::number(double(size) / 1024.0, 'f', 1) + QStringLiteral(" KB");
    return QString::number(double(size) / 1048576.0, 'f', 1) + QStringLiteral(" MB");
}

} // namespace note_import
