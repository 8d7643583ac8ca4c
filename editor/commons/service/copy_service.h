#pragma once

#include "editor/block/element/pryx_element.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <stdexcept>
#include <vector>

namespace editor {

class EditorClipboard;

using PryxElements = std::vector<PryxElementPtr>;

// A copy cache file that cannot be written or read back.
class CopyCacheError final : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The internal clipboard: the last copy id and the elements copied under it,
// mirrored into the "copyCache" file of the documents folder so a paste of
// our own HTML still finds them after a restart.
class CopyService final
{
public:
    CopyService() = default;
    Q_DISABLE_COPY_MOVE(CopyService)

    // The process's shared instance (`copyService`).
    static CopyService &instance();
    static void resetForTesting();

    static QString cacheFileName() { return QStringLiteral("copyCache"); }
    // The cache file in the documents folder (under TAVRIO_HOME when set).
    static QString cacheFilePath();
    // "<!DOCTYPE html>…<body copyid='": the copy id and "'>" follow.
    static QString clipboardHeader();

    std::optional<QString> copyId;
    // The copied elements themselves; pastes take fresh copies of them.
    std::optional<PryxElements> copyElements;

    // Writes `clipboard`, the system clipboard when none is given.
    QCoro::Task<void> copyPryxElements(PryxElements elements, EditorClipboard *clipboard = nullptr);
    QCoro::Task<void> saveCopyCache(PryxElements elements, std::optional<QString> id = std::nullopt);
    QCoro::Task<void> readCopyCache(QString folder);
    std::optional<PryxElements> cloneCopyElements() const;

private:
    static void writeCacheFile(const QString &path, const QByteArray &content);
};

} // namespace editor
