#include "app/service/ai/stream_records.h"

#include "app/service/ai/chat_message.h"
#include "base/clock.h"

#include <QRandomGenerator>

namespace tavrio {

QString plainMapText(const base::Json &v)
{
    if (v.is_null())
        return QStringLiteral("null");
    if (v.is_string())
        return base::fromStd(v.get<std::string>());
    if (v.is_object()) {
        QStringList parts;
        for (auto it = v.begin(); it != v.end(); ++it)
            parts.append(base::fromStd(it.key()) + QStringLiteral(": ") + plainMapText(it.value()));
        return u'{' + parts.join(QStringLiteral(", ")) + u'}';
    }
    if (v.is_array()) {
        QStringList parts;
        for (const base::Json &item : v)
            parts.append(plainMapText(item));
        return u'[' + parts.join(QStringLiteral(", ")) + u']';
    }
    return base::fromStd(v.dump());
}

QString FunctionCall::toString() const
{
    return QStringLiteral("FunctionCall(name: ") + name + QStringLiteral(", arguments: ") + arguments
           + QStringLiteral(", result: ") + (result ? plainMapText(*result) : QStringLiteral("null"))
           + QStringLiteral(", isError: ") + (isError ? QStringLiteral("true") : QStringLiteral("false")) + u')';
}

base::Json FunctionCallDefinition::toJson() const
{
    return base::Json{{"name", base::toStd(name)}, {"description", base::toStd(description)}, {"parameters", parameters}};
}

namespace {

const QStringList kTypeNames{"createNote", "updateNote", "deleteNote", "searchNotes", "openNote", "createTask",
                             "updateTask", "deleteTask", "openTask", "createDocument", "openDocument", "navigateTo",
                             "getCurrentNote", "getCurrentDocument", "getCurrentTask", "getContextSummary", "search"};
const QStringList kToolNames{"create_note", "update_note", "delete_note", "search_notes", "open_note", "create_task",
                             "update_task", "delete_task", "open_task", "create_document", "open_document",
                             "navigate_to", "get_current_note_info", "get_current_document_info",
                             "get_current_task_info", "get_context_summary"};
const QStringList kStatusNames{"pending", "success", "failed"};

QDateTime now() { return base::Clock::current().nowLocal(); }

} // namespace

AIActionType aiActionTypeForTool(const QString &toolName)
{
    const int index = kToolNames.indexOf(toolName);
    return index < 0 ? AIActionType::search : static_cast<AIActionType>(index);
}

QString aiActionTypeName(AIActionType type) { return kTypeNames.at(int(type)); }
QString aiActionStatusName(AIActionStatus status) { return kStatusNames.at(int(status)); }

AIAction AIAction::create(AIActionType type, base::Json parameters)
{
    AIAction a;
    a.id = QStringLiteral("action_") + QString::number(base::Clock::current().nowMs()) + u'_'
           + QString::number(QRandomGenerator::global()->bounded(1, 1 << 30));
    a.type = type;
    a.parameters = std::move(parameters);
    a.createdAt = now();
    return a;
}

void AIAction::markSuccess(std::optional<base::Json> result_)
{
    status = AIActionStatus::success;
    result = std::move(result_);
    completedAt = now();
}

void AIAction::markFailed(QString error_, std::optional<base::Json> result_)
{
    status = AIActionStatus::failed;
    error = std::move(error_);
    result = std::move(result_);
    completedAt = now();
}

QString AIAction::resultText() const
{
    if (status == AIActionStatus::failed)
        return error.value_or(QString());
    return result ? plainMapText(*result) : QStringLiteral("Success");
}

base::Json AIAction::toJson() const
{
    return base::Json{{"id", base::toStd(id)},
                      {"type", base::toStd(aiActionTypeName(type))},
                      {"parameters", parameters},
                      {"status", base::toStd(aiActionStatusName(status))},
                      {"result", result ? base::Json(base::toStd(plainMapText(*result))) : base::Json()},
                      {"error", error ? base::Json(base::toStd(*error)) : base::Json()},
                      {"createdAt", base::toStd(chatTimeText(createdAt))},
                      {"completedAt", completedAt ? base::Json(base::toStd(chatTimeText(*completedAt))) : base::Json()}};
}

QString AIAction::toString() const
{
    return QStringLiteral("AIAction(type: AIActionType.") + aiActionTypeName(type)
           + QStringLiteral(", status: AIActionStatus.") + aiActionStatusName(status)
           + QStringLiteral(", parameters: ") + plainMapText(parameters) + u')';
}

} // namespace tavrio
