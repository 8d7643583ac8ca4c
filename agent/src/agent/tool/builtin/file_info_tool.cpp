#include "agent/src/agent/tool/builtin/file_manage_tools.h"

#include "agent/src/persistence/entities/map_read.h"

#include "base/background.h"
#include "base/date_time.h"

#include <QFile>

#include <sys/stat.h>

namespace agent {
namespace {

QString modeText(mode_t mode)
{
    QString text;
    if (mode & S_ISUID)
        text += QStringLiteral("(suid) ");
    if (mode & S_ISGID)
        text += QStringLiteral("(guid) ");
    if (mode & S_ISVTX)
        text += QStringLiteral("(sticky) ");
    const mode_t bits[] = {S_IRUSR, S_IWUSR, S_IXUSR, S_IRGRP, S_IWGRP, S_IXGRP, S_IROTH, S_IWOTH, S_IXOTH};
    const char letters[] = {'r', 'w', 'x'};
    for (int i = 0; i < 9; ++i)
        text += (mode & bits[i]) ? QChar::fromLatin1(letters[i % 3]) : QChar(u'-');
    return text;
}

QString timeText(const struct timespec &time)
{
    const qint64 micros = qint64(time.tv_sec) * 1'000'000 + time.tv_nsec / 1000;
    return base::DateTime::fromMicros(micros).toIso8601();
}

tool::ToolResult describe(const QString &path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return tool::ToolResult::error(QStringLiteral("路径不存在: ") + path);
        return tool::ToolResult::error(QStringLiteral("获取文件信息失败: ") + qt_error_string(errno));
    }
    const QStringList lines{QStringLiteral("路径: ") + path,
                            QStringLiteral("类型: ") + (S_ISDIR(status.st_mode) ? QStringLiteral("目录") : QStringLiteral("文件")),
                            QStringLiteral("大小: %1 bytes").arg(qint64(status.st_size)),
                            QStringLiteral("修改时间: ") + timeText(status.st_mtim),
                            QStringLiteral("访问时间: ") + timeText(status.st_atim),
                            QStringLiteral("权限模式: ") + modeText(status.st_mode)};
    return tool::ToolResult::success(lines.join(u'\n'));
}

} // namespace

QString FileInfoTool::description() const
{
    return QStringLiteral("获取文件或目录的元信息，包括大小、最后修改时间、类型和权限。");
}

base::Json FileInfoTool::inputJsonSchema() const
{
    return base::Json{
        {"type", "object"},
        {"properties",
         {{"path", {{"type", "string"}, {"description", "文件或目录的绝对路径。重要：始终使用绝对路径，不要使用相对路径。"}}}}},
        {"required", {"path"}}};
}

QCoro::Task<tool::ToolResult> FileInfoTool::execute(base::Json arguments)
{
    const QString path = map_read::optText(arguments, "path").value_or(QString());
    if (path.isEmpty())
        co_return tool::ToolResult::error(QStringLiteral("参数错误: path 不能为空"));
    co_return co_await base::runInBackground([path] { return describe(path); });
}

} // namespace agent
