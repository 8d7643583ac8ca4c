#include "agent/src/agent/tool/builtin/file_manage_tools.h"

#include "agent/src/persistence/entities/map_read.h"

#include "base/background.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <unistd.h>

namespace agent {
namespace {

std::optional<QString> removeEntry(const QString &path)
{
    if (::unlink(QFile::encodeName(path).constData()) != 0)
        return qt_error_string(errno) + QStringLiteral(": ") + path;
    return std::nullopt;
}

std::optional<QString> removeFolder(const QString &path)
{
    if (::rmdir(QFile::encodeName(path).constData()) != 0)
        return qt_error_string(errno) + QStringLiteral(": ") + path;
    return std::nullopt;
}

// Links inside the tree are removed as links: their targets are never entered.
std::optional<QString> removeTree(const QString &path)
{
    const QFileInfoList entries = QDir(path).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::NoSort);
    for (const QFileInfo &entry : entries) {
        const auto error = entry.isDir() && !entry.isSymLink() ? removeTree(entry.filePath()) : removeEntry(entry.filePath());
        if (error)
            return error;
    }
    return removeFolder(path);
}

tool::ToolResult deletePath(const QString &path, bool recursive)
{
    const QFileInfo info(path);
    if (!info.exists())
        return tool::ToolResult::error(QStringLiteral("路径不存在: ") + path);
    std::optional<QString> error;
    if (info.isSymLink())
        error = removeEntry(path); // the link goes, not what it points to
    else if (info.isDir())
        error = recursive ? removeTree(path) : removeFolder(path);
    else
        error = removeEntry(path);
    if (error)
        return tool::ToolResult::error(QStringLiteral("删除失败: ") + *error);
    return tool::ToolResult::success((info.isDir() ? QStringLiteral("目录已删除: ") : QStringLiteral("文件已删除: ")) + path);
}

} // namespace

QString FileDeleteTool::description() const
{
    return QStringLiteral("删除指定路径的文件或目录。对于目录，设置 recursive 为 true 可删除非空目录。");
}

base::Json FileDeleteTool::inputJsonSchema() const
{
    return base::Json{
        {"type", "object"},
        {"properties",
         {{"path", {{"type", "string"}, {"description", "要删除的文件或目录的绝对路径。重要：始终使用绝对路径，不要使用相对路径。"}}},
          {"recursive", {{"type", "boolean"}, {"description", "如果为 true，递归删除目录（包含内容）。默认：false"}}}}},
        {"required", {"path"}}};
}

QCoro::Task<tool::ToolResult> FileDeleteTool::execute(base::Json arguments)
{
    const QString path = map_read::optText(arguments, "path").value_or(QString());
    const bool recursive = map_read::optBool(arguments, "recursive").value_or(false);
    if (path.isEmpty())
        co_return tool::ToolResult::error(QStringLiteral("参数错误: path 不能为空"));
    co_return co_await base::runInBackground([path, recursive] { return deletePath(path, recursive); });
}

} // namespace agent
