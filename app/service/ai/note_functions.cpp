/*
 * Lets the chat model work on the user's notes: create, search, delete, read the open one, and
 * replace or extend one. registerTools pairs each coroutine with its JSON schema and a permission
 * rule. A handler checks its JSON arguments, works on the note service of context.spaceId and
 * answers with a FunctionResult. Markdown from the model becomes stored element JSON on the way
 * in, and stored content becomes Markdown on the way out. searchNotes and deleteNote let
 * exceptions reach their caller, while createNote and updateNote turn those raised inside their
 * try blocks into failure results.
 */
#include "app/service/ai/note_functions.h"

#include "app/service/ai/chat_functions.h"
#include "app/service/ai/context_service.h"
#include "app/service/ai/function_args.h"
#include "app/service/ai/markdown_converter.h"
#include "app/service/ai/markdown_write_target.h"
#include "app/service/ai/tool_navigation.h"
#include "app/service/edit/edit_service_impl.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/note/stored_elements.h"
#include "app/utils/space_util.h"
#include "base/clock.h"
#include "base/console.h"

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
    // A key sent as null counts as missing, so both cases give the fallback, or an exception when
    // the argument is required.
    if (!args.contains(key) || args[key].is_null()) {
        if (required)
            throw std::invalid_argument(std::string("缺少参数 ") + key);
        return fallback;
    }
    if (!args[key].is_string())
        throw std::invalid_argument(std::string("参数 ") + key + " 不是文本");
    return base::fromStd(args[key].get<std::string>());
}

// Runs one query by keyword and tags, then cuts the answer to the limit here, because the limit is
// not handed to the query. Arguments of the wrong type throw before the service is touched.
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
        // JSON numbers may arrive as 5 or 5.0, so the value is read as a double and cut towards
        // zero: 2.7 gives 2. Zero is allowed and yields an empty list.
        limit = qint64(args["limit"].get<double>());
        if (limit < 0)
            throw std::invalid_argument("参数 limit 不能为负数");
    }
    const QList<cloud_client::ZoltNote> notes =
        co_await NoteServiceImpl::getInstance(context.spaceId).queryNoteList(keyword, tags, QString(), std::nullopt);
    base::Json rows = base::Json::array();
    // The smaller value is picked in 64 bits before narrowing to int. With three notes and a limit
    // of 5000000000 the result is 3, where narrowing first would have mangled the limit.
    for (const auto &note : notes.mid(0, int(qMin<qint64>(limit, notes.size())))) {
        rows.push_back({{"noteId", base::toStd(note.uuid.toString())},
                        {"title", note.title ? base::Json(base::toStd(*note.title)) : base::Json()},
                        {"preview", base::toStd(note.noteContent.value_or(QString()).left(100))}});
    }
    // Must be read before rows is moved into the result below, since a moved-from array no longer
    // tells its size.
    const auto count = rows.size();
    co_return FunctionResult::success(QStringLiteral("search_notes"),
                                      base::Json{{"count", count}, {"notes", std::move(rows)}});
}

// Success means that the service returned without throwing. The id in the answer is the one the
// caller sent, not one read back from a stored note.
QCoro::Task<FunctionResult> deleteNote(base::Json args, ToolCallContext context)
{
    const QString id = textArgument(args, "noteId", QString(), true);
    co_await NoteServiceImpl::getInstance(context.spaceId).deleteNote({id});
    co_return FunctionResult::success(QStringLiteral("delete_note"), base::Json{{"noteId", base::toStd(id)}});
}


using Note = cloud_client::ZoltNote;

// Keeps absent and empty apart for the model: no value gives JSON null, an empty string stays "".
base::Json textOrNull(const std::optional<QString> &value)
{
    return value ? base::Json(base::toStd(*value)) : base::Json();
}

// What the note's Markdown named that was left out, told to the model with the result.
base::Json withLeftOut(base::Json data, const QStringList &leftOut)
{
    // The key is added only when something was dropped, so a result without leftOut means that the
    // whole Markdown was taken over.
    if (!leftOut.isEmpty()) {
        base::Json list = base::Json::array();
        for (const QString &item : leftOut)
            list.push_back(base::toStd(item));
        data["leftOut"] = std::move(list);
    }
    return data;
}

// Undoes the comma join that createNote uses for storage: "work,home" becomes ["work","home"]. An
// absent value gives an empty array, not null.
base::Json splitTags(const std::optional<QString> &tags)
{
    base::Json list = base::Json::array();
    if (tags)
        for (const QString &tag : tags->split(QLatin1Char(',')))
            list.push_back(base::toStd(tag));
    return list;
}

// Goes through the current base::Clock, so note stamps follow whichever clock is installed rather
// than reading the system time directly.
base::DateTime now() { return base::DateTime::fromMs(base::Clock::current().nowMs()); }

// Matches "rich" anywhere in the type and in any case, so "Rich" counts as well as the "rich" that
// createNote writes. A note without a type is not rich.
bool isRich(const Note &note)
{
    return note.noteType && note.noteType->contains(QLatin1String("rich"), Qt::CaseInsensitive);
}

// Stored element JSON as Markdown; nothing for empty content.
base::Json markdownOf(const std::optional<QString> &stored)
{
    if (!stored || stored->isEmpty())
        return nullptr;
    return base::toStd(MarkdownConverter::instance().toMarkdown(*stored).trimmed());
}

// Shared end of the catch blocks: the same text goes to the console and into the failure result.
// The exception text is decoded as UTF-8 because the messages thrown here are Chinese literals.
FunctionResult caught(const char *name, const QString &prefix, const std::exception &e)
{
    base::printLine(prefix + QString::fromUtf8(e.what()));
    return FunctionResult::failure(QString::fromLatin1(name), prefix + QString::fromUtf8(e.what()));
}

// Converts the Markdown, fills a new note, stores it and then moves the window to it. The schema
// asks for a title, but a call without one still works and gets a default title.
QCoro::Task<FunctionResult> createNote(base::Json args, ToolCallContext context)
{
    // The service is looked up anew at each use, so no reference to it is kept from one co_await
    // to the next. Capturing context by reference is fine, as the parameter lives in the coroutine
    // frame.
    const auto service = [&]() -> NoteServiceImpl & { return NoteServiceImpl::getInstance(context.spaceId); };
    try {
        const QString content = textArg(args, "content").value_or(QString());
        if (content.isEmpty())
            co_return FunctionResult::failure(QStringLiteral("create_note"), QStringLiteral("content 参数不能为空"));
        const auto title = textArg(args, "title");
        const auto tags = listArg(args, "tags");
        const auto converter = [&]() -> MarkdownConverter & { return MarkdownConverter::instance(); };
        const MarkdownImport imported = co_await converter().importMarkdown(context.spaceId, content);
        // Borrowed rather than moved, because the elements are needed twice: for the stored JSON
        // and again for the preview texts.
        const base::Json &elements = imported.elements;
        Note note;
        note.title = title.value_or(QStringLiteral("无标题"));
        note.noteType = QStringLiteral("rich");
        note.noteContent = co_await converter().toStoredJson(elements);
        // One content is held in three forms: element JSON for the editor, the Markdown as
        // received for text, and up to six preview texts on lines of their own.
        note.textContent = content;
        note.previewContent = converter().previewTexts(elements, 6).join(QLatin1Char('\n'));
        if (tags)
            note.tags = tags->join(QLatin1Char(','));
        // Taken once so that a new note has equal create and update times; two readings of the
        // clock could differ.
        const auto stamp = now();
        note.createTime = stamp;
        note.updateTime = stamp;
        const auto stored = co_await service().createNote(note);
        // An empty answer means that nothing was stored. The id used from here on comes from the
        // returned note, since none was set on the one sent.
        if (!stored)
            co_return FunctionResult::failure(QStringLiteral("create_note"), QStringLiteral("创建笔记失败"));
        NavigationHelper::navigateToNoteDetail(ToolNavigation::currentContext(), stored->uuid.toString());
        co_return FunctionResult::success(QStringLiteral("create_note"),
                                          withLeftOut({{"noteId", base::toStd(stored->uuid.toString())},
                                                       {"title", textOrNull(stored->title)}},
                                                      imported.leftOut));
    } catch (const std::exception &e) {
        co_return caught("create_note", QStringLiteral("创建笔记失败: "), e);
    }
}

// Reads the whole note, changes its content and update time, and writes the whole note back, so
// title, tags and other fields keep the values just read. Both required arguments are checked
// before the service is asked for anything.
QCoro::Task<FunctionResult> updateNote(base::Json args, ToolCallContext context)
{
    const auto noteId = textArg(args, "noteId");
    if (!noteId)
        co_return FunctionResult::failure(QStringLiteral("update_note"), QStringLiteral("笔记ID不存在"));
    const auto content = textArg(args, "content");
    if (!content || content->isEmpty())
        co_return FunctionResult::failure(QStringLiteral("update_note"), QStringLiteral("content 参数不能为空"));
    const bool append = boolArg(args, "append").value_or(false);
    try {
        const auto service = [&]() -> NoteServiceImpl & { return NoteServiceImpl::getInstance(context.spaceId); };
        auto note = co_await service().queryNoteByUuid(*noteId);
        if (!note)
            co_return FunctionResult::failure(QStringLiteral("update_note"), QStringLiteral("笔记不存在"));
        // Element JSON is not the stored form of a mind map: writing it would lose the map.
        if (const auto refusal = MarkdownWriteTarget::noteRefusal(note->noteType))
            co_return FunctionResult::failure(QStringLiteral("update_note"), *refusal);
        const auto converter = [&]() -> MarkdownConverter & { return MarkdownConverter::instance(); };
        MarkdownImport imported = co_await converter().importMarkdown(context.spaceId, *content);
        // The elements are given away here since nothing needs them later; imported.leftOut is a
        // separate member and is still read for the result.
        const QString stored = co_await converter().toStoredJson(std::move(imported.elements));
        // Only the new blocks are converted; the stored ones stay as they are.
        if (!append || !note->noteContent)
            note->noteContent = stored;
        else if (!appendStoredElements(*note->noteContent, stored))
            throw std::runtime_error("笔记内容不是元素列表");
        note->updateTime = now();
        co_await service().updateNote(*note);
        // Open editors of the note reload it; nobody waits for them.
        EditServiceImpl::getInstance(SpaceUtil::getCurrentSpaceId())
            .notifyNoteUpdated(*noteId, base::Json{{"refresh", true}});
        co_return FunctionResult::success(QStringLiteral("update_note"),
                                          withLeftOut({{"noteId", base::toStd(note->uuid.toString())},
                                                       {"title", textOrNull(note->title)},
                                                       {"appended", append}},
                                                      imported.leftOut));
    } catch (const std::exception &e) {
        co_return caught("update_note", QStringLiteral("更新笔记失败: "), e);
    }
}

// Looks in two places, in this order: the noteId of the page now shown, then the note tied to the
// chat session. It takes no arguments from the model.
QCoro::Task<FunctionResult> currentNote(base::Json, ToolCallContext context)
{
    const auto service = [&]() -> NoteServiceImpl & { return NoteServiceImpl::getInstance(context.spaceId); };
    const auto &page = GlobalRouteHistoryService::instance().current();
    // The id is copied out of the route before the first co_await, so a page change during the
    // query cannot alter or invalidate it.
    const QVariant param = page && page->params ? page->params->value(QStringLiteral("noteId")) : QVariant();
    if (param.isValid() && !param.isNull()) {
        // An id that matches no note is not an error here; control falls through to the session's
        // note.
        if (const auto note = co_await service().queryNoteByUuid(param.toString())) {
            // Only rich notes hold element JSON that can become Markdown. Content of another type
            // is handed over as stored, and noteType tells the model which form it got.
            co_return FunctionResult::success(
                QStringLiteral("current_note"),
                {{"noteId", base::toStd(note->uuid.toString())},
                 {"noteType", textOrNull(note->noteType)},
                 {"title", textOrNull(note->title)},
                 {"content", isRich(*note) ? markdownOf(note->noteContent) : textOrNull(note->noteContent)},
                 {"tags", splitTags(note->tags)}});
        }
    }
    // Reached when the page gave no note. A session tied to something other than a note ends at
    // the general failure below, while a note context with a missing id or note gets its own
    // message.
    if (context.sessionId) {
        const auto chat = ContextService::instance().getContextForSession(context.sessionId);
        if (chat && chat->type == ChatContextType::note) {
            if (!chat->entityId)
                co_return FunctionResult::failure(QStringLiteral("current_note"), QStringLiteral("笔记ID不存在"));
            try {
                const auto note = co_await service().queryNoteByUuid(*chat->entityId);
                if (!note)
                    co_return FunctionResult::failure(QStringLiteral("current_note"), QStringLiteral("笔记不存在"));
                co_return FunctionResult::success(QStringLiteral("current_note"),
                                                  {{"noteId", base::toStd(note->uuid.toString())},
                                                   {"title", textOrNull(note->title)},
                                                   {"content", markdownOf(note->noteContent)},
                                                   {"tags", splitTags(note->tags)}});
            } catch (const std::exception &e) {
                co_return caught("current_note", QStringLiteral("获取笔记失败: "), e);
            }
        }
    }
    co_return FunctionResult::failure(QStringLiteral("current_note"), QStringLiteral("当前没有打开的笔记"));
}

} // namespace

// Each name here must equal the one its handler puts into its results, and the schema's property
// names must equal the keys the handler reads.
void NoteFunctions::registerTools()
{
    ChatFunctions::registerTool({ToolSet::note,
                                 {QStringLiteral("create_note"), QStringLiteral("创建新笔记"),
                                  functionSchema({{"title", property("string", "笔记标题")},
                                                  {"content", property("string", "笔记内容(markdown格式)")},
                                                  {"tags", {{"type", "array"},
                                                            {"items", {{"type", "string"}}},
                                                            {"description", "笔记标签列表"}}}},
                                                 {"title", "content"})},
                                 ToolPermission(PermissionType::noteRead)
                                     .keyedByTitle()
                                     .describedWith(QStringLiteral("创建笔记: "), "title", QStringLiteral("新笔记"))
                                     .remembersAnyCall(),
                                 createNote});
    // Has no "required" list because the handler can do without each argument: the keyword falls
    // back to empty text, the tags to no filter and the limit to 10.
    ChatFunctions::registerTool(
        {ToolSet::note,
         {QStringLiteral("search_notes"), QStringLiteral("搜索笔记"),
          base::Json{{"type", "object"},
                     {"properties",
                      {{"keyword", stringProperty("搜索关键词")},
                       {"tags", {{"type", "array"}, {"items", {{"type", "string"}}}, {"description", "按标签筛选"}}},
                       {"limit", {{"type", "number"}, {"description", "返回结果数量限制"}}}}}}},
         ToolPermission(PermissionType::noteRead)
             .keyedAs(QStringLiteral("note_search"))
             .describedAs(QStringLiteral("搜索笔记"))
             .remembersAnyCall(),
         searchNotes});
    // Asks for the delete permission, not the read one. Its key uses the same "note:" prefix as
    // the current_note and update_note entries.
    ChatFunctions::registerTool(
        {ToolSet::note,
         {QStringLiteral("delete_note"), QStringLiteral("删除笔记"),
          base::Json{{"type", "object"},
                     {"properties", {{"noteId", stringProperty("要删除的笔记ID")}}},
                     {"required", {"noteId"}}}},
         ToolPermission(PermissionType::noteDelete)
             .keyedById("noteId", QStringLiteral("note:"))
             .describedAs(QStringLiteral("删除笔记"))
             .remembersAnyCall(),
         deleteNote});
    // The schema is empty as the note is found from page or session. This is the one entry of the
    // five without remembersAnyCall.
    ChatFunctions::registerTool({ToolSet::note,
                                 {QStringLiteral("current_note"), QStringLiteral("获取当前打开的笔记信息"),
                                  functionSchema(base::Json::object())},
                                 ToolPermission(PermissionType::noteRead)
                                     .keyedById("noteId", QStringLiteral("note:"))
                                     .describedAs(QStringLiteral("读取当前笔记")),
                                 currentNote});
    // append may be left out, and the handler then replaces the content. The description of noteId
    // sends the model to current_note when it lacks an id.
    ChatFunctions::registerTool(
        {ToolSet::note,
         {QStringLiteral("update_note"), QStringLiteral("修改、更新笔记"),
          functionSchema({{"noteId", property("string", "笔记id，如果上下文没有，则可以通过current_note获取")},
                          {"content", property("string", "新的笔记内容（Markdown格式）")},
                          {"append", property("boolean", "是否追加内容而不是替换")}},
                         {"noteId", "content"})},
         ToolPermission(PermissionType::noteWrite)
             .keyedById("noteId", QStringLiteral("note:"))
             .describedAs(QStringLiteral("修改笔记内容"))
             .remembersAnyCall(),
         updateNote});
}

} // namespace tavrio
