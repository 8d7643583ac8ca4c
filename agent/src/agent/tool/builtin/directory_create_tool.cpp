#include "agent/src/agent/tool/builtin/file_manage_tools.h"

#include "agent/src/persistence/entities/map_read.h"

#include "base/background.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

namespace agent {
namespace {

std::optional<QString> makeFolder(const QString &path, bool recursive)
{
    if (recursive) {
        const QString parent = QFileInfo(path).absolutePath();
        if (parent != QFileInfo(path).absoluteFilePath() && !QFileInfo(parent).isDir()) {
            if (const auto error = makeFolder(parent, true))
                return error;
        }
    }
    if (::mkdir(QFile::encodeName(path).constData(), 0777) == 0)
        return std::nullopt;
    const int error = errno;
    if (recursive && error == EEXIST && QFileInfo(path).isDir())
        return std::nullopt;
    return qt_error_string(error) + QStringLiteral(": ") + path;
}

} // namespace

QString DirectoryCreateTool::description() const
{
    return QStringLiteral("在指定路径创建新目录。设置 recursive 为 true 可自动创建父目录。");
}

base::Json DirectoryCreateTool::inputJsonSchema() const
{
    return base::Json{
        {"type", "object"},
        {"properties",
         {{"path", {{"type", "string"}, {"description", "要创建的目录路径"}}},
          {"recursive", {{"type", "boolean"}, {"description", "如果为 true，当父目录不存在时自动创建。默认：true"}}}}},
        {"required", {"path"}}};
}

QCoro::Task<tool::ToolResult> DirectoryCreateTool::execute(base::Json arguments)
{
    const QString path = map_read::optText(arguments, "path").value_or(QString());
    const bool recursive = map_read::optBool(arguments, "recursive").value_or(true);
    if (path.isEmpty())
        co_return tool::ToolResult::error(QStringLiteral("参数错误: path 不能为空"));
    co_return co_await base::runInBackground([path, recursive] {
        if (QFileInfo(path).isDir())
            return tool::ToolResult::success(QStringLiteral("目录已存在: ") + path);
        if (const auto error = makeFolder(path, recursive))
            return tool::ToolResult::error(QStringLiteral("创建目录失败: ") + *error);
        return tool::ToolResult::success(QStringLiteral("目录已创建: ") + path);
    });
}

} // namespace agent
