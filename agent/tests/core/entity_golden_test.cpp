#include "agent/tests/record_golden.h"

#include "agent/src/agent/entity/agent_event.h"
#include "agent/src/agent/entity/agent_message.h"
#include "agent/src/agent/entity/device_file_results.h"
#include "agent/src/agent/entity/message_input.h"
#include "agent/src/agent/entity/messages_read_status_result.h"
#include "agent/src/agent/entity/pending_message.h"
#include "agent/src/agent/entity/project_data.h"
#include "agent/src/agent/entity/queued_message.h"

namespace agent {
namespace {

using golden::checkFullAndEmpty;

TEST(EntityGoldens, DeviceFileResults)
{
    checkFullAndEmpty<FileReadResult>("file_read_result", R"({"contentBase64": "aGk=", "fileSize": 2, "offset": 1,
      "length": 2, "truncated": true, "error": "坏"})");
    checkFullAndEmpty<FileWriteResult>("file_write_result", R"({"success": true, "bytesWritten": 9,
      "error": "坏"})");
    checkFullAndEmpty<FileInfoResult>("file_info_result", R"({"exists": true, "name": "a.txt", "path": "/a.txt",
      "isDirectory": true, "size": 5, "modified": "2024-01-02T03:04:05.000Z", "error": "坏"})");
    checkFullAndEmpty<DirectoryItem>("directory_item", R"({"name": "a", "path": "/a", "isDirectory": true,
      "size": 4, "modified": "2024-01-02T03:04:05.000Z"})");
    checkFullAndEmpty<DirectoryListingResult>("directory_listing", R"({"items": [{"name": "b", "path": "/b",
      "isDirectory": false, "size": 1, "modified": "m"}, {"name": "a", "path": "/a", "isDirectory": true}],
      "error": "坏"})");
    checkFullAndEmpty<PathExistsResult>("path_exists_result", R"({"exists": true, "isDirectory": true,
      "error": "坏"})");
    checkFullAndEmpty<FileOpResult>("file_op_result", R"({"success": true, "error": "坏"})");
    const FileMetaMessage meta = FileMetaMessage::fromJson(base::parseJson(QStringLiteral(
        R"({"fileId": "f-1", "fileName": "a.txt", "fileSize": 3, "sha256": "ab", "filePath": "/a.txt",
        "fromDeviceId": "d-1", "mimeType": "text/plain", "role": "user", "employeeId": "e-1"})")));
    auto write = [](const FileMetaMessage &m) { return m.toJson(); };
    auto read = [](const base::Json &j) { return FileMetaMessage::fromJson(j); };
    golden::checkRecord("file_meta_message_full", meta, write, read);
    golden::checkRecord("file_meta_message_empty", FileMetaMessage{}, write, read);
}

TEST(EntityGoldens, ProjectDataAndEvents)
{
    checkFullAndEmpty<ProjectData>("project_data", R"({"projectUuid": "p-1", "projectName": "项目",
      "projectContext": "ctx", "workPath": "/w", "additionalInfo": "info", "metadata": {"k": 1}})");
    checkFullAndEmpty<AgentEvent>("agent_event", R"({"type": "streamDelta", "data": {"delta": "你"},
      "employeeId": "e-1", "fromDeviceId": "d-1"})");
    MessagesReadStatusResult status{QStringLiteral("e-1"), QStringLiteral("d-1"), {{QStringLiteral("m-1"), true}}};
    golden::checkMapForm("messages_read_status_full", status);
    golden::checkMapForm("messages_read_status_empty", MessagesReadStatusResult{});
}

// Message records stamp "now" by default, so the bare ones carry fixed times.
TEST(EntityGoldens, MessageRecords)
{
    const char *messageKeys = R"("id": "m-1", "role": "assistant", "type": "tool", "content": "内容",
      "createdAt": "2024-01-02T03:04:05.678Z", "toolCallId": "c-1", "toolName": "file_read",
      "toolArguments": {"path": "/a"}, "toolResult": "ok", "toolCalls": [{"id": "c-1", "name": "file_read",
      "arguments": {"path": "/a"}}], "metadata": {"k": "v"})";
    const std::string agentMessage = std::string("{") + messageKeys + R"(, "status": "completed"})";
    golden::checkMapForm("agent_message_full", AgentMessage::fromMap(base::Json::parse(agentMessage)));
    golden::checkMapForm("agent_message_bare", AgentMessage::fromMap(base::Json::parse(
                                                   R"({"id": "m-1", "createdAt": "2024-01-02T03:04:05.678Z"})")));

    const std::string queued =
        std::string("{") + messageKeys
        + R"(, "processingStatus": "failed", "processingError": "坏", "enqueuedAt": "2024-01-02T03:04:06.000Z",
        "startedAt": "2024-01-02T03:04:07.000Z", "completedAt": "2024-01-02T03:04:08.000Z"})";
    golden::checkMapForm("queued_message_full", QueuedMessage::fromMap(base::Json::parse(queued)));
    golden::checkMapForm("queued_message_bare", QueuedMessage::fromMap(base::Json::parse(
                                                    R"({"id": "m-1", "createdAt": "2024-01-02T03:04:05.678Z",
                                                    "enqueuedAt": "2024-01-02T03:04:06.000Z"})")));

    checkFullAndEmpty<MessageInput>("message_input", R"({"content": "你好", "id": "m-1", "type": "file",
      "employeeId": "e-1", "role": "user", "createdAt": "2024-01-02T03:04:05.678Z", "toolCallId": "c-1",
      "toolName": "t", "toolArguments": {"a": 1}, "toolResult": "r", "metadata": {"fileId": "f-1"}})");
    golden::checkMapForm("message_input_loose_metadata", MessageInput::fromMap(base::Json::parse(
                                                             R"({"content": "x", "fileId": "f-1", "fileSize": 3})")));

    const MessageInput input = MessageInput::fromMap(
        base::Json::parse(R"({"content": "你好", "type": "text", "toolArguments": {"a": 1}, "metadata": {"k": 1}})"));
    PendingMessage pending = PendingMessage::fromInput(input, QStringLiteral("m-1"), QStringLiteral("d-1"),
                                                       QStringLiteral("e-1"));
    pending.createdAt = *base::DateTime::parse(QStringLiteral("2024-01-02T03:04:05.678Z"));
    pending.sentAt = *base::DateTime::parse(QStringLiteral("2024-01-02T03:04:06.000Z"));
    golden::checkMapForm("pending_message", pending);
}

} // namespace
} // namespace agent
