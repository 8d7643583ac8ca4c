#include "agent/src/agent/entity/agent_rpc_requests.h"

#include "agent/src/persistence/entities/map_fields.h"
#include "agent/src/persistence/state_error.h"

namespace agent {

namespace {

using base::Json;
using base::toStd;

[[noreturn]] void missing(const char *key)
{
    throw TypeError(QStringLiteral("missing or wrong kind: ") + QLatin1String(key));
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

// The request codecs beyond the record ones: required values throw "missing or wrong kind".
struct RequiredIntCodec : map_fields::IntCodec
{
    static void read(const Json &m, const char *k, qint64 &v)
    {
        const auto value = map_read::optInt(m, k);
        if (!value)
            missing(k);
        v = *value;
    }
};

struct ObjectCodec
{
    static void write(Json &m, const char *k, const Json &v) { m[k] = v; }
    static void read(const Json &m, const char *k, Json &v)
    {
        const Json &value = present(m, k);
    if (!value.is_object())
            missing(k);
        v = value;
    }
};

// Written as null when unset; a present value that is not an object throws.
struct OptionalObjectCodec
{
    static void write(Json &m, const char *k, const std::optional<Json> &v) { m[k] = v ? *v : Json(); }
    static void read(const Json &m, const char *k, std::optional<Json> &v)
    {
        if (const auto it = m.find(k); it != m.end() && !it->is_null()) {
        if (!it->is_object())
                missing(k);
            v = *it;
        }
    }
};

struct ObjectListCodec
{
    static void write(Json &m, const char *k, const QList<Json> &v)
    {
        Json out = Json::array();
        for (const Json &item : v)
        out.push_back(item);
        m[k] = std::move(out);
    }
    static void read(const Json &m, const char *k, QList<Json> &v)
    {
        const Json &value = present(m, k);
        if (!value.is_array())
            missing(k);
        for (const Json &item : value) {
        if (!item.is_object())
                throw TypeError(QStringLiteral("not a list of maps: ") + QLatin1String(k));
            v << item;
        }
    }
};

struct IdListCodec
{
    static void write(Json &m, const char *k, const QStringList &v) { m[k] = map_fields::TextListCodec::listJson(v); }
    static void read(const Json &m, const char *k, QStringList &v) { v = textList(present(m, k), k); }
};

// Left out when unset.
struct OptionalIdListCodec
{
    static void write(Json &m, const char *k, const std::optional<QStringList> &v)
    {
        if (v)
            m[k] = map_fields::TextListCodec::listJson(*v);
    }
    static void read(const Json &m, const char *k, std::optional<QStringList> &v)
    {
        if (const auto it = m.find(k); it != m.end() && !it->is_null())
            v = textList(*it, k);
    }
};

struct ReceiptsCodec
{
    static void write(Json &m, const char *k, const QList<MessageReceiveInfo> &v)
    {
    Json list = Json::array();
        for (const MessageReceiveInfo &info : v)
        list.push_back(messageReceiveInfoToMap(info));
        m[k] = std::move(list);
    }
    static void read(const Json &m, const char *k, QList<MessageReceiveInfo> &v)
    {
        QList<Json> maps;
        ObjectListCodec::read(m, k, maps);
        for (const Json &item : maps)
            v << messageReceiveInfoFromMap(item);
    }
};

using namespace map_fields;
constexpr auto requiredInteger = base::fields::codec<RequiredIntCodec>;
constexpr auto object = base::fields::codec<ObjectCodec>;
constexpr auto optionalObject = base::fields::codec<OptionalObjectCodec>;
constexpr auto objectList = base::fields::codec<ObjectListCodec>;
constexpr auto idList = base::fields::codec<IdListCodec>;
constexpr auto optionalIdList = base::fields::codec<OptionalIdListCodec>;
constexpr auto receipts = base::fields::codec<ReceiptsCodec>;

// The employee a request is for, first in most maps.
template<typename R>
constexpr auto employee = requiredText("employeeId", &R::employeeId);

} // namespace

namespace rpc_request_detail {

QString employeeIdOf(const Json &map)
{
    return map_read::requireText(map, "employeeId");
}

Json employeeMap(const QString &employeeId)
{
    return Json{{"employeeId", toStd(employeeId)}};
}

} // namespace rpc_request_detail

Json messageReceiveInfoToMap(const MessageReceiveInfo &info)
{
    return Json{{"messageId", toStd(info.messageId)}, {"updateTime", toStd(info.updateTime.toIso8601())}};
}

MessageReceiveInfo messageReceiveInfoFromMap(const Json &map)
{
    MessageReceiveInfo info;
    info.messageId = map_read::requireText(map, "messageId");
    const QString time = map_read::requireText(map, "updateTime");
    const auto parsed = base::DateTime::parse(time);
    if (!parsed)
        throw FormatError(QStringLiteral("updateTime is not ISO 8601: ") + time);
    info.updateTime = *parsed;
    return info;
}

// Each request's map form from one list of its fields.
#define TAVRIO_RPC_WRITE_ONLY_RECORD(Record, ...)                                                                      \
    namespace Record##Fields                                                                                           \
    {                                                                                                                  \
        using R = Record;                                                                                              \
        constexpr auto table = base::fields::table<R>(__VA_ARGS__);                                                    \
    }                                                                                                                  \
    Json Record::toMap() const                                                                                         \
    {                                                                                                                  \
        return Record##Fields::table.write(*this);                                                                     \
    }

#define TAVRIO_RPC_RECORD(Record, ...)                                                                                 \
    TAVRIO_RPC_WRITE_ONLY_RECORD(Record, __VA_ARGS__)                                                                  \
    Record Record::fromMap(const Json &map)                                                                            \
    {                                                                                                                  \
        return Record##Fields::table.read(map);                                                                        \
    }

TAVRIO_RPC_RECORD(PingRequest, omitText("employeeId", &R::employeeId))
TAVRIO_RPC_RECORD(SendMessageRequest, employee<R>, object("messageData", &R::messageData))
TAVRIO_RPC_RECORD(RevokeMessageRequest, employee<R>, requiredText("messageId", &R::messageId))
TAVRIO_RPC_RECORD(GetMessagesAfterSeqRequest, employee<R>, integer("lastSeq", &R::lastSeq), integer("limit", &R::limit))
TAVRIO_RPC_RECORD(GetSessionMessagesByUserCountRequest, employee<R>, integer("userMessageLimit", &R::userMessageLimit))
TAVRIO_RPC_RECORD(GetSessionMessagesPagedRequest, employee<R>, integer("pageSize", &R::pageSize),
                  integer("offset", &R::offset))
TAVRIO_RPC_RECORD(GetUnreceivedMessagesRequest, employee<R>, requiredText("receiverDeviceId", &R::receiverDeviceId),
                  integer("offset", &R::offset), integer("limit", &R::limit))
TAVRIO_RPC_RECORD(MarkMessagesAsReceivedRequest, employee<R>, requiredText("receiverDeviceId", &R::receiverDeviceId),
                  receipts("messageReceiveList", &R::messageReceiveList))
TAVRIO_RPC_RECORD(MarkMessagesAsReadRequest, employee<R>, requiredText("readerDeviceId", &R::readerDeviceId),
                  optionalIdList("messageIds", &R::messageIds))
TAVRIO_RPC_RECORD(MarkAllMessagesAsReadRequest, employee<R>, requiredText("readerDeviceId", &R::readerDeviceId),
                  omitText("fromDeviceId", &R::fromDeviceId))
TAVRIO_RPC_RECORD(MarkMessagesAsReadBySeqRequest, employee<R>, requiredText("readerDeviceId", &R::readerDeviceId),
                  requiredInteger("readSeq", &R::readSeq))
TAVRIO_RPC_RECORD(GetMessagesReadStatusRequest, employee<R>, requiredText("deviceId", &R::deviceId))
TAVRIO_RPC_RECORD(SetContextRequest, employee<R>, object("contextData", &R::contextData))
TAVRIO_RPC_RECORD(SetProviderRequest, employee<R>, object("providerConfig", &R::providerConfig))
TAVRIO_RPC_RECORD(SetSkillsRequest, employee<R>, objectList("skills", &R::skills))
TAVRIO_RPC_RECORD(SetMcpConfigsRequest, employee<R>, objectList("mcpConfigs", &R::mcpConfigs))
TAVRIO_RPC_RECORD(SetProjectRequest, employee<R>, optionalObject("projectData", &R::projectData))
TAVRIO_RPC_RECORD(GetCompletedTopicsRequest, employee<R>, integer("limit", &R::limit))
TAVRIO_RPC_RECORD(UpdateTopicContentRequest, employee<R>, requiredText("topicId", &R::topicId),
                  omitText("title", &R::title), omitText("description", &R::description))
TAVRIO_RPC_RECORD(DeleteTopicRequest, employee<R>, requiredText("topicId", &R::topicId))
TAVRIO_RPC_RECORD(UpdateTopicStatusRequest, employee<R>, requiredText("topicId", &R::topicId),
                  requiredText("status", &R::status))
TAVRIO_RPC_RECORD(ReorderTopicsRequest, employee<R>, idList("topicIds", &R::topicIds))
TAVRIO_RPC_RECORD(GetTaskItemsByTopicRequest, employee<R>, requiredText("topicId", &R::topicId))
TAVRIO_RPC_RECORD(UpdateTaskItemStatusRequest, employee<R>, requiredText("taskId", &R::taskId),
                  requiredText("status", &R::status))
TAVRIO_RPC_RECORD(UpdateTaskItemContentRequest, employee<R>, requiredText("taskId", &R::taskId),
                  omitText("title", &R::title), omitText("content", &R::content))
TAVRIO_RPC_RECORD(AddTaskItemRequest, employee<R>, requiredText("topicId", &R::topicId),
                  requiredText("title", &R::title), text("content", &R::content))
TAVRIO_RPC_RECORD(DeleteTaskItemRequest, employee<R>, requiredText("taskId", &R::taskId))
TAVRIO_RPC_RECORD(ReorderTaskItemsRequest, employee<R>, idList("taskItemIds", &R::taskItemIds))
TAVRIO_RPC_RECORD(GetCompletedSpecsRequest, employee<R>, integer("limit", &R::limit))
TAVRIO_RPC_RECORD(UpdateSpecStatusRequest, employee<R>, requiredText("specId", &R::specId),
                  requiredText("status", &R::status))
TAVRIO_RPC_RECORD(UpdateSpecContentRequest, employee<R>, requiredText("specId", &R::specId),
                  requiredText("content", &R::content))
TAVRIO_RPC_RECORD(DeleteSpecRequest, employee<R>, requiredText("specId", &R::specId))
TAVRIO_RPC_RECORD(ReorderSpecsRequest, employee<R>, idList("specIds", &R::specIds))
TAVRIO_RPC_RECORD(GetFileOperationsRequest, employee<R>, integer("limit", &R::limit), integer("offset", &R::offset))
TAVRIO_RPC_RECORD(GetFileOperationsByMessageRequest, employee<R>, requiredText("messageId", &R::messageId))
TAVRIO_RPC_RECORD(RespondPermissionRequest, employee<R>, requiredText("requestId", &R::requestId),
                  requiredText("decision", &R::decision), omitText("scope", &R::scope),
                  omitText("customPattern", &R::customPattern))
TAVRIO_RPC_RECORD(RespondConfirmRequest, employee<R>, requiredText("requestId", &R::requestId),
                  requiredText("selectedOption", &R::selectedOption))
TAVRIO_RPC_RECORD(ReadFileRequest, requiredText("path", &R::path), omitInteger("offset", &R::offset),
                  omitInteger("limit", &R::limit), omitInteger("maxBytes", &R::maxBytes))
TAVRIO_RPC_RECORD(WriteFileRequest, requiredText("path", &R::path), requiredText("contentBase64", &R::contentBase64),
                  boolean("append", &R::append))
TAVRIO_RPC_RECORD(DownloadFileRequest, requiredText("path", &R::path))
TAVRIO_RPC_RECORD(UploadFileRequest, requiredText("path", &R::path), boolean("overwrite", &R::overwrite))
TAVRIO_RPC_WRITE_ONLY_RECORD(CheckPathExistsRequest, employee<R>, requiredText("path", &R::path))
TAVRIO_RPC_WRITE_ONLY_RECORD(ListDirectoryRequest, employee<R>, requiredText("path", &R::path))
TAVRIO_RPC_WRITE_ONLY_RECORD(CreateDirectoryRequest, employee<R>, requiredText("path", &R::path))

#undef TAVRIO_RPC_RECORD
#undef TAVRIO_RPC_WRITE_ONLY_RECORD

} // namespace agent
