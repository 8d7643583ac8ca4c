#include "agent/src/agent/tool/builtin/file_edit_tools.h"

#include "agent/src/agent/tool/builtin/file_text.h"
#include "agent/src/persistence/entities/map_read.h"

#include "base/background.h"

#include <QFileInfo>

#include <algorithm>

namespace agent {
namespace {

constexpr qint64 kDefaultMaxBytes = 51200;
constexpr qint64 kMaxBytesCeiling = 204800;

struct ReadRequest
{
    QString path;
    std::optional<qint64> offset;
    std::optional<qint64> limit;
    qint64 maxBytes;
};

tool::ToolResult readFile(const ReadRequest &request)
{
    const QFileInfo info(request.path);
    if (!info.exists() || info.isDir())
        return tool::ToolResult::error(QStringLiteral("文件不存在: ") + request.path);
    const bool window = request.offset.value_or(0) >= 1 || request.limit.has_value();
    const FileText::Read read = FileText::read(request.path);
    if (!read.text)
        return tool::ToolResult::error(QStringLiteral("读取文件失败: ") + read.error);
    if (!window && info.size() > request.maxBytes) {
        const QStringList lines{
            QStringLiteral("[文件过大] 文件大小: ") + FileReadTool::_formatBytes(info.size()) + QStringLiteral("，超过限制: ")
                + FileReadTool::_formatBytes(request.maxBytes),
            QStringLiteral("文件共 %1 行。").arg(FileText::lines(*read.text).size()),
            QStringLiteral("建议使用 offset 和 limit 参数分段读取，例如:"),
            QStringLiteral("  - 读取前 200 行: offset=0, limit=200"),
            QStringLiteral("  - 读取第 200-400 行: offset=200, limit=200"),
            QStringLiteral("  - 如确需读取更多内容，可设置 maxBytes=204800"),
            QStringLiteral("  - 另外，可以使用code_symbols分析代码文件，避免全量读取代码")};
        return tool::ToolResult::error(lines.join(u'\n'));
    }
    if (!window)
        return tool::ToolResult::success(*read.text);

    const QStringList lines = read.text->split(u'\n');
    const qint64 count = lines.size();
    const qint64 start = std::clamp<qint64>(request.offset.value_or(0), 0, count);
    const qint64 end = request.limit ? std::clamp<qint64>(start + *request.limit, start, count) : count;
    QStringList out;
    for (qint64 i = start; i < end; ++i)
        out << QString::number(i + 1) + u'\t' + lines.at(i);
    if (count - end > 0)
        out << QStringLiteral("\n[还有 %1 行未显示，使用 offset=%2 继续读取]").arg(count - end).arg(end);
    return tool::ToolResult::success(out.join(u'\n'));
}

} // namespace

QString FileReadTool::description() const
{
    return QStringLiteral("读取指定路径文件的内容，返回文本形式。可指定 offset（起始行号，从 0 开始）和 limit（最大读取行数）来分段读取大文件。默认最大文件大小：50KB。");
}

base::Json FileReadTool::inputJsonSchema() const
{
    return base::Json{
        {"type", "object"},
        {"properties",
         {{"path", {{"type", "string"}, {"description", "要读取的文件的绝对路径。重要：始终使用绝对路径，不要使用相对路径。"}}},
          {"offset", {{"type", "integer"}, {"description", "起始读取行号（从 0 开始）。默认：0"}}},
          {"limit", {{"type", "integer"}, {"description", "最大读取行数。默认：读取所有行"}}},
          {"maxBytes",
           {{"type", "integer"}, {"description", "最大读取文件大小（字节）。默认：51200（50KB），最大：204800（200KB）"}}}}},
        {"required", {"path"}}};
}

QString FileReadTool::_formatBytes(qint64 bytes)
{
    if (bytes < 1024)
        return QStringLiteral("%1 B").arg(bytes);
    if (bytes < 1048576)
        return QStringLiteral("%1 KB").arg(bytes / 1024.0, 0, 'f', 1);
    return QStringLiteral("%1 MB").arg(bytes / 1048576.0, 0, 'f', 1);
}

QCoro::Task<tool::ToolResult> FileReadTool::execute(base::Json arguments)
{
    ReadRequest request;
    request.path = map_read::optText(arguments, "path").value_or(QString());
    request.offset = map_read::optInt(arguments, "offset");
    request.limit = map_read::optInt(arguments, "limit");
    const auto maxBytes = map_read::optInt(arguments, "maxBytes");
    request.maxBytes = maxBytes ? std::clamp<qint64>(*maxBytes, 0, kMaxBytesCeiling) : kDefaultMaxBytes;
    if (request.path.isEmpty())
        co_return tool::ToolResult::error(QStringLiteral("参数错误: path 不能为空"));
    co_return co_await base::runInBackground([request] { return readFile(request); });
}

} // namespace agent
