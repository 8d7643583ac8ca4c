#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tavrio {

// Shows a folder or opens a file with the desktop's own program.
class FileOpener final
{
public:
    // Sends file URIs to the desktop's file manager; the error text, or none on success.
    using ShowItems = std::function<std::optional<QString>(const QStringList &uris)>;

    static bool openFolder(const QString &path);
    static bool openFile(const QString &path);
    // The file manager with the file selected (org.freedesktop.FileManager1),
    // else its folder opened; never through a shell.
    static bool showInFolder(const QString &path);
    // Why the last showInFolder failed.
    static QString lastError();
    static void setShowItemsForTesting(ShowItems showItems);
};

} // namespace tavrio
