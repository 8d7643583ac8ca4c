/*
 * Writes given text to a file, replacing or extending it. execute reads the arguments and refuses
 * an empty path, then FileText::write does the work in the background, including the creation of
 * parent folders, and its error text becomes the tool's error.
 */
#include "agent/src/agent/tool/builtin/file_edit_tools.h"

#include "agent/src/agent/tool/builtin/file_text.h"
#include "agent/src/persistence/entities/map_read.h"

#include "base/background.h"

#include <QFileInfo>

namespace agent {

QString FileWriteTool::description() const
{
    return QStringLiteral("将内容写入指定路径的文件。如果文件或父目录不存在则自动创建。默认覆盖写入，设置 append 为 true 则追加写入。");
}

base::Json FileWriteTool::inputJsonSchema() const
{
    return base::Json{
        {"type", "object"},
        {"properties",
         {{"path", {{"type", "string"}, {"description", "要写入的文件的绝对路径。重要：始终使用绝对路径，不要使用相对路径。"}}},
          {"content", {{"type", "string"}, {"description", "要写入文件的内容"}}},
          {"append", {{"type", "boolean"}, {"description", "如果为 true，追加内容而非覆盖写入。默认：false"}}}}},
        {"required", {"path", "content"}}};
}

QCoro::Task<tool::ToolResult> FileWriteTool::execute(base::Json arguments)
{
    const QString path = map_read::optText(arguments, "path").value_or(QString());
    const QString content = map_read::optText(arguments, "content").value_or(QString());
    const bool append = map_read::optBool(arguments, "append").value_or(false);
    if (path.isEmpty())
        co_return tool::ToolResult::error(QStringLiteral("参数错误: path 不能为空"));
    // Path and content are copied into the lambda, so it holds all it needs while it runs.
    co_return co_await base::runInBackground([path, content, append] {
        if (const auto error = FileText::write(path, content, append))
            return tool::ToolResult::error(QStringLiteral("写入文件失败: ") + *error);
        // Asked after the write, so it is the size of the whole file: appending 20 bytes to 100
        // reports 120. The same number goes into the structured data beside the text.
        const qint64 size = QFileInfo(path).size();
        return tool::ToolResult::success(QStringLiteral("文件写入成功: %1 (%2 bytes)").arg(path).arg(size),
                                         base::Json{{"path", path.toStdString()}, {"size", size}, {"append", append}});
    });
}

} // namespace agent
