#include "app/service/employee_chat/chat_controller_base.h"

#include "app/service/employee_chat/message_grouper.h"

#include "base/clock.h"

#include <QHash>

#include <algorithm>

namespace tavrio {

namespace {

using base::Json;

size_t textHash(const std::optional<QString> &text) { return text ? qHash(*text) : 0; }

// Null is pinned to 0, the same value that metadataHash gives for absent metadata, so the two
// count as equal in the signature.
size_t jsonHash(const Json &value)
{
    if (value.is_null())
        return 0;
    // Walks the value in place: writing it out as text cost most of a regroup.
    return std::hash<Json>()(value);
}

size_t metadataHash(const std::optional<Json> &metadata)
{
    if (!metadata || !metadata->is_object())
        return metadata ? jsonHash(*metadata) : 0;
    // Independent of key order: the same entries always give the same hash.
    size_t combined = 0;
    // Key and value are mixed into one hash before the sum. Summed apart, {"a":1,"b":2} and
    // {"a":2,"b":1} would give the same total. The sum may wrap around, which unsigned arithmetic
    // allows.
    for (auto it = metadata->begin(); it != metadata->end(); ++it)
        combined += qHashMulti(0, QString::fromStdString(it.key()), jsonHash(it.value()));
    return combined;
}

// A call without arguments reads as an empty object. Callers still have to test for an object,
// since text such as [1] is valid JSON too.
std::optional<Json> argumentsOf(const ChatMessage &m)
{
    return base::tryParseJson(m.functionArguments.value_or(QStringLiteral("{}")));
}

// Prefers the string toolCallId in the metadata and falls back to the message's own id. The result
// is the key by which the card passes recognise a call.
QString callIdOr(const ChatMessage &m)
{
    if (m.metadata)
        if (auto id = base::stringMember(*m.metadata, "toolCallId"))
            return *id;
    return m.id;
}

bool shown(const QList<Json> &list, const char *key, const Json &id)
{
    // contains() has to come first: operator[] on a const Json object requires the key to exist.
    return std::any_of(list.begin(), list.end(), [&](const Json &item) { return item.contains(key) && item[key] == id; });
}

ChatMessage summaryMessage(const QString &prefix, ChatMessageType type, const QString &content, const QList<Json> &items,
                           qint64 nowMs)
{
    ChatMessage m(prefix + QString::number(nowMs), ChatMessageRole::assistant, type, content,
                  QDateTime::fromMSecsSinceEpoch(nowMs));
    Json list = Json::array();
    for (const Json &item : items)
        list.push_back(item);
    // The nested braces build an object with the single member items, not an array of two values.
    m.metadata = Json{{"items", list}};
    return m;
}

} // namespace

// Writes to every message, so the list detaches from any copy that shares its data. The position
// is stored before the sort and is part of the metadata, so it also counts in the signature.
void ChatControllerBase::_sortMessagesForGrouping()
{
    for (int i = 0; i < messages.size(); ++i) {
        ChatMessage &m = messages[i];
        if (!m.metadata || !m.metadata->is_object())
            m.metadata = Json::object();
        (*m.metadata)["_sortIndex"] = i;
    }
    // Stable: equal times keep the order they had.
    std::stable_sort(messages.begin(), messages.end(),
                     [](const ChatMessage &a, const ChatMessage &b) { return a.createdAt < b.createdAt; });
}

// The layout is the count, a colon, then one part per message ending in a semicolon; an empty list
// gives an empty string. _prependOlderPage joins two signatures by cutting at the first colon, so
// the layout must not change here alone. It also runs on worker threads and may therefore read
// nothing but its argument.
QString ChatControllerBase::_computeChatMessagesSignature(const QList<ChatMessage> &list)
{
    if (list.isEmpty())
        return QString();
    QString out = QString::number(list.size()) + u':';
    out.reserve(list.size() * 120);
    for (const ChatMessage &m : list) {
        // The streaming text, status and retry counts are included so that progress within a
        // message regroups even when its id and content stay the same.
        out += m.id % u':' % chatMessageRoleName(m.role) % u':' % chatMessageTypeName(m.type) % u':'
            % QString::number(m.createdAt.toMSecsSinceEpoch() * 1000) % u":c=" % QString::number(qHash(m.content))
            % u":fn=" % QString::number(textHash(m.functionName)) % u":fa=" % QString::number(textHash(m.functionArguments))
            % u":fr=" % QString::number(textHash(m.functionResult)) % u":s=" % (m.isStreaming ? u"true" : u"false")
            % u':' % QString::number(qHash(m.streamingContent)) % u":ps="
            % messageProcessingStatusName(m.processingStatus) % u':' % QString::number(textHash(m.processingError))
            % u":r=" % QString::number(m.retryCount) % u'/' % QString::number(m.maxRetryCount) % u":m="
            % QString::number(metadataHash(m.metadata)) % u';';
    }
    return out;
}

bool ChatControllerBase::_regroupMessagesIfNeeded(bool force)
{
    QString signature = _computeChatMessagesSignature(messages);
    if (!force && _lastMessagesSignature && signature == *_lastMessagesSignature)
        return false;
    groupedMessages = MessageGrouper::group(messages);
    // Stored only after the grouping has succeeded: if group() throws, the old signature stays and
    // the next call tries again.
    _lastMessagesSignature = std::move(signature);
    return true;
}

void ChatControllerBase::_detectAndInsertGroupCreatedCards()
{
    QList<Json> fresh;
    for (const ChatMessage &m : std::as_const(messages)) {
        if (m.type != ChatMessageType::functionCall || m.functionName != QStringLiteral("create_doc_group"))
            continue;
        const auto args = argumentsOf(m);
        if (!args || !args->is_object())
            continue;
        const Json item{{"groupId", base::toStd(callIdOr(m))},
                        {"title", base::toStd(base::stringMember(*args, "title").value_or(QStringLiteral("未命名分组")))},
                        {"repositoryId", base::toStd(base::stringMember(*args, "repositoryId").value_or(QString()))}};
        // The first test covers cards from earlier passes, the second a call id that occurs twice
        // among the messages of this pass.
        if (!shown(_shownGroupCreatedItems, "groupId", item["groupId"]) && !shown(fresh, "groupId", item["groupId"]))
            fresh << item;
    }
    if (fresh.isEmpty())
        return;
    _shownGroupCreatedItems << fresh;
    groupedMessages.groups.append(MessageGroup::assistant(
        summaryMessage(QStringLiteral("summary_group_"), ChatMessageType::groupCreated,
                       QStringLiteral("创建了 %1 个文档分组").arg(fresh.size()), fresh, base::Clock::current().nowMs())));
}

void ChatControllerBase::_detectAndInsertSpecAndTodoCards()
{
    const qint64 now = base::Clock::current().nowMs();
    QList<Json> specs, todos;
    // A missing or null field is simply absent and leaves room for a default. A field of another
    // type, such as a title of 5, sets bad, and the whole call then gets no card.
    const auto text = [](const Json &args, const char *key, bool &bad) -> std::optional<QString> {
        if (!args.contains(key) || args[key].is_null())
            return std::nullopt;
        if (!args[key].is_string()) {
            bad = true;
            return std::nullopt;
        }
        return base::fromStd(args[key].get<std::string>());
    };
    for (const ChatMessage &m : std::as_const(messages)) {
        if (m.type != ChatMessageType::functionCall)
            continue;
        const bool spec = m.functionName == QStringLiteral("spec_manage");
        const bool todo = m.functionName == QStringLiteral("todo_manage");
        if (!spec && !todo)
            continue;
        const auto args = argumentsOf(m);
        if (!args || !args->is_object())
            continue;
        bool bad = false;
        const QString action = text(*args, "action", bad).value_or(QString());
        const QString title = text(*args, "title", bad).value_or(QString());
        const QString status = text(*args, "status", bad).value_or(QStringLiteral("pending"));
        if (spec) {
            const QString priority = text(*args, "priority", bad).value_or(QStringLiteral("medium"));
            if (bad || action != u"add" || title.isEmpty())
                continue;
            const Json item{{"id", base::toStd(QStringLiteral("spec_") + callIdOr(m))},
                            {"title", base::toStd(title)},
                            {"status", base::toStd(status)},
                            {"priority", base::toStd(priority)}};
            if (!shown(_shownSpecItems, "id", item["id"]) && !shown(specs, "id", item["id"]))
                specs << item;
        } else {
            const std::optional<QString> description = text(*args, "content", bad);
            if (bad || (action != u"add" && action != u"add_task") || title.isEmpty())
                continue;
            const Json item{{"id", base::toStd(QStringLiteral("todo_") + action + u'_' + callIdOr(m))},
                            {"title", base::toStd(title)},
                            {"status", base::toStd(status)},
                            {"description", description ? Json(base::toStd(*description)) : Json()}};
            if (!shown(_shownTodoItems, "id", item["id"]) && !shown(todos, "id", item["id"]))
                todos << item;
        }
    }
    if (!specs.isEmpty()) {
        _shownSpecItems << specs;
        groupedMessages.groups.append(MessageGroup::assistant(
            summaryMessage(QStringLiteral("summary_spec_"), ChatMessageType::specSummary,
                           QStringLiteral("创建了 %1 个规格说明").arg(specs.size()), specs, now)));
    }
    if (!todos.isEmpty()) {
        _shownTodoItems << todos;
        groupedMessages.groups.append(MessageGroup::assistant(
            summaryMessage(QStringLiteral("summary_todo_"), ChatMessageType::todoSummary,
                           QStringLiteral("创建了 %1 个待办任务").arg(todos.size()), todos, now)));
    }
}

} // namespace tavrio
