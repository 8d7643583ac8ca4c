#pragma once

#include "agent/src/agent/tool/agent_tool.h"
#include "agent/src/shared/chat_message.h"

#include <functional>
#include <optional>

namespace agent {

// Posts a local file to the chat as the assistant's file message.
class SendFileMessageTool final : public AgentTool
{
public:
    QString name() const override { return QStringLiteral("send_file_message"); }
    QString description() const override;
    base::Json inputJsonSchema() const override;
    bool requiresPermission() const override { return true; }
    QString permissionType() const override { return QStringLiteral("file_read"); }
    std::optional<QString> permissionArgKey() const override { return QStringLiteral("path"); }
    QCoro::Task<tool::ToolResult> execute(base::Json arguments) override;

    // Set by the agent; gives the new message's id.
    std::function<QCoro::Task<QString>(QString filePath, std::optional<QString> mimeType)> sendFileMessage;

    // The MIME type of a file name's lower-cased extension, or none.
    static std::optional<QString> mimeTypeFor(const QString &fileName);
    // The assistant's file message for a file: name, size, SHA-256 (read in
    // blocks off the event loop) and MIME type. Throws "Exception: 文件不存在: <path>"
    // when there is no file, and the read error when it cannot be read.
    static QCoro::Task<ChatMessage> buildFileMessage(QString filePath, std::optional<QString> mimeType,
                                                     QString employeeId, QString deviceId);
};

} // namespace agent
