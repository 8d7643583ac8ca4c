#include "app/service/ai/note_functions.h"

#include "app/service/ai/chat_functions.h"
#include "app/service/note/note_service_impl.h"

#include <stdexcept>

namespace tavrio {

namespace {

base::Json stringProperty(const char *description)
{
    return base::Json{{"type", "string"}, {"description", description}};
}

// Arguments are read with their schema's type; another type is the caller's error.
QString textArgument(const base::Json &args, const char *key, const QString &fallback, bool required = false)
{
    if (!args.contains(key) || args[key].is_null()) {
        if (required)
            throw std::invalid_argument(std::string("缺少参数 ") + key);
        return fallback;
    }
    if (!args[key].is_string())
        throw std::invalid_argument(std::string("参数 ") + key + " 不是文本");
    return base::fromStd(args[key].get<std::string>());
}

QCoro::Task<FunctionResult> searchNotes(base::Json args, ToolCallContext context)
{
    const QString keyword = textArgument(args, "keyword", QString());
    QStringList tags;
    if (args.contains("tags") && !args["tags"].is_null()) {
        if (!args["tags"].is_array())
            throw std::invalid_argument("参数 tags 不是列表");
        for (const auto &tag : args["tags"]) {
            if (!tag.is_string())
                throw std::invalid_argument("参数 tags 不是文本列表");
            tags.append(base::fromStd(tag.get<std::string>()));
        }
    }
    qint64 limit = 10;
    if (args.contains("limit") && !args["limit"].is_null()) {
        if (!args["limit"].is_number())
            throw std::invalid_argument("参数 limit 不是数字");
        limit = qint64(args["limit"].get<double>());
        if (limit < 0)
            throw std::invalid_argument("参数 limit 不能为负数");
    }
    const QList<cloud_client::ZoltNote> notes =
        co_await NoteServiceImpl::getInstance(context.spaceId).queryNoteList(keyword, tags, QString(), std::nullopt);
    base::Json rows = base::Json::array();
    for (const auto &note : notes.mid(0, int(qMin<qint64>(limit, notes.size())))) {
        rows.push_back({{"noteId", base::toStd(note.uuid.toString())},
                        {"title", note.title ? base::Json(base::toStd(*note.title)) : base::Json()},
                        {"preview", base::toStd(note.noteContent.value_or(QString()).left(100))}});
    }
    const auto count = rows.size();
    co_return FunctionResult::success(QStringLiteral("search_notes"),
                                      base::Json{{"count", count}, {"notes", std::move(rows)}});
}

QCoro::Task<FunctionResult> deleteNote(base::Json args, ToolCallContext context)
{
    const QString id = textArgument(args, "noteId", QString(), true);
    co_await NoteServiceImpl::getInstance(context.spaceId).deleteNote({id});
    co_return FunctionResult::success(QStringLiteral("delete_note"), base::Json{{"noteId", base::toStd(id)}});
}

} // namespace

void NoteFunctions::registerTools()
{
    ChatFunctions::registerTool(
        {ToolSet::note,
         {QStringLiteral("search_notes"), QStringLiteral("搜索笔记"),
          base::Json{{"type", "object"},
                     {"properties",
                      {{"keyword", stringProperty("搜索关键词")},
                       {"tags", {{"type", "array"}, {"items", {{"type", "string"}}}, {"description", "按标签筛选"}}},
                       {"limit", {{"type", "number"}, {"description", "返回结果数量限制"}}}}}}},
         PermissionType::noteRead, searchNotes});
    ChatFunctions::registerTool(
        {ToolSet::note,
         {QStringLiteral("delete_note"), QStringLiteral("删除笔记"),
          base::Json{{"type", "object"},
                     {"properties", {{"noteId", stringProperty("要删除的笔记ID")}}},
                     {"required", {"noteId"}}}},
         PermissionType::noteDelete, deleteNote});
}

} // namespace tavrio
