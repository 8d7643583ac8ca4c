#include "agent/src/agent/tool/builtin/file_manage_tools.h"

#include "agent/src/agent/tool/permission_path.h"
#include "agent/src/agent/tool/tool_path_scope.h"
#include "agent/src/persistence/entities/map_read.h"

#include "base/background.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>

namespace agent {
namespace {

// QDirIterator walks an unreadable folder as an empty one; opening it here
// tells the two apart, so the model is not told a folder is empty when it
// could not be read.
std::optional<QString> openError(const QString &folder)
{
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return qt_error_string(errno) + QStringLiteral(": ") + folder;
    ::closedir(dir);
    return std::nullopt;
}

tool::ToolResult listFailed(const QString &error)
{
    return tool::ToolResult::error(QStringLiteral("列出目录内容失败: ") + error);
}

tool::ToolResult listFolder(const QString &path, bool recursive, bool includeHidden)
{
    if (!QFileInfo(path).isDir())
        return tool::ToolResult::error(QStringLiteral("目录不存在: ") + path);
    if (const auto error = openError(path))
        return listFailed(*error);
    const int limit = recursive ? 200 : 500;
    QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    recursive ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    const QString prefix = path.endsWith(u'/') ? path : path + u'/';
    QStringList lines;
    bool truncated = false;
    while (it.hasNext()) {
        const QString entry = it.next();
        // What the keys folder holds is no one's business, not even by name.
        if (ToolPathScope::isInside(ToolPathScope::keysFolder(), PermissionPath::canonical(QFileInfo(entry).path())))
            continue;
        if (lines.size() >= limit) {
            truncated = true;
            break;
        }
        QString shown = entry;
        if (const qsizetype at = shown.indexOf(prefix); at >= 0)
            shown.remove(at, prefix.size());
        const QFileInfo info = it.fileInfo();
        const bool isDir = info.isDir() && !info.isSymLink();
        // The walk goes on into this folder, hidden or not.
        if (recursive && isDir)
            if (const auto error = openError(info.filePath()))
                return listFailed(*error);
        const QString ownName = shown.section(u'/', -1);
        if (!includeHidden && ownName.startsWith(u'.'))
            continue;
        // The listing gives names even in a folder that cannot be searched;
        // the kind and size come from a status of our own, so an entry whose
        // status cannot be read fails the listing instead of passing as a file.
        struct stat status;
        if (::lstat(QFile::encodeName(entry).constData(), &status) != 0)
            return listFailed(qt_error_string(errno) + QStringLiteral(": ") + entry);
        const bool isFolder = S_ISDIR(status.st_mode);
        QString line = QStringLiteral("[%1] ").arg(isFolder ? QStringLiteral("DIR") : QStringLiteral("FILE")) + shown;
        if (S_ISREG(status.st_mode))
            line += QStringLiteral(" (%1 bytes)").arg(qint64(status.st_size));
        lines << line;
    }
    if (lines.isEmpty())
        return tool::ToolResult::success(QStringLiteral("目录为空: ") + path);
    std::sort(lines.begin(), lines.end());
    QString content = lines.join(u'\n');
    if (truncated)
        content +=
            QStringLiteral(
                "\n\n[结果已截断] 列出了 %1 条，但目录中还有更多内容。建议: 1) 使用 content_search(searchType=file) "
                "按文件名模式缩小范围; 2) 列出子目录而非递归列出; 3) 指定更具体的路径。")
                .arg(limit);
    while (!content.isEmpty() && content.back().isSpace())
        content.chop(1);
    return tool::ToolResult::success(content);
}

} // namespace

QString FileListTool::description() const
{
    return QStringLiteral("列出指定目录下的文件和子目录，返回条目类型（文件/目录）、名称和大小。非递归模式最多返回 500 "
                          "条，递归模式最多 200 条。如需精确查找，请使用 content_search 工具（searchType=file）。");
}

base::Json FileListTool::inputJsonSchema() const
{
    return base::Json{
        {"type", "object"},
        {"properties",
         {{"path",
           {{"type", "string"},
            {"description", "要列出内容的目录的绝对路径。重要：始终使用绝对路径，不要使用相对路径。"}}},
          {"recursive", {{"type", "boolean"}, {"description", "如果为 true，递归列出子目录内容。默认：false"}}},
          {"includeHidden",
           {{"type", "boolean"}, {"description", "如果为 true，包含隐藏文件（以点号开头）。默认：false"}}}}},
        {"required", {"path"}}};
}

QCoro::Task<tool::ToolResult> FileListTool::execute(base::Json arguments)
{
    const QString path = map_read::optText(arguments, "path").value_or(QString());
    const bool recursive = map_read::optBool(arguments, "recursive").value_or(false);
    const bool includeHidden = map_read::optBool(arguments, "includeHidden").value_or(false);
    if (path.isEmpty())
        co_return tool::ToolResult::error(QStringLiteral("参数错误: path 不能为空"));
    co_return co_await base::runInBackground(
        [path, recursive, includeHidden] { return listFolder(path, recursive, includeHidden); });
}

} // namespace agent
