#pragma once

#include "app/service/mcp/mcp_server.h"
#include "app/service/mcp/mcp_tool_text.h"
#include "app/service/task/task_service_impl.h"

#include <stdexcept>

namespace tavrio::task_tools {

// A lookup that found nothing; the envelope describes it as "Exception: " + text.
class NotFound final : public std::runtime_error
{
public:
    explicit NotFound(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// The task service of the space that is current at this call.
TaskServiceImpl &tasks();

// Success: {success, data, then the extra keys in order}.
McpToolResult success(base::Json data, base::Json extra = base::Json::object());
McpToolResult refusal(const QString &error);
McpToolResult caught(const QString &prefix, const std::exception &e);

// The key to read: `first`, or `second` when `first` is absent.
const char *pick(const base::Json &args, const char *first, const char *second);

base::Json text(const std::optional<QString> &value);
base::Json tagList(const std::optional<QString> &tags);
QString priorityText(const std::optional<qint64> &difficulty);
QString twoStateStatus(const TaskService::Task &task);

// The live item with that uuid, looked up by its id.
QCoro::Task<std::optional<TaskService::Node>> findItem(QString uuid);

// Registers the companion tools of items and records, in their slots of the
// one task-tool order.
void registerNoteAndFileTools(McpServer &server);
void registerIssueLinkAndRecordTools(McpServer &server);
void registerFigureTools(McpServer &server);

} // namespace tavrio::task_tools
