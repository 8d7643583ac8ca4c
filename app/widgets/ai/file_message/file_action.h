#pragma once

#include <QString>

#include <vector>

namespace tavrio {

enum class FileAction { read, saveToNote, saveToLocal, openWithSystem, openDirectory, copyPath, share };

struct FileActionConfig
{
    QString glyph;
    QString label;
    int group;
};

const FileActionConfig &fileActionConfig(FileAction action);
// The actions the menu offers for a file kind ("image", "markdown", ...), in order.
std::vector<FileAction> availableFileActions(const QString &fileType);

} // namespace tavrio
