#include "agent/src/agent/tool/builtin/file_manage_tools.h"
#include "agent/src/agent/tool/builtin/regular_file.h"

#include "agent/src/agent/tool/builtin/file_text.h"
#include "agent/src/agent/tool/permission_path.h"
#include "agent/src/agent/tool/tool_path_scope.h"
#include "agent/src/persistence/entities/map_read.h"

#include "base/background.h"
#include "base/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace agent {
namespace {

class CopyError : public base::Error
{
public:
    using base::Error::Error;
};

// Both ends are opened as regular files only: a pipe at either end would
// hold the copy until someone read or wrote it.
void copyOneFile(const QString &source, const QString &target)
{
    if (QFileInfo(target).isFile() && !QFile::remove(target))
        throw CopyError(QStringLiteral("无法覆盖文件: ") + target);
    QFile from(source);
    if (const auto error = openRegularFile(from, QIODevice::ReadOnly))
        throw CopyError(*error);
    QFile to(target);
    if (const auto error = openRegularFile(to, QIODevice::WriteOnly | QIODevice::Truncate))
        throw CopyError(*error + QStringLiteral(": ") + target);
    QByteArray block;
    while (!(block = from.read(1 << 20)).isEmpty())
        if (to.write(block) != block.size())
            throw CopyError(to.errorString() + QStringLiteral(": ") + target);
    if (from.error() != QFileDevice::NoError)
        throw CopyError(from.errorString() + QStringLiteral(": ") + source);
    if (!to.flush())
        throw CopyError(to.errorString() + QStringLiteral(": ") + target);
    to.setPermissions(from.permissions());
}

struct TreeCopy
{
    // The source folder's canonical path: a link that leaves it, a file with
    // other names and the keys folder are not copied.
    QString root;
    int skipped = 0;
    bool overwrite = false;
    int files = 0;
    int folders = 0;
    // Canonical paths of the folders being copied; a link back to one of them would never end.
    QSet<QString> open;

    void copy(const QString &source, const QString &target)
    {
        const QString canonical = QFileInfo(source).canonicalFilePath();
        open.insert(canonical);
        if (!QFileInfo(target).isDir() && !QDir().mkpath(target))
            throw CopyError(QStringLiteral("无法创建目录: ") + target);
        const QFileInfoList entries = QDir(source).entryInfoList(
            QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::NoSort);
        for (const QFileInfo &entry : entries) {
            if (ToolPathScope::isWalkBarrier(entry, root)) {
                ++skipped;
                continue;
            }
            const QString entryTarget = target + u'/' + entry.fileName();
            if (entry.isDir()) {
                if (open.contains(entry.canonicalFilePath()))
                    continue;
                copy(entry.filePath(), entryTarget);
                ++folders;
            } else if (entry.isFile()) {
                if (QFileInfo(entryTarget).isFile() && !overwrite)
                    continue;
                copyOneFile(entry.filePath(), entryTarget);
                ++files;
            }
        }
        open.remove(canonical);
    }
};

bool isSameOrInside(const QString &folder, const QString &path)
{
    return path == folder || path.startsWith(folder.endsWith(u'/') ? folder : folder + u'/');
}

tool::ToolResult copyPath(const QString &source, const QString &destination, bool recursive, bool overwrite)
{
    const QFileInfo sourceInfo(source);
    if (!sourceInfo.exists())
        return tool::ToolResult::error(QStringLiteral("源路径不存在: ") + source);
    try {
        if (!sourceInfo.isDir()) {
            if (QFileInfo(destination).isFile() && !overwrite)
                return tool::ToolResult::error(
                    QStringLiteral("目标文件已存在: %1（设置 overwrite: true 可覆盖）").arg(destination));
            if (const auto error = FileText::makeParent(destination))
                throw CopyError(*error);
            copyOneFile(source, destination);
            return tool::ToolResult::success(
                QStringLiteral("文件已复制: %1 -> %2 (%3)")
                    .arg(source, destination, FileCopyTool::_formatSize(QFileInfo(destination).size())));
        }
        if (!recursive)
            return tool::ToolResult::error(QStringLiteral("复制目录需要设置 recursive: true（递归复制整个目录内容）"));
        if (QFileInfo(destination).isDir() && !overwrite)
            return tool::ToolResult::error(
                QStringLiteral("目标目录已存在: %1（设置 overwrite: true 可覆盖）").arg(destination));
        // A copy into its own source would list what it is creating.
        const QString destinationForm = QFileInfo(destination).absoluteFilePath();
        if (isSameOrInside(sourceInfo.canonicalFilePath(), destinationForm)
            || isSameOrInside(sourceInfo.absoluteFilePath(), destinationForm))
            throw CopyError(QStringLiteral("目标路径位于源目录之内: ") + destination);
        TreeCopy tree;
        tree.root = PermissionPath::canonical(source);
        tree.overwrite = overwrite;
        tree.copy(source, destination);
        return tool::ToolResult::success(QStringLiteral("目录已复制: %1 -> %2 (%3 个文件, %4 个子目录)")
                                             .arg(source, destination)
                                             .arg(tree.files)
                                             .arg(tree.folders));
    } catch (const CopyError &e) {
        return tool::ToolResult::error(QStringLiteral("复制失败: ") + e.message());
    }
}

} // namespace

QString FileCopyTool::description() const
{
    return QStringLiteral(
        "复制文件或目录到指定目标路径。对于目录，设置 recursive 为 true 可递归复制整个目录（包含内容）。");
}

base::Json FileCopyTool::inputJsonSchema() const
{
    return base::Json{
        {"type", "object"},
        {"properties",
         {{"source",
           {{"type", "string"}, {"description", "源文件或目录的绝对路径。重要：始终使用绝对路径，不要使用相对路径。"}}},
          {"destination",
           {{"type", "string"},
            {"description", "目标文件或目录的绝对路径。重要：始终使用绝对路径，不要使用相对路径。"}}},
          {"recursive", {{"type", "boolean"}, {"description", "如果为 true，递归复制目录（包含内容）。默认：true"}}},
          {"overwrite", {{"type", "boolean"}, {"description", "如果为 true，当目标文件已存在时覆盖。默认：false"}}}}},
        {"required", {"source", "destination"}}};
}

QString FileCopyTool::_formatSize(qint64 bytes)
{
    if (bytes < 1024)
        return QStringLiteral("%1 B").arg(bytes);
    if (bytes < 1048576)
        return QStringLiteral("%1 KB").arg(bytes / 1024.0, 0, 'f', 1);
    if (bytes >= 1073741824)
        return QStringLiteral("%1 GB").arg(bytes / 1073741824.0, 0, 'f', 1);
    return QStringLiteral("%1 MB").arg(bytes / 1048576.0, 0, 'f', 1);
}

QCoro::Task<tool::ToolResult> FileCopyTool::execute(base::Json arguments)
{
    const QString source = map_read::optText(arguments, "source").value_or(QString());
    const QString destination = map_read::optText(arguments, "destination").value_or(QString());
    const bool recursive = map_read::optBool(arguments, "recursive").value_or(true);
    const bool overwrite = map_read::optBool(arguments, "overwrite").value_or(false);
    if (source.isEmpty())
        co_return tool::ToolResult::error(QStringLiteral("参数错误: source 不能为空"));
    if (destination.isEmpty())
        co_return tool::ToolResult::error(QStringLiteral("参数错误: destination 不能为空"));
    co_return co_await base::runInBackground(
        [source, destination, recursive, overwrite] { return copyPath(source, destination, recursive, overwrite); });
}

} // namespace agent
