#include "agent/src/agent/entity/agent_rpc_requests.h"

#include "agent/src/persistence/entities/map_read.h"
#include "agent/src/persistence/state_error.h"

namespace agent {

namespace {

using base::Json;
using base::toStd;

[[noreturn]] void missing(const char *key)
{
    throw TypeError(QStringLiteral("missing or wrong kind: ") + QLatin1String(key));
}

QString text(const Json &map, const char *key)
{
    return map_read::requireText(map, key);
}

qint64 integer(const Json &map, const char *key)
{
    const auto value = map_read::optInt(map, key);
    if (!value)
        missing(key);
    return *value;
}

int intOr(const Json &map, const char *key, int fallback)
{
    return int(map_read::optInt(map, key).value_or(fallback));
}

const Json &present(const Json &map, const char *key)
{
    if (!map.is_object())
        throw TypeError(QStringLiteral("params is not a map"));
    const auto it = map.find(key);
    if (it == map.end())
        missing(key);
    return *it;
}

Json requireMap(const Json &map, const char *key)
{
    const Json &value = present(map, key);
    if (!value.is_object())
        missing(key);
    return value;
}

QStringList textList(const Json &value, const char *key)
{
    if (!value.is_array())
        missing(key);
    QStringList list;
    for (const Json &item : value) {
        if (!item.is_string())
            throw TypeError(QStringLiteral("not a list of texts: ") + QLatin1String(key));
        list << base::fromStd(item.get<std::string>());
    }
    return list;
}

QList<Json> mapList(const Json &map, const char *key)
{
    const Json &value = present(map, key);
    if (!value.is_array())
        missing(key);
    QList<Json> list;
    for (const Json &item : value) {
        if (!item.is_object())
            throw TypeError(QStringLiteral("not a list of maps: ") + QLatin1String(key));
        list << item;
    }
    return list;
}

Json toJsonList(const QStringList &list)
{
    Json out = Json::array();
    for (const QString &item : list)
        out.push_back(toStd(item));
    return out;
}

Json toJsonList(const QList<Json> &list)
{
    Json out = Json::array();
    for (const Json &item : list)
        out.push_back(item);
    return out;
}

void putIf(Json &map, const char *key, const std::optional<QString> &value)
{
    if (value)
        map[key] = toStd(*value);
}

} // namespace

namespace rpc_request_detail {

QString employeeIdOf(const Json &map)
{
    return text(map, "employeeId");
}

Json employeeMap(const QString &employeeId)
{
    return Json{{"employeeId", toStd(employeeId)}};
}

} // namespace rpc_request_detail

using rpc_request_detail::employeeIdOf;
using rpc_request_detail::employeeMap;

Json PingRequest::toMap() const
{
    Json map = Json::object();
    putIf(map, "employeeId", employeeId);
    return map;
}

PingRequest PingRequest::fromMap(const Json &map)
{
    return {map_read::optText(map, "employeeId")};
}

Json SendMessageRequest::toMap() const
{
    Json map = employeeMap(employeeId);
    map["messageData"] = messageData;
    return map;
}

SendMessageRequest SendMessageRequest::fromMap(const Json &map)
{
    return {employeeIdOf(map), requireMap(map, "messageData")};
}

Json RevokeMessageRequest::toMap() const
{
    Json map = employeeMap(employeeId);
    map["messageId"] = toStd(messageId);
    return map;
}

RevokeMessageRequest RevokeMessageRequest::fromMap(const Json &map)
{
    return {employeeIdOf(map), text(map, "messageId")};
}

Json GetMessagesAfterSeqRequest::toMap() const
{
    Json map = employeeMap(employeeId);
    map["lastSeq"] = lastSeq;
    map["limit"] = limit;
    return map;
}

GetMessagesAfterSeqRequest GetMessagesAfterSeqRequest::fromMap(const Json &map)
{
    return {employeeIdOf(map), map_read::optInt(map, "lastSeq").value_or(0), intOr(map, "limit", 20)};
}

Json GetSessionMessagesByUserCountRequest::toMap() const
{
    Json map = employeeMap(employeeId);
    map["userMessageLimit"] = userMessageLimit;
    return map;
}

GetSessionMessagesByUserCountRequest GetSessionMessagesByUserCountRequest::fromMap(const Json &map)
{
    return {employeeIdOf(map), intOr(map, "userMessageLimit", 20)};
}

Json GetSessionMessagesPagedRequest::toMap() const
{
    Json map = employeeMap(employeeId);
    map["pageSize"] = pageSize;
    map["offset"] = offset;
    return map;
}

GetSessionMessagesPagedRequest GetSessionMessagesPagedRequest::fromMap(const Json &map)
{
    return {employeeIdOf(map), intOr(map, "pageSize", 20), intOr(map, "offset", 0)};
}

Json GetUnreceivedMessagesRequest::toMap() const
{
    Json map = employeeMap(employeeId);
    map["receiverDeviceId"] = toStd(receiverDeviceId);
    map["offset"] = offset;
    map["limit"] = limit;
    return map;
}

GetUnreceivedMessagesRequest GetUnreceivedMessagesRequest::fromMap(const Json &map)
{
    return {employeeIdOf(map), text(map, "receiverDeviceId"), intOr(map, "offset", 0), intOr(map, "limit", 20)};
}

Json messageReceiveInfoToMap(const MessageReceiveInfo &info)
{
    return Json{{"messageId", toStd(info.messageId)}, {"updateTime", toStd(info.updateTime.toIso8601())}};
}

MessageReceiveInfo messageReceiveInfoFromMap(const Json &map)
{
    MessageReceiveInfo info;
    info.messageId = text(map, "messageId");
    const QString time = text(map, "updateTime");
    const auto parsed = base::DateTime::parse(time);
    if (!parsed)
        throw FormatError(QStringLiteral("updateTime is not ISO 8601: ") + time);
    info.updateTime = *parsed;
    return info;
}

Json MarkMessagesAsReceivedRequest::toMap() const
{
    Json map = employeeMap(employeeId);
    map["receiverDeviceId"] = toStd(receiverDeviceId);
    Json list = Json::array();
    for (const MessageReceiveInfo &info : messageReceiveList)
        list.push_back(messageReceiveInfoToMap(info));
    map["messageReceiveList"] = std::move(list);
    return map;
}

MarkMessagesAsReceivedRequest MarkMessagesAsReceivedRequest::fromMap(const Json &map)
{
    MarkMessagesAsReceivedRequest request{employeeIdOf(map), text(map, "receiverDeviceId"), {}};
    for (const Json &item : mapList(map, "messageReceiveList"))
        request.messageReceiveList << messageReceiveInfoFromMap(item);
    return request;
}

Json MarkMessagesAsReadRequest::toMap() const
{
    Json map = employeeMap(employeeId);
    map["readerDeviceId"] = toStd(readerDeviceId);
    if (messageIds)
        map["messageIds"] = toJsonList(*messageIds);
    return map;
}

MarkMessagesAsReadRequest MarkMessagesAsReadRequest::fromMap(const Json &map)
{
    MarkMessagesAsReadRequest request{employeeIdOf(map), text(map, "readerDeviceId"), std::nullopt};
    if (const auto it = map.find("messageIds"); it != map.end() && !it->is_null())
        request.messageIds = textList(*it, "messageIds");
    return request;
}

Json MarkAllMessagesAsReadRequest::toMap() const
{
    Json map = employeeMap(employeeId);
    map["readerDeviceId"] = toStd(readerDeviceId);
    putIf(map, "fromDeviceId", fromDeviceId);
    return map;
}

MarkAllMessagesAsReadRequest MarkAllMessagesAsReadRequest::fromMap(const Json &map)
{
    return {employeeIdOf(map), text(map, "readerDeviceId"), map_read::optText(map, "fromDeviceId")};
}

Json MarkMessagesAsReadBySeqRequest::toMap() const
{
    Json map = employeeMap(employeeId);
    map["readerDeviceId"] = toStd(readerDeviceId);
    map["readSeq"] = readSeq;
    return map;
}

MarkMessagesAsReadBySeqRequest MarkMessagesAsReadBySeqRequest::fromMap(const Json &map)
{
    return {employeeIdOf(map), text(map, "readerDeviceId"), integer(map, "readSeq")};
}

Json GetMessagesReadStatusRequest::toMap() const
{
    Json map = employeeMap(employeeId);
    map["deviceId"] = toStd(deviceId);
    return map;
}

GetMessagesReadStatusRequest GetMessagesReadStatusRequest::fromMap(const Json &map)
{
    return {employeeIdOf(map), text(map, "deviceId")};
}

Json SetContextRequest::toMap() const
{
    Json map = employeeMap(employeeId);
    map["contextData"] = contextData;
    return map;
}

SetContextRequest SetContextRequest::fromMap(const Json &map)
{
    return {employeeIdOf(map), requireMap(map, "contextData")};
}

Json SetProviderRequest::toMap() const
{
    Json map = employeeMap(employeeId);
    map["providerConfig"] = providerConfig;
    return map;
}

SetProviderRequest SetProviderRequest::fromMap(const Json &map)
{
    return {employeeIdOf(map), requireMap(map, "providerConfig")};
}

Json SetSkillsRequest::toMap() const
{
    Json map = employeeMap(employeeId);
    map["skills"] = toJsonList(skills);
    return map;
}

SetSkillsRequest SetSkillsRequest::fromMap(const Json &map)
{
    return {employeeIdOf(map), mapList(map, "skills")};
}

Json SetMcpConfigsRequest::toMap() const
{
    Json map = employeeMap(employeeId);
    map["mcpConfigs"] = toJsonList(mcpConfigs);
    return map;
}

SetMcpConfigsRequest SetMcpConfigsRequest::fromMap(const Json &map)
{
    return {employeeIdOf(map), mapList(map, "mcpConfigs")};
}

Json SetProjectRequest::toMap() const
{
    Json map = employeeMap(employeeId);
    map["projectData"] = projectData ? *projectData : Json();
    return map;
}

SetProjectRequest SetProjectRequest::fromMap(const Json &map)
{
    SetProjectRequest request{employeeIdOf(map), std::nullopt};
    if (const auto it = map.find("projectData"); it != map.end() && !it->is_null()) {
        if (!it->is_object())
            missing("projectData");
        request.projectData = *it;
    }
    return request;
}

Json GetCompletedTopicsRequest::toMap() const
{
    Json map = employeeMap(employeeId);
    map["limit"] = limit;
    return map;
}

GetCompletedTopicsRequest GetCompletedTopicsRequest::fromMap(const Json &map)
{
    return {employeeIdOf(map), intOr(map, "limit", 50)};
}

Json UpdateTopicContentRequest::toMap() const
{
    Json map = employeeMap(employeeId);
    map["topicId"] = toStd(topicId);
    putIf(map, "title", title);
    putIf(map, "description", description);
    return map;
}

UpdateTopicContentRequest UpdateTopicContentRequest::fromMap(const Json &map)
{
    return {employeeIdOf(map), text(map, "topicId"), map_read::optText(map, "title"),
            map_read::optText(map, "description")};
}

Json DeleteTopicRequest::toMap() const
{
    Json map = employeeMap(employeeId);
    map["topicId"] = toStd(topicId);
    return map;
}

DeleteTopicRequest DeleteTopicRequest::fromMap(const Json &map)
{
    return {employeeIdOf(map), text(map, "topicId")};
}

Json UpdateTopicStatusRequest::toMap() const
{
    Json map = employeeMap(employeeId);
    map["topicId"] = toStd(topicId);
    map["status"] = toStd(status);
    return map;
}

UpdateTopicStatusRequest UpdateTopicStatusRequest::fromMap(const Json &map)
{
    return {employeeIdOf(map), text(map, "topicId"), text(map, "status")};
}

Json ReorderTopicsRequest::toMap() const
{
    Json map = employeeMap(employeeId);
    map["topicIds"] = toJsonList(topicIds);
    return map;
}

ReorderTopicsRequest ReorderTopicsRequest::fromMap(const Json &map)
{
    return {employeeIdOf(map), textList(present(map, "topicIds"), "topicIds")};
}

Json GetTaskItemsByTopicRequest::toMap() const
{
    Json map = employeeMap(employeeId);
    map["topicId"] = toStd(topicId);
    return map;
}

GetTaskItemsByTopicRequest GetTaskItemsByTopicRequest::fromMap(const Json &map)
{
    return {employeeIdOf(map), text(map, "topicId")};
}

Json UpdateTaskItemStatusRequest::toMap() const
{
    Json map = employeeMap(employeeId);
    map["taskId"] = toStd(taskId);
    map["status"] = toStd(status);
    return map;
}

UpdateTaskItemStatusRequest UpdateTaskItemStatusRequest::fromMap(const Json &map)
{
    return {employeeIdOf(map), text(map, "taskId"), text(map, "status")};
}

Json UpdateTaskItemContentRequest::toMap() const
{
    Json map = employeeMap(employeeId);
    map["taskId"] = toStd(taskId);
    putIf(map, "title", title);
    putIf(map, "content", content);
    return map;
}

UpdateTaskItemContentRequest UpdateTaskItemContentRequest::fromMap(const Json &map)
{
    return {employeeIdOf(map), text(map, "taskId"), map_read::optText(map, "title"),
            map_read::optText(map, "content")};
}

Json DeleteTaskItemRequest::toMap() const
{
    Json map = employeeMap(employeeId);
    map["taskId"] = toStd(taskId);
    return map;
}

DeleteTaskItemRequest DeleteTaskItemRequest::fromMap(const Json &map)
{
    return {employeeIdOf(map), text(map, "taskId")};
}

Json ReorderTaskItemsRequest::toMap() const
{
    Json map = employeeMap(employeeId);
    map["taskItemIds"] = toJsonList(taskItemIds);
    return map;
}

ReorderTaskItemsRequest ReorderTaskItemsRequest::fromMap(const Json &map)
{
    return {employeeIdOf(map), textList(present(map, "taskItemIds"), "taskItemIds")};
}

Json GetCompletedSpecsRequest::toMap() const
{
    Json map = employeeMap(employeeId);
    map["limit"] = limit;
    return map;
}

GetCompletedSpecsRequest GetCompletedSpecsRequest::fromMap(const Json &map)
{
    return {employeeIdOf(map), intOr(map, "limit", 50)};
}

Json UpdateSpecStatusRequest::toMap() const
{
    Json map = employeeMap(employeeId);
    map["specId"] = toStd(specId);
    map["status"] = toStd(status);
    return map;
}

UpdateSpecStatusRequest UpdateSpecStatusRequest::fromMap(const Json &map)
{
    return {employeeIdOf(map), text(map, "specId"), text(map, "status")};
}

Json UpdateSpecContentRequest::toMap() const
{
    Json map = employeeMap(employeeId);
    map["specId"] = toStd(specId);
    map["content"] = toStd(content);
    return map;
}

UpdateSpecContentRequest UpdateSpecContentRequest::fromMap(const Json &map)
{
    return {employeeIdOf(map), text(map, "specId"), text(map, "content")};
}

Json DeleteSpecRequest::toMap() const
{
    Json map = employeeMap(employeeId);
    map["specId"] = toStd(specId);
    return map;
}

DeleteSpecRequest DeleteSpecRequest::fromMap(const Json &map)
{
    return {employeeIdOf(map), text(map, "specId")};
}

Json ReorderSpecsRequest::toMap() const
{
    Json map = employeeMap(employeeId);
    map["specIds"] = toJsonList(specIds);
    return map;
}

ReorderSpecsRequest ReorderSpecsRequest::fromMap(const Json &map)
{
    return {employeeIdOf(map), textList(present(map, "specIds"), "specIds")};
}

Json GetFileOperationsRequest::toMap() const
{
    Json map = employeeMap(employeeId);
    map["limit"] = limit;
    map["offset"] = offset;
    return map;
}

GetFileOperationsRequest GetFileOperationsRequest::fromMap(const Json &map)
{
    return {employeeIdOf(map), intOr(map, "limit", 100), intOr(map, "offset", 0)};
}

Json GetFileOperationsByMessageRequest::toMap() const
{
    Json map = employeeMap(employeeId);
    map["messageId"] = toStd(messageId);
    return map;
}

GetFileOperationsByMessageRequest GetFileOperationsByMessageRequest::fromMap(const Json &map)
{
    return {employeeIdOf(map), text(map, "messageId")};
}

Json RespondPermissionRequest::toMap() const
{
    Json map = employeeMap(employeeId);
    map["requestId"] = toStd(requestId);
    map["decision"] = toStd(decision);
    putIf(map, "scope", scope);
    putIf(map, "customPattern", customPattern);
    return map;
}

RespondPermissionRequest RespondPermissionRequest::fromMap(const Json &map)
{
    return {employeeIdOf(map), text(map, "requestId"), text(map, "decision"), map_read::optText(map, "scope"),
            map_read::optText(map, "customPattern")};
}

Json RespondConfirmRequest::toMap() const
{
    Json map = employeeMap(employeeId);
    map["requestId"] = toStd(requestId);
    map["selectedOption"] = toStd(selectedOption);
    return map;
}

RespondConfirmRequest RespondConfirmRequest::fromMap(const Json &map)
{
    return {employeeIdOf(map), text(map, "requestId"), text(map, "selectedOption")};
}

namespace {
Json pathMap(const QString &employeeId, const QString &path)
{
    Json map = employeeMap(employeeId);
    map["path"] = toStd(path);
    return map;
}
} // namespace

Json CheckPathExistsRequest::toMap() const
{
    return pathMap(employeeId, path);
}

Json ListDirectoryRequest::toMap() const
{
    return pathMap(employeeId, path);
}

Json CreateDirectoryRequest::toMap() const
{
    return pathMap(employeeId, path);
}

Json ReadFileRequest::toMap() const
{
    Json map{{"path", toStd(path)}};
    if (offset)
        map["offset"] = *offset;
    if (limit)
        map["limit"] = *limit;
    if (maxBytes)
        map["maxBytes"] = *maxBytes;
    return map;
}

ReadFileRequest ReadFileRequest::fromMap(const Json &map)
{
    return {text(map, "path"), map_read::optInt(map, "offset"), map_read::optInt(map, "limit"),
            map_read::optInt(map, "maxBytes")};
}

Json WriteFileRequest::toMap() const
{
    return Json{{"path", toStd(path)}, {"contentBase64", toStd(contentBase64)}, {"append", append}};
}

WriteFileRequest WriteFileRequest::fromMap(const Json &map)
{
    return {text(map, "path"), text(map, "contentBase64"), map_read::optBool(map, "append").value_or(false)};
}

Json DownloadFileRequest::toMap() const
{
    return Json{{"path", toStd(path)}};
}

DownloadFileRequest DownloadFileRequest::fromMap(const Json &map)
{
    return {text(map, "path")};
}

Json UploadFileRequest::toMap() const
{
    return Json{{"path", toStd(path)}, {"overwrite", overwrite}};
}

UploadFileRequest UploadFileRequest::fromMap(const Json &map)
{
    return {text(map, "path"), map_read::optBool(map, "overwrite").value_or(true)};
}

} // namespace agent
