/*
 * Offers five note tools on the MCP server: create, search, delete, open and update. Each handler
 * is a coroutine that reads its arguments, works through the NoteServiceImpl of the current space
 * and answers with one text; a std::exception on the way becomes an error result with the tool's
 * own prefix. Markdown goes through the converter, to stored elements on create and update and
 * back on open. registerNoteTools ties each handler to its schema, and the two depend on each
 * other: handlers dereference required arguments directly, so the schema has to be enforced before
 * they run.
 */
#include "app/service/mcp/mcp_manager.h"
#include "app/service/mcp/mcp_server.h"
#include "app/service/mcp/mcp_tool_text.h"

#include "app/service/ai/markdown_converter.h"
#include "app/service/ai/markdown_write_target.h"

#include "app/service/nav/navigation_helper.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/note/stored_elements.h"
#include "app/utils/space_util.h"
#include "base/error.h"

#include <QUuid>

namespace tavrio {

namespace {

using namespace mcp_text;
using cloud_client::ZoltNote;

// Resolves the space on each call, so two calls around a wait may reach different spaces;
// createNote and updateNote fix the space id first instead.
NoteServiceImpl &currentNotes()
{
    return NoteServiceImpl::getInstance(SpaceUtil::getCurrentSpaceId());
}

// Looked up again after every wait: the UI layer installs the editor-backed one.
MarkdownConverter &converter()
{
    return MarkdownConverter::instance();
}

QString failure(const QString &prefix, const std::exception &e)
{
    return prefix + base::errorMessage(e);
}

// Splits the stored tags at commas: "a,b" gives ["a","b"], and a note without tags gives an empty
// list.
base::Json tagList(const std::optional<QString> &tags)
{
    base::Json list = base::Json::array();
    if (tags)
        for (const QString &tag : tags->split(u','))
            list.push_back(base::toStd(tag));
    return list;
}

QCoro::Task<McpToolResult> createNote(base::Json args)
{
    try {
        const QString title = *optString(args, "title");
        const QString content = *optString(args, "content");
        const auto tags = optStringList(args, "tags");
        // Images the text names become assets of the space the note goes to.
        const QString spaceId = SpaceUtil::getCurrentSpaceId();
        const MarkdownImport imported = co_await converter().importMarkdown(spaceId, content);
        // Refers into imported, which has to live on anyway because the answer reads its leftOut.
        const base::Json &elements = imported.elements;
        ZoltNote note;
        note.uuid = cloud_client::UuidValue::generate();
        note.title = title;
        // openNote looks for this word to decide that the content has to be turned back into
        // Markdown.
        note.noteType = QStringLiteral("rich");
        note.noteContent = co_await converter().toStoredJson(elements);
        // Keeps the Markdown as it was sent, while noteContent holds the converted form;
        // updateNote maintains the same pair.
        note.textContent = content;
        note.previewContent = converter().previewTexts(elements, 6).join(u'\n');
        if (tags)
            note.tags = tags->join(u',');
        note.createTime = base::DateTime::now();
        note.updateTime = note.createTime;
        const auto stored = co_await NoteServiceImpl::getInstance(spaceId).createNote(note);
        // An empty answer from the service is a failure too, though nothing was thrown.
        if (!stored)
            co_return McpToolResult::text(QStringLiteral("创建笔记失败"), true);
        co_return McpToolResult::text(QStringLiteral("笔记创建成功: ") + stored->uuid.toString()
                                      + leftOutLine(imported.leftOut));
    } catch (const std::exception &e) {
        co_return McpToolResult::text(failure(QStringLiteral("创建笔记失败: "), e), true);
    }
}

QCoro::Task<McpToolResult> searchNotes(base::Json args)
{
    try {
        const QString keyword = optString(args, "keyword").value_or(QString());
        const QStringList tags = optStringList(args, "tags").value_or(QStringList());
        const qint64 limit = optWhole(args, "limit").value_or(10);
        // Thrown inside the try, so the caller gets it as an error answer. A limit of 0 passes and
        // gives an empty list.
        if (limit < 0)
            throw std::invalid_argument("RangeError: limit 不能为负数");
        const auto notes = co_await currentNotes().queryNoteList(keyword, tags, QString(), std::nullopt);
        base::Json list = base::Json::array();
        // The limit cuts the list after the query has returned: with 25 hits and the default
        // limit, the first 10 are listed in the service's order.
        for (qsizetype i = 0; i < notes.size() && i < limit; ++i) {
            const ZoltNote &n = notes[i];
            list.push_back(base::Json{{"noteId", base::toStd(n.uuid.toString())},
                                      {"title", n.title ? base::Json(base::toStd(*n.title)) : base::Json()},
                                      {"preview", base::toStd(n.previewContent.value_or(QString()))},
                                      {"tags", tagList(n.tags)},
                                      {"createTime", isoTime(n.createTime)},
                                      {"updateTime", isoTime(n.updateTime)}});
        }
        co_return McpToolResult::text(QStringLiteral("操作成功: ") + keyValue(list));
    } catch (const std::exception &e) {
        co_return McpToolResult::text(failure(QStringLiteral("搜索笔记失败: "), e), true);
    }
}

QCoro::Task<McpToolResult> deleteNote(base::Json args)
{
    try {
        const QString id = *optString(args, "note_id");
        // The service takes a list of ids; this tool passes one. Only an exception counts as a
        // failure, and the answer repeats the id as given.
        co_await currentNotes().deleteNote({id});
        co_return McpToolResult::text(QStringLiteral("笔记删除成功: ") + id);
    } catch (const std::exception &e) {
        co_return McpToolResult::text(failure(QStringLiteral("删除笔记失败: "), e), true);
    }
}

QCoro::Task<McpToolResult> openNote(base::Json args)
{
    try {
        const QString id = *optString(args, "note_id");
        const auto note = co_await currentNotes().queryNoteByUuid(id);
        if (!note)
            co_return McpToolResult::text(QStringLiteral("笔记不存在"), true);
        QString content;
        // Matches "rich" anywhere in the type and in either case. Other types are returned as
        // stored, since only rich content is the element list that toMarkdown reads; missing rich
        // content counts as an empty list.
        if (note->noteType && note->noteType->contains(QLatin1String("rich"), Qt::CaseInsensitive))
            content = converter().toMarkdown(note->noteContent.value_or(QStringLiteral("[]")));
        else
            content = note->noteContent.value_or(QString());
        const base::Json record{{"noteId", base::toStd(note->uuid.toString())},
                                {"title", note->title ? base::Json(base::toStd(*note->title)) : base::Json()},
                                {"content", base::toStd(content)},
                                {"tags", tagList(note->tags)},
                                {"createTime", isoTime(note->createTime)},
                                {"updateTime", isoTime(note->updateTime)},
                                {"message", "笔记获取成功"}};
        // Comes after the content has been converted, so a note whose conversion throws is
        // answered with an error and not navigated to.
        NavigationHelper::navigateToNoteDetail(nullptr, note->uuid.toString());
        co_return McpToolResult::text(QStringLiteral("操作成功: ") + keyValue(record));
    } catch (const std::exception &e) {
        co_return McpToolResult::text(failure(QStringLiteral("获取笔记失败: "), e), true);
    }
}

QCoro::Task<McpToolResult> updateNote(base::Json args)
{
    try {
        const QString id = *optString(args, "note_id");
        const QString content = *optString(args, "content");
        // Read once and used for loading, importing and saving: the current space may change
        // during a wait, and the images and the note must end up in the same one.
        const QString spaceId = SpaceUtil::getCurrentSpaceId();
        auto note = co_await NoteServiceImpl::getInstance(spaceId).queryNoteByUuid(id);
        // This refusal and the next come before the import, which can already create assets for
        // the images.
        if (!note)
            co_return McpToolResult::text(QStringLiteral("笔记不存在"), true);
        // Markdown becomes rich text's element list: written into a map, it would destroy the map.
        if (const auto refusal = MarkdownWriteTarget::noteRefusal(note->noteType))
            co_return McpToolResult::text(*refusal, true);
        const bool append = optBool(args, "append").value_or(false);
        MarkdownImport imported = co_await converter().importMarkdown(spaceId, content);
        // Only the elements are moved out; leftOut stays for the answer below.
        const QString stored = co_await converter().toStoredJson(std::move(imported.elements));
        if (append) {
            // The new blocks go after the stored ones, which a replace would lose. Only
            // they are converted and the stored texts grow where they lie, so an append
            // costs what it adds.
            if (!note->noteContent)
                note->noteContent.emplace();
            // On false the throw comes before updateNote is called, so nothing is saved.
            if (!appendStoredElements(*note->noteContent, stored))
                throw base::Error(QStringLiteral("笔记内容不是图文内容，无法追加"));
            if (!note->textContent)
                note->textContent.emplace();
            // A blank line keeps the texts apart: "A" plus "B" gives "A\n\nB". Without earlier
            // text there is nothing to separate.
            if (!note->textContent->isEmpty())
                *note->textContent += QStringLiteral("\n\n");
            *note->textContent += content;
        } else {
            note->noteContent = stored;
            note->textContent = content;
        }
        note->updateTime = base::DateTime::now();
        co_await NoteServiceImpl::getInstance(spaceId).updateNote(*note);
        co_return McpToolResult::text(QStringLiteral("笔记更新成功: ") + note->uuid.toString()
                                      + leftOutLine(imported.leftOut));
    } catch (const std::exception &e) {
        co_return McpToolResult::text(failure(QStringLiteral("更新笔记失败: "), e), true);
    }
}

} // namespace

// Has to run once per server and before a transport connects, since registerTool throws on a
// repeated name or a late call. The property names must match the keys the handlers read.
void registerNoteTools(McpServer &server)
{
    server.registerTool(QStringLiteral("create_note"), QStringLiteral("创建新笔记。当用户想要创建、新建笔记时使用此工具。"),
                        McpSchema()
                            .string("title", QStringLiteral("笔记标题"), true)
                            .string("content", QStringLiteral("笔记内容（Markdown格式）"), true)
                            .stringArray("tags", QStringLiteral("笔记标签列表"))
                            .toJson(),
                        createNote);
    // Nothing is required here: searchNotes falls back to an empty keyword, no tags and a limit of
    // 10.
    server.registerTool(QStringLiteral("search_notes"), QStringLiteral("搜索笔记。当用户想要查找、搜索笔记时使用此工具。"),
                        McpSchema()
                            .string("keyword", QStringLiteral("搜索关键词"))
                            .stringArray("tags", QStringLiteral("按标签筛选"))
                            .number("limit", QStringLiteral("返回结果数量限制"))
                            .toJson(),
                        searchNotes);
    server.registerTool(QStringLiteral("delete_note"), QStringLiteral("删除笔记。当用户想要删除某个笔记时使用此工具。"),
                        McpSchema().string("note_id", QStringLiteral("要删除的笔记ID"), true).toJson(), deleteNote);
    server.registerTool(QStringLiteral("open_note"), QStringLiteral("打开笔记。当用户想要查看某个笔记的内容时使用此工具。"),
                        McpSchema().string("note_id", QStringLiteral("要打开的笔记ID"), true).toJson(), openNote);
    // append is optional, and leaving it out replaces the content.
    server.registerTool(QStringLiteral("update_note"),
                        QStringLiteral("更新笔记内容。当用户想要修改、更新某个笔记时使用此工具。"),
                        McpSchema()
                            .string("note_id", QStringLiteral("笔记ID"), true)
                            .string("content", QStringLiteral("新的笔记内容（Markdown格式）"), true)
                            .boolean("append", QStringLiteral("是否追加内容而不是替换"))
                            .toJson(),
                        updateNote);
}

} // namespace tavrio
