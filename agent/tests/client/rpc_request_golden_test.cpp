/*
 * Runs the agent's RPC request types through shared golden helpers, pairing a type with a record
 * name and sample field values. Most cases supply the values as JSON text and name the type as a
 * template argument, while three file requests are built directly in C++ and take the map-form
 * helper instead. The cases keep no state between them, so their order within a test does not
 * matter. Record names differ from call to call, which lets a mismatch be traced to one request
 * type.
 */
#include "agent/tests/record_golden.h"

#include "agent/src/agent/entity/agent_rpc_requests.h"

namespace agent {
namespace {

using golden::checkFullAndEmpty;

// Where a request has several numbers or ids, the samples give them different values, such as
// pageSize 5 and offset 10, so that two swapped fields change the result. Line breaks inside the
// raw strings fall between JSON tokens, where whitespace has no meaning; a break inside a quoted
// value would make the JSON invalid.
TEST(RpcRequestGoldens, MessageRequests)
{
    // The record name follows the payload shape, a lone employeeId, and not the request type. The
    // ping case below has the same payload under its own name.
    checkFullAndEmpty<ClearSessionRequest>("rpc_employee_only", R"({"employeeId": "e-1"})");
    checkFullAndEmpty<PingRequest>("rpc_ping", R"({"employeeId": "e-1"})");
    checkFullAndEmpty<SendMessageRequest>("rpc_send_message", R"({"employeeId": "e-1",
      "messageData": {"content": "你好", "type": "text"}})");
    checkFullAndEmpty<RevokeMessageRequest>("rpc_revoke_message", R"({"employeeId": "e-1", "messageId": "m-1"})");
    // 9000000000 is above 4294967295, the largest unsigned 32-bit value, so a lastSeq narrowed to
    // 32 bits anywhere on the way would come out different.
    checkFullAndEmpty<GetMessagesAfterSeqRequest>("rpc_messages_after_seq", R"({"employeeId": "e-1",
      "lastSeq": 9000000000, "limit": 7})");
    checkFullAndEmpty<GetSessionMessagesByUserCountRequest>("rpc_messages_by_user_count",
                                                            R"({"employeeId": "e-1", "userMessageLimit": 4})");
    checkFullAndEmpty<GetSessionMessagesPagedRequest>("rpc_messages_paged", R"({"employeeId": "e-1",
      "pageSize": 5, "offset": 10})");
    checkFullAndEmpty<GetUnreceivedMessagesRequest>("rpc_unreceived_messages", R"({"employeeId": "e-1",
      "receiverDeviceId": "d-1", "offset": 2, "limit": 3})");
    // The two times cover both ISO 8601 zone forms: a Z suffix with zero milliseconds, and a
    // +08:00 offset with 678 milliseconds. The second is the instant 2024-01-01T19:04:05.678Z, so
    // dropping the offset would shift it by eight hours, and converting it to UTC changes the
    // calendar day.
    checkFullAndEmpty<MarkMessagesAsReceivedRequest>("rpc_mark_received", R"({"employeeId": "e-1",
      "receiverDeviceId": "d-1", "messageReceiveList": [{"messageId": "m-1", "updateTime": "2023-11-14T22:13:20.000Z"},
      {"messageId": "m-2", "updateTime": "2024-01-02T03:04:05.678+08:00"}]})");
    checkFullAndEmpty<MarkMessagesAsReadRequest>("rpc_mark_read", R"({"employeeId": "e-1",
      "readerDeviceId": "d-1", "messageIds": ["m-1", "m-2"]})");
    checkFullAndEmpty<MarkAllMessagesAsReadRequest>("rpc_mark_all_read", R"({"employeeId": "e-1",
      "readerDeviceId": "d-1", "fromDeviceId": "d-2"})");
    checkFullAndEmpty<MarkMessagesAsReadBySeqRequest>("rpc_mark_read_by_seq", R"({"employeeId": "e-1",
      "readerDeviceId": "d-1", "readSeq": 44})");
    checkFullAndEmpty<GetMessagesReadStatusRequest>("rpc_read_status", R"({"employeeId": "e-1",
      "deviceId": "d-1"})");
}

TEST(RpcRequestGoldens, SettingRequests)
{
    // The context keys are given as b before a, and their values mix a number with a string, so
    // both key order and value types are exercised.
    checkFullAndEmpty<SetContextRequest>("rpc_set_context", R"({"employeeId": "e-1",
      "contextData": {"b": 1, "a": "x"}})");
    checkFullAndEmpty<SetProviderRequest>("rpc_set_provider", R"({"employeeId": "e-1",
      "providerConfig": {"provider": "openai", "model": "gpt"}})");
    checkFullAndEmpty<SetSkillsRequest>("rpc_set_skills", R"({"employeeId": "e-1",
      "skills": [{"name": "a"}, {"name": "b"}]})");
    checkFullAndEmpty<SetMcpConfigsRequest>("rpc_set_mcp_configs", R"({"employeeId": "e-1",
      "mcpConfigs": [{"name": "fs"}]})");
    checkFullAndEmpty<SetProjectRequest>("rpc_set_project", R"({"employeeId": "e-1",
      "projectData": {"projectUuid": "p-1"}})");
    // Fills the optional-looking detail along with the decision: scope is "pattern" and
    // customPattern carries the pattern text, including a space and an asterisk.
    checkFullAndEmpty<RespondPermissionRequest>("rpc_respond_permission", R"({"employeeId": "e-1",
      "requestId": "r-1", "decision": "allowAlways", "scope": "pattern", "customPattern": "git *"})");
    // The chosen option is non-ASCII text, so this case depends on the source being read as UTF-8
    // and on the text surviving conversion unchanged.
    checkFullAndEmpty<RespondConfirmRequest>("rpc_respond_confirm", R"({"employeeId": "e-1",
      "requestId": "r-1", "selectedOption": "是"})");
}

TEST(RpcRequestGoldens, TodoAndSpecRequests)
{
    checkFullAndEmpty<GetCompletedTopicsRequest>("rpc_completed_topics", R"({"employeeId": "e-1", "limit": 3})");
    checkFullAndEmpty<UpdateTopicContentRequest>("rpc_update_topic_content", R"({"employeeId": "e-1",
      "topicId": "t-1", "title": "标题", "description": "说明"})");
    checkFullAndEmpty<DeleteTopicRequest>("rpc_delete_topic", R"({"employeeId": "e-1", "topicId": "t-1"})");
    checkFullAndEmpty<UpdateTopicStatusRequest>("rpc_update_topic_status", R"({"employeeId": "e-1",
      "topicId": "t-1", "status": "completed"})");
    // Ids are listed in descending order because the sequence is the content of a reorder request;
    // code that sorted them would yield t-1, t-2 and differ. The task and spec reorder cases use
    // the same arrangement.
    checkFullAndEmpty<ReorderTopicsRequest>("rpc_reorder_topics", R"({"employeeId": "e-1",
      "topicIds": ["t-2", "t-1"]})");
    checkFullAndEmpty<GetTaskItemsByTopicRequest>("rpc_task_items_by_topic", R"({"employeeId": "e-1",
      "topicId": "t-1"})");
    checkFullAndEmpty<UpdateTaskItemStatusRequest>("rpc_update_task_status", R"({"employeeId": "e-1",
      "taskId": "i-1", "status": "completed"})");
    checkFullAndEmpty<UpdateTaskItemContentRequest>("rpc_update_task_content", R"({"employeeId": "e-1",
      "taskId": "i-1", "title": "任务", "content": "内容"})");
    checkFullAndEmpty<AddTaskItemRequest>("rpc_add_task", R"({"employeeId": "e-1", "topicId": "t-1",
      "title": "任务", "content": "内容"})");
    checkFullAndEmpty<DeleteTaskItemRequest>("rpc_delete_task", R"({"employeeId": "e-1", "taskId": "i-1"})");
    checkFullAndEmpty<ReorderTaskItemsRequest>("rpc_reorder_tasks", R"({"employeeId": "e-1",
      "taskItemIds": ["i-2", "i-1"]})");
    checkFullAndEmpty<GetCompletedSpecsRequest>("rpc_completed_specs", R"({"employeeId": "e-1", "limit": 4})");
    // The status sample here is "done", while the topic and task cases use "completed"; the
    // strings are not interchangeable in the records.
    checkFullAndEmpty<UpdateSpecStatusRequest>("rpc_update_spec_status", R"({"employeeId": "e-1",
      "specId": "s-1", "status": "done"})");
    checkFullAndEmpty<UpdateSpecContentRequest>("rpc_update_spec_content", R"({"employeeId": "e-1",
      "specId": "s-1", "content": "内容"})");
    checkFullAndEmpty<DeleteSpecRequest>("rpc_delete_spec", R"({"employeeId": "e-1", "specId": "s-1"})");
    checkFullAndEmpty<ReorderSpecsRequest>("rpc_reorder_specs", R"({"employeeId": "e-1",
      "specIds": ["s-2", "s-1"]})");
    checkFullAndEmpty<GetFileOperationsRequest>("rpc_file_operations", R"({"employeeId": "e-1", "limit": 5,
      "offset": 6})");
    checkFullAndEmpty<GetFileOperationsByMessageRequest>("rpc_file_operations_by_message",
                                                         R"({"employeeId": "e-1", "messageId": "m-1"})");
}

TEST(RpcRequestGoldens, FileRequests)
{
    // These three are initialised by position, employee id first and path second. Both are
    // strings, so swapping them would still compile; the distinct values make such a swap visible.
    golden::checkMapForm("rpc_check_path_exists", CheckPathExistsRequest{QStringLiteral("e-1"), QStringLiteral("/a")});
    golden::checkMapForm("rpc_list_directory", ListDirectoryRequest{QStringLiteral("e-1"), QStringLiteral("/b")});
    golden::checkMapForm("rpc_create_directory", CreateDirectoryRequest{QStringLiteral("e-1"), QStringLiteral("/c")});
    // From here on the payloads have no employeeId, unlike the JSON samples in the other tests.
    // Offset, limit and maxBytes are 1, 2 and 3 so each can be told apart.
    checkFullAndEmpty<ReadFileRequest>("rpc_read_file", R"({"path": "/a.txt", "offset": 1, "limit": 2,
      "maxBytes": 3})");
    checkFullAndEmpty<WriteFileRequest>("rpc_write_file", R"({"path": "/a.txt", "contentBase64": "aGk=",
      "append": true})");
    checkFullAndEmpty<DownloadFileRequest>("rpc_download_file", R"({"path": "/a.txt"})");
    checkFullAndEmpty<UploadFileRequest>("rpc_upload_file", R"({"path": "/a.txt", "overwrite": false})");
}

} // namespace
} // namespace agent
