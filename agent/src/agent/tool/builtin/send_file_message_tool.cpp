#include "agent/src/agent/tool/builtin/send_file_message_tool.h"
#include "agent/src/agent/tool/builtin/regular_file.h"

#include "agent/src/agent/adapter/retry_util.h"
#include "agent/src/persistence/entities/map_read.h"

#include "base/background.h"
#include "base/error.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace agent {

QString SendFileMessageTool::description() const
{
    return QStringLiteral("将指定路径的文件以文件消息的形式发送给用户。\n"
                          "\n"
                          "用户会在聊天界面中看到文件卡片（显示文件名、大小），并可以下载该文件。\n"
                          "\n"
                          "适用场景：\n"
                          "- 生成报告后发送给用户\n"
                          "- 导出数据文件（CSV、Excel等）\n"
                          "- 发送图片或截图\n"
                          "- 分享任何本地文件\n"
                          "\n"
                          "注意：\n"
                          "- 文件必须存在于本地磁盘\n"
                          "- 发送的是文件元信息（名称、大小、哈希），实际文件通过后台传输\n"
                          "- 用户端收到后可自动或手动下载");
}

base::Json SendFileMessageTool::inputJsonSchema() const
{
    base::Json properties = base::Json::object();
    properties["path"] = {{"type", "string"},
                          {"description", "要发送的文件的绝对路径。重要：始终使用绝对路径，不要使用相对路径。"}};
    properties["mime_type"] = {
        {"type", "string"},
        {"description", "可选的 MIME 类型（如 image/png, application/pdf）。默认根据文件扩展名自动推断。"}};
    return base::Json{{"type", "object"}, {"properties", properties}, {"required", base::Json::array({"path"})}};
}

std::optional<QString> SendFileMessageTool::mimeTypeFor(const QString &fileName)
{
    static const QHash<QString, QString> table{
        {QStringLiteral("pdf"), QStringLiteral("application/pdf")},
        {QStringLiteral("png"), QStringLiteral("image/png")},
        {QStringLiteral("jpg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("jpeg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("gif"), QStringLiteral("image/gif")},
        {QStringLiteral("csv"), QStringLiteral("text/csv")},
        {QStringLiteral("xlsx"), QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet")},
        {QStringLiteral("json"), QStringLiteral("application/json")},
        {QStringLiteral("txt"), QStringLiteral("text/plain")},
        {QStringLiteral("md"), QStringLiteral("text/markdown")},
        {QStringLiteral("html"), QStringLiteral("text/html")},
        {QStringLiteral("zip"), QStringLiteral("application/zip")},
    };
    const int dot = fileName.lastIndexOf(u'.');
    if (dot < 0)
        return std::nullopt;
    const auto it = table.find(fileName.mid(dot + 1).toLower());
    if (it == table.end())
        return std::nullopt;
    return *it;
}

QCoro::Task<ChatMessage> SendFileMessageTool::buildFileMessage(QString filePath, std::optional<QString> mimeType,
                                                               QString employeeId, QString deviceId)
{
    const QFileInfo info(filePath);
    if (info.exists() && !info.isFile() && !info.isDir())
        throw base::Error(notRegularFileText(filePath));
    if (!info.exists() || !info.isFile())
        throw base::Error(QStringLiteral("文件不存在: ") + filePath);
    struct Facts
    {
        qint64 size = 0;
        QString hash;
    };
    // Hashing a large file must not stall the event loop nor hold the file in memory.
    const Facts facts = co_await base::runInBackground([filePath]() {
        QFile file(filePath);
        if (const auto error = openRegularFile(file, QIODevice::ReadOnly))
            throw base::Error(QStringLiteral("无法读取文件: ") + filePath + QStringLiteral(" (") + *error + u')');
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (!hash.addData(&file))
            throw base::Error(QStringLiteral("无法读取文件: ") + filePath + QStringLiteral(" (") + file.errorString()
                              + u')');
        return Facts{file.size(), QString::fromLatin1(hash.result().toHex())};
    });
    ChatMessage::FileFacts fileFacts;
    fileFacts.fileId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    fileFacts.fileName = info.fileName();
    fileFacts.fileSize = facts.size;
    fileFacts.fileHash = facts.hash;
    fileFacts.filePath = filePath;
    fileFacts.fromDeviceId = deviceId;
    fileFacts.mimeType = mimeType ? mimeType : mimeTypeFor(info.fileName());
    fileFacts.deviceId = deviceId;
    co_return ChatMessage::file(QUuid::createUuid().toString(QUuid::WithoutBraces), employeeId, MessageRole::assistant,
                                fileFacts);
}

QCoro::Task<tool::ToolResult> SendFileMessageTool::execute(base::Json arguments)
{
    const auto path = map_read::optText(arguments, "path");
    const auto mimeType = map_read::optText(arguments, "mime_type");
    if (!path || path->isEmpty())
        co_return tool::ToolResult::error(QStringLiteral("参数错误: path 不能为空"));
    if (!sendFileMessage)
        co_return tool::ToolResult::error(QStringLiteral("sendFileMessage 回调未注入，无法发送文件消息"));
    QString messageId;
    try {
        messageId = co_await sendFileMessage(*path, mimeType);
    } catch (...) {
        co_return tool::ToolResult::error(QStringLiteral("发送文件消息失败: ")
                                          + RetryUtil::errorText(std::current_exception()));
    }
    co_return tool::ToolResult::success(QStringLiteral("文件消息已发送成功。\n- 文件路径: ") + *path
                                        + QStringLiteral("\n- 消息ID: ") + messageId
                                        + QStringLiteral("\n用户可以在聊天界面中看到并下载该文件。"));
}

} // namespace agent
