#pragma once

#include <QColor>
#include <QString>

#include <optional>

namespace tavrio {

// The scheme colours the icon lookups fall back on.
struct FileIconScheme
{
    QColor primary;
    QColor secondary;
};

// Icon and colour of a picker entry by its extension (Material icon names).
class FileIconHelper
{
public:
    static QString getIcon(const std::optional<QString> &extension);
    // None: the icon takes its surroundings' default colour.
    static std::optional<QColor> getIconColor(const FileIconScheme &scheme, const std::optional<QString> &extension);
    static QColor getFolderColor(const FileIconScheme &scheme) { return scheme.secondary; }
    static QString folderIcon() { return QStringLiteral("folder"); }
};

} // namespace tavrio
