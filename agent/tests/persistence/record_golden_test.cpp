#include "agent/tests/record_golden.h"

#include "agent/src/persistence/entities/device_config_entity.h"
#include "agent/src/persistence/entities/employee_entity.h"
#include "agent/src/persistence/entities/file_operation_entity.h"
#include "agent/src/persistence/entities/mcp_server_config.h"
#include "agent/src/persistence/entities/project_entities.h"
#include "agent/src/persistence/entities/scheduled_task_entity.h"
#include "agent/src/persistence/entities/session_entity.h"
#include "agent/src/persistence/entities/session_summary_entity.h"
#include "agent/src/persistence/entities/skill_entity.h"
#include "agent/src/persistence/entities/sync_watermark_entity.h"
#include "agent/src/persistence/entities/todo_entities.h"

namespace agent {
namespace {

using golden::checkFullAndEmpty;

#define AUDIT_KEYS                                                                                                     \
    R"("deleted": 1, "deleteBy": "u1", "deleteTime": 1700000000100, "createBy": "u2",
  "createTime": 1700000000200, "updateBy": "u3", "updateTime": 1700000000300)"

TEST(StoredRecordGoldens, EmployeeAndSession)
{
    checkFullAndEmpty<AiEmployeeEntity>("employee", R"({"uuid": "e-1", "name": "小王", "avatar": "a.png",
      "role": "coder", "status": "paused", "description": "写代码", "systemPrompt": "你好", "provider": "openai",
      "model": "gpt", "apiKey": "sk-1", "apiBaseUrl": "http://h", "modelConfig": "{}", "enableTools": 0,
      "enableMcp": 1, "projectUuid": "p-1", "projectName": "项目", "projectContext": "ctx", "workPath": "/w",
      "mcpConfig": "[]", "permissionConfig": "{}", "deviceId": "d-1", "currentDeviceId": "d-2", "autoApprove": 1,
      "sortOrder": 3, "isPinned": 1, "deleted": 1, "deletedTime": 1700000000000, "createTime": 1700000000001,
      "updateTime": 1700000000002})");
    checkFullAndEmpty<DeviceSessionConfig>("device_session_config", R"({"projectUuid": "p-1",
      "providerConfig": "{\"a\":1}", "systemPromptOverride": "sp", "contextData": "cd", "totalInputTokens": 10,
      "totalOutputTokens": 20, "totalMessageCount": 3, "updateTime": "2023-11-14T22:13:20.000Z"})");
    checkFullAndEmpty<AiEmployeeSessionEntity>("employee_session", R"({"employeeId": "e-1",
      "config": {"d-2": {"projectUuid": "p", "providerConfig": "x", "systemPromptOverride": "s", "contextData": "c",
      "totalInputTokens": 1, "totalOutputTokens": 2, "totalMessageCount": 3, "updateTime": 4},
      "d-1": {"projectUuid": "q", "providerConfig": "y", "systemPromptOverride": "t", "contextData": "e",
      "totalInputTokens": 5, "totalOutputTokens": 6, "totalMessageCount": 7, "updateTime": 8}},
      "title": "标题", "isArchived": 1, "isPinned": 1, "deleted": 1, "deleteTime": 9, "createTime": 10,
      "updateTime": 11})");
    checkFullAndEmpty<SessionSummaryEntity>("session_summary", R"({"employee_id": "e-1", "device_id": "d-1",
      "unread_count": 4, "last_msg_id": "m-1", "last_msg_role": "user", "last_msg_content": "嗨",
      "last_msg_time": 100, "last_msg_seq": 7, "pending_permission": "{}", "pending_confirm": "{}",
      "pending_permission_time": 101, "pending_confirm_time": 102, "update_time": 103})");
    checkFullAndEmpty<SyncWatermarkEntity>("sync_watermark", R"({"employeeId": "e-1", "deviceId": "d-1",
      "lastSeq": 12, "clearSeq": 5, "updateTime": 13})");
}

TEST(StoredRecordGoldens, SkillsTasksAndFileOperations)
{
    checkFullAndEmpty<AiEmployeeSkillEntity>("employee_skill", R"({"uuid": "s-1", "employeeId": "e-1",
      "deviceId": "d-1", "name": "技能", "description": "说明", "skillType": "folder", "config": "{}",
      "globalSkillId": "g-1", "originName": "orig", "enabled": 0, "sortOrder": 2, "deleted": 1, "deleteTime": 5,
      "createTime": 6, "updateTime": 7})");
    checkFullAndEmpty<GlobalSkillEntity>("global_skill", R"({"uuid": "g-1", "name": "技能", "description": "说明",
      "skillType": "mcp", "config": "{}", "enabled": 0, "sortOrder": 2, "deleted": 1, "deleteTime": 5,
      "createTime": 6, "updateTime": 7})");
    checkFullAndEmpty<AiScheduledTaskEntity>("scheduled_task", R"({"uuid": "t-1", "employeeId": "e-1",
      "name": "提醒", "description": "说明", "scheduleType": "cron", "scheduleExpression": "0 * * * *",
      "repeatType": "once", "taskConfig": "{}", "taskType": "agent", "enabled": 0, "deleted": 1, "startAt": 1,
      "endAt": 2, "lastExecutedAt": 3, "nextExecutionAt": 4, "lastExecutionResult": "ok",
      "lastExecutionError": "err", "consecutiveFailures": 2, "maxConsecutiveFailures": 9, "sortOrder": 1,
      "createTime": 5, "updateTime": 6, "createdByDeviceId": "d-1"})");
    checkFullAndEmpty<FileOperationEntity>("file_operation", R"({"id": "f-1", "employeeId": "e-1",
      "messageId": "m-1", "toolCallId": "c-1", "toolName": "file_write", "operationType": "created",
      "path": "/a/b.txt", "fileSize": 42, "extra": {"lines": 3, "note": "新"}, "success": false,
      "errorMessage": "失败", "createdAt": 77})");
}

TEST(StoredRecordGoldens, ProjectsAndTodos)
{
    checkFullAndEmpty<ProjectEntity>("project", R"({"uuid": "p-1", "userId": 9, "spaceId": "sp", "title": "项目",
      "description": "说明", "workPath": "/w", "gitUrl": "git@h:r.git", )" AUDIT_KEYS "}");
    checkFullAndEmpty<ProjectModuleEntity>("project_module", R"({"uuid": "m-1", "projectUuid": "p-1",
      "title": "模块", "description": "说明", "noteUuid": "n-1", "sortOrder": 2, )" AUDIT_KEYS "}");
    checkFullAndEmpty<ProjectSkillEntity>("project_skill", R"({"uuid": "k-1", "projectUuid": "p-1",
      "title": "技能", "description": "说明", "skillType": "file", "noteUuid": "n-1", "documentUuid": "doc-1",
      "mcpConfig": "[]", "fileConfig": "{}", "sortOrder": 2, )" AUDIT_KEYS "}");
    checkFullAndEmpty<ProjectIssueEntity>("project_issue", R"({"uuid": "i-1", "projectUuid": "p-1",
      "title": "问题", "description": "说明", "status": "closed", "priority": "high", "assignee": "我",
      "closeTime": 5, )" AUDIT_KEYS "}");
    checkFullAndEmpty<TodoTopicEntity>("todo_topic", R"({"id": "t-1", "employeeId": "e-1", "title": "主题",
      "description": "说明", "status": "completed", "sortOrder": 1, "deleted": 1, "createTime": 2,
      "updateTime": 3, "completedAt": 4})");
    checkFullAndEmpty<TodoTaskItemEntity>("todo_task_item", R"({"id": "i-1", "employeeId": "e-1",
      "topicId": "t-1", "title": "任务", "content": "内容", "status": "completed", "sortOrder": 1, "deleted": 1,
      "createTime": 2, "updateTime": 3, "completedAt": 4})");
    checkFullAndEmpty<SpecItemEntity>("spec_item", R"({"id": "s-1", "employeeId": "e-1", "title": "规格",
      "content": "内容", "status": "done", "priority": "high", "tags": "a,b", "sortOrder": 1, "deleted": 1,
      "createTime": 2, "updateTime": 3})");
}

TEST(StoredRecordGoldens, DeviceAndMcpConfigs)
{
    checkFullAndEmpty<DeviceInfoConfig>("device_info", R"({"name": "电脑", "type": "desktop", "description": "说明",
      "icon": "pc", "os": "linux", "osVersion": "6", "appVersion": "1.0", "model": "x1", "manufacturer": "lenovo",
      "tags": ["a", "b"], "metadata": {"k": "v", "n": 1}})");
    DeviceConfigEntity device;
    device.deviceId = QStringLiteral("d-1");
    device.deviceInfo = DeviceInfoConfig::fromMap(
        base::parseJson(QStringLiteral(R"({"name": "电脑", "tags": ["x"]})")));
    device.environmentVariables = {{QStringLiteral("PATH"), QStringLiteral("/bin")},
                                   {QStringLiteral("A"), QStringLiteral("1")}};
    device.createTime = 5;
    device.updateTime = 6;
    golden::checkMapForm("device_config_full", device);
    golden::checkMapForm("device_config_empty", DeviceConfigEntity{});

    checkFullAndEmpty<McpRetryConfig>("mcp_retry_config", R"({"maxRetries": 5, "retryDelay": 250,
      "exponentialBackoff": false})");
    checkFullAndEmpty<McpServerConfig>("mcp_server_config", R"({"name": "fs", "displayName": "文件",
      "description": "说明", "transportType": "http", "command": "npx", "args": ["-y", "srv"],
      "env": {"TOKEN": "t", "B": "2"}, "url": "http://h/mcp", "headers": {"Auth": "x"}, "enabled": false,
      "autoStart": false, "timeout": 3000, "retryConfig": {"maxRetries": 1, "retryDelay": 2,
      "exponentialBackoff": false}})");
}

} // namespace
} // namespace agent
