/*
 * Answers the MCP tools for what hangs on a task: notes, attached files, issues, links and event
 * records, plus figures such as statistics, tags and time spent. Handlers read their JSON
 * arguments, await the service from tasks() and wrap the outcome with success, refusal or caught,
 * the last adding a prefix that names the failed action. Deletes and time queries share the
 * templates deleteById and timeTool, which take the service call as a lambda. The register
 * functions at the end tie handlers to tool names and schemas, whose argument keys have to agree
 * with the ones read here.
 */
#include "app/service/mcp/task_tool_support.h"

#include "app/service/ai/markdown_converter.h"

#include "app/utils/space_util.h"
#include "local_store/src/services/task_companion_services.h"

#include <QDateTime>

namespace tavrio::task_tools {

namespace {

using namespace mcp_text;

// Looked up at each call: the UI layer installs the editor-backed one.
MarkdownConverter &converter()
{
    return MarkdownConverter::instance();
}

// The text form that clients receive as noteId, issueId, linkId and recordId. They send it back to
// name a row, and updateTaskIssue compares against the same form, so a change of format would
// invalidate ids already handed out.
QString idText(const cloud_client::UuidValue &id)
{
    return id.toString();
}

// Creates the note or replaces its content, depending on whether the node already has one.
// Markdown is converted to editor elements and then to the stored JSON before anything is written,
// so a failed conversion leaves an existing note as it was.
QCoro::Task<McpToolResult> createTaskNote(base::Json args)
{
    try {
        const QString nodeId = *optString(args, "taskNodeId");
        const QString content = *optString(args, "content");
        const QString spaceId = SpaceUtil::getCurrentSpaceId();
        auto &service = tasks();
        // Queried first because the result decides three things below: whether the item has to be
        // looked up, which service call runs and which message is answered.
        const auto existing = co_await service.queryTaskNodeNote(nodeId);
        // The editor's reader, as for a note: lists, bold and code become
        // what they mark instead of staying literal marks.
        const MarkdownImport imported = co_await converter().importMarkdown(spaceId, content);
        // Content that converts to no elements is refused, so it can't replace an existing note
        // with a blank one.
        if (!imported.elements.is_array() || imported.elements.empty())
            co_return refusal(QStringLiteral("笔记内容转换失败"));
        const QString json = co_await converter().toStoredJson(imported.elements);
        // The service writes nothing for an item that is not live; saying
        // "created" with no note would hide that.
        if (!existing && !(co_await findItem(nodeId)))
            co_return refusal(QStringLiteral("任务项不存在"));
        // Only the chosen branch is awaited. The entry may come back empty, and noteId is then
        // answered as null.
        const auto entry = existing ? co_await service.updateTaskNodeNote(nodeId, json)
                                    : co_await service.createTaskNodeNote(nodeId, json);
        base::Json extra{{"message", existing ? "笔记更新成功" : "笔记创建成功"}};
        // The leftOut field is present only when the import reports something it could not carry
        // over, so its absence means nothing was reported.
        if (!imported.leftOut.isEmpty())
            extra["leftOut"] = base::toStd(leftOutLine(imported.leftOut).trimmed());
        co_return success({{"noteId", entry ? base::Json(base::toStd(idText(entry->uuid))) : base::Json()},
                           {"taskNodeId", base::toStd(nodeId)}},
                          std::move(extra));
    } catch (const std::exception &e) {
        co_return caught(QStringLiteral("操作笔记失败: "), e);
    }
}

// Reads the note back as Markdown, the format createTaskNote accepts, so a client can edit the
// answer and send it again. A node without a note is a success with null content, not an error.
QCoro::Task<McpToolResult> queryTaskNote(base::Json args)
{
    try {
        const QString nodeId = *optString(args, "taskNodeId");
        const auto entry = co_await tasks().queryTaskNodeNote(nodeId);
        if (!entry)
            co_return success({{"taskNodeId", base::toStd(nodeId)}, {"content", nullptr}},
                              {{"message", "该任务节点暂无笔记"}});
        // Missing and empty content are both answered as null. Such a note still carries its
        // noteId, which tells it apart from the answer for no note at all.
        const QString stored = entry->content.value_or(QString());
        co_return success(
            {{"noteId", base::toStd(idText(entry->uuid))},
             {"taskNodeId", base::toStd(nodeId)},
             {"content", stored.isEmpty() ? base::Json() : base::Json(base::toStd(converter().toMarkdown(stored)))},
             {"updateTime", isoTime(entry->updateTime)}});
    } catch (const std::exception &e) {
        co_return caught(QStringLiteral("查询笔记失败: "), e);
    }
}

// Lists the attachments of one node. Each row gets an id that detachTaskFile accepts, whether or
// not the row has a file id of its own.
QCoro::Task<McpToolResult> queryTaskFiles(base::Json args)
{
    try {
        const QString nodeId = *optString(args, "taskNodeId");
        // Either spelling of the argument is accepted, though the schema offers only isAll. Left
        // out, it counts as false.
        const bool isAll = optBool(args, pick(args, "isAll", "is_all")).value_or(false);
        const auto files = co_await tasks().queryTaskFile(nodeId, isAll);
        // Starts as an explicit array, because a default-constructed Json is null and a node
        // without files should answer with an empty list.
        base::Json data = base::Json::array();
        for (const auto &f : files)
            data.push_back({{"fileId", base::toStd(f.fileId.value_or(idText(f.uuid)))},
                            {"taskNodeId", text(f.taskNodeId)},
                            {"fileName", text(f.fileName)},
                            {"filePath", text(f.filePath)},
                            {"fileUrl", text(f.fileUrl)},
                            {"createTime", isoTime(f.createTime)}});
        // Taken before the move below. Reading the size inside the same call could see data
        // already moved from, as the order in which arguments are evaluated is not fixed.
        const auto count = data.size();
        co_return success(std::move(data), {{"count", count}});
    } catch (const std::exception &e) {
        co_return caught(QStringLiteral("查询文件失败: "), e);
    }
}

// Stores a link from a node to a path. The file itself is neither opened nor checked for existence
// here.
QCoro::Task<McpToolResult> attachTaskFile(base::Json args)
{
    try {
        const QString nodeId = *optString(args, "taskNodeId");
        const QString path = *optString(args, "filePath");
        const QString description = optString(args, "description").value_or(QString());
        // When the client names no file id, the current time in milliseconds since the epoch
        // becomes the id, written as decimal digits. It is also what the answer returns for a
        // later detach.
        const QString fileId = optString(args, "fileId").value_or(QString::number(QDateTime::currentMSecsSinceEpoch()));
        TaskService::File file;
        file.fileId = fileId;
        file.taskNodeId = nodeId;
        // A description takes the place of the file name. Without one the last path segment is
        // used: in "/docs/a/plan.pdf" the last slash is at 7, so mid(8) gives "plan.pdf". A path
        // without a slash gives -1 and mid(0), the whole string.
        file.fileName = description.isEmpty() ? path.mid(path.lastIndexOf(u'/') + 1) : description;
        file.filePath = path;
        file.createTime = base::DateTime::now();
        // Copied instead of calling now() again, so a new row has exactly equal times.
        file.updateTime = file.createTime;
        co_await tasks().createTaskFile(file);
        co_return success({{"fileId", base::toStd(fileId)}}, {{"message", "文件关联成功"}});
    } catch (const std::exception &e) {
        co_return caught(QStringLiteral("关联文件失败: "), e);
    }
}

QCoro::Task<McpToolResult> updateTaskFile(base::Json)
{
    co_return refusal(QStringLiteral("更新文件功能待完善"));
}

// Deletes by the argument, then answers with it; used by the delete tools.
template <typename Delete>
QCoro::Task<McpToolResult> deleteById(base::Json args, const char *key, const char *message, QString prefix,
                                      Delete remove)
{
    try {
        // The key names both the argument read and the field answered, so "issueId" comes in and
        // goes out under the same name. It has to match the schema of the tool.
        const QString id = *optString(args, key);
        // The id is a local of this coroutine and stays valid until the delete ends. The key and
        // message are used after the suspension as plain pointers, so callers must pass string
        // literals or other text that lives long enough. Success means the call did not throw;
        // whether a row matched is not part of the answer.
        co_await remove(tasks(), id);
        co_return success({{key, base::toStd(id)}}, {{"message", message}});
    } catch (const std::exception &e) {
        co_return caught(prefix, e);
    }
}

// attach_task_file answers the file id, query_task_files the file id or, for
// rows without one, the attachment's own uuid: both are accepted here.
QCoro::Task<void> detachByEitherId(TaskServiceImpl &service, QString id)
{
    // The file id is tried first. Only when no attachment carries it is the value taken for an
    // attachment's own uuid.
    const auto attached = co_await service.queryTaskFilesByFileId(id);
    if (attached.isEmpty()) {
        co_await service.deleteTaskFile(id);
        co_return;
    }
    // deleteTaskFile wants the attachment's uuid, not the file id. Several rows may share one file
    // id: if two nodes have the same file attached under it, both attachments are removed.
    for (const auto &file : attached)
        co_await service.deleteTaskFile(file.uuid.toString());
}

// Not a coroutine itself: it hands back the task of deleteById, whose frame owns the moved
// arguments, prefix and lambda. The other delete and time tools work the same way.
QCoro::Task<McpToolResult> detachTaskFile(base::Json args)
{
    return deleteById(std::move(args), "fileId", "文件关联已取消", QStringLiteral("取消关联文件失败: "),
                      [](TaskServiceImpl &s, QString id) { return detachByEitherId(s, std::move(id)); });
}

// Opens an issue with a title only; the answer text is added later through updateTaskIssue.
QCoro::Task<McpToolResult> createTaskIssue(base::Json args)
{
    try {
        TaskService::Issue issue;
        issue.taskNodeId = *optString(args, "taskNodeId");
        issue.title = *optString(args, "title");
        issue.createTime = base::DateTime::now();
        issue.updateTime = issue.createTime;
        co_await tasks().createTaskIssue(issue);
        // The id is read from the local struct after the call, not from a value the service
        // returns. The same holds for links and records below.
        co_return success({{"issueId", base::toStd(idText(issue.uuid))}}, {{"message", "问题创建成功"}});
    } catch (const std::exception &e) {
        co_return caught(QStringLiteral("创建问题失败: "), e);
    }
}

QCoro::Task<McpToolResult> queryTaskIssues(base::Json args)
{
    try {
        // A missing node id is no error here: it reaches the service as an empty string, and the
        // service decides what that selects.
        const QString nodeId = optString(args, pick(args, "taskNodeId", "task_node_id")).value_or(QString());
        const auto issues = co_await tasks().queryTaskIssue(nodeId);
        base::Json data = base::Json::array();
        for (const auto &i : issues)
            data.push_back({{"issueId", base::toStd(idText(i.uuid))},
                            {"taskNodeId", text(i.taskNodeId)},
                            {"title", text(i.title)},
                            {"answer", text(i.answer)}});
        const auto count = data.size();
        co_return success(std::move(data), {{"count", count}});
    } catch (const std::exception &e) {
        co_return caught(QStringLiteral("查询问题失败: "), e);
    }
}

// Changes only the fields the client sent. The stored issue is loaded, patched and passed back
// whole, so sending just an answer keeps the title.
QCoro::Task<McpToolResult> updateTaskIssue(base::Json args)
{
    try {
        const QString id = *optString(args, "issueId");
        const auto title = optString(args, "title");
        const auto answer = optString(args, "answer");
        // The issue is read straight from the local store of the current space, so an id from
        // another space's database is not found here.
        const QString path = co_await SpaceUtil::getDatabasePath(SpaceUtil::getCurrentSpaceId());
        auto issue = co_await local_store::LocalZoltTaskNodeIssueService::getInstance(path).queryTaskIssueByUuid(id);
        // The row must carry exactly the requested id. The comparison is on text, so an id spelled
        // differently from the form idText gives, for example in other letter case, is treated as
        // not found.
        if (!issue || issue->uuid.toString() != id)
            throw NotFound(QStringLiteral("问题不存在"));
        // Presence is tested, not content. An argument that was left out keeps the stored value,
        // for title and answer alike.
        if (title)
            issue->title = *title;
        if (answer)
            issue->answer = *answer;
        // Set even when neither field was sent, so any successful call moves the update time
        // forward. The creation time is not touched here.
        issue->updateTime = base::DateTime::now();
        co_await tasks().updateTaskIssue(*issue);
        co_return success({{"issueId", base::toStd(id)}}, {{"message", "问题更新成功"}});
    } catch (const std::exception &e) {
        co_return caught(QStringLiteral("更新问题失败: "), e);
    }
}

// Takes the issueId that createTaskIssue and queryTaskIssues answer.
QCoro::Task<McpToolResult> deleteTaskIssue(base::Json args)
{
    return deleteById(std::move(args), "issueId", "问题删除成功", QStringLiteral("删除问题失败: "),
                      [](TaskServiceImpl &s, QString id) { return s.deleteTaskIssue(id); });
}

// Attaches a web address to a node. The url is stored as sent, without a check of its form.
QCoro::Task<McpToolResult> createTaskLink(base::Json args)
{
    try {
        TaskService::Link link;
        link.taskNodeId = *optString(args, "taskNodeId");
        link.link = *optString(args, "url");
        // Without a title the link gets an empty string, so the field is set in either case.
        link.title = optString(args, "title").value_or(QString());
        link.createTime = base::DateTime::now();
        link.updateTime = link.createTime;
        co_await tasks().createTaskLink(link);
        co_return success({{"linkId", base::toStd(idText(link.uuid))}}, {{"message", "链接创建成功"}});
    } catch (const std::exception &e) {
        co_return caught(QStringLiteral("创建链接失败: "), e);
    }
}

QCoro::Task<McpToolResult> queryTaskLinks(base::Json args)
{
    try {
        // As for issues, the snake-case spelling works too, and a missing id is passed on as an
        // empty string.
        const QString nodeId = optString(args, pick(args, "taskNodeId", "task_node_id")).value_or(QString());
        const auto links = co_await tasks().queryTaskLink(nodeId);
        base::Json data = base::Json::array();
        for (const auto &l : links)
            data.push_back({{"linkId", base::toStd(idText(l.uuid))},
                            {"taskNodeId", text(l.taskNodeId)},
                            {"url", text(l.link)},
                            {"title", text(l.title)}});
        const auto count = data.size();
        co_return success(std::move(data), {{"count", count}});
    } catch (const std::exception &e) {
        co_return caught(QStringLiteral("查询链接失败: "), e);
    }
}

// Expects the link's own uuid, as answered under linkId, not the node it belongs to.
QCoro::Task<McpToolResult> deleteTaskLink(base::Json args)
{
    return deleteById(std::move(args), "linkId", "链接删除成功", QStringLiteral("删除链接失败: "),
                      [](TaskServiceImpl &s, QString id) { return s.deleteTaskLink(id); });
}

// Logs an event for a task. This takes a taskId, unlike the note, file, issue and link tools,
// which take a taskNodeId.
QCoro::Task<McpToolResult> createTaskRecord(base::Json args)
{
    try {
        TaskService::Record record;
        record.taskId = *optString(args, "taskId");
        // Free text at this level: the names in the schema are examples, and no list of permitted
        // events is enforced here.
        record.eventType = *optString(args, "eventType");
        record.createTime = base::DateTime::now();
        record.updateTime = record.createTime;
        co_await tasks().createTaskNodeRecord(record);
        co_return success({{"recordId", base::toStd(idText(record.uuid))}}, {{"message", "记录创建成功"}});
    } catch (const std::exception &e) {
        co_return caught(QStringLiteral("创建记录失败: "), e);
    }
}

// Returns the events with their creation times, in the order the service gives them; no sorting
// happens here.
QCoro::Task<McpToolResult> queryTaskRecords(base::Json args)
{
    try {
        const QString taskId = optString(args, pick(args, "taskId", "task_id")).value_or(QString());
        const auto records = co_await tasks().queryTaskNodeRecordList(taskId);
        base::Json data = base::Json::array();
        // A record without a task id is still listed, with taskId as null.
        for (const auto &r : records)
            data.push_back({{"recordId", base::toStd(idText(r.uuid))},
                            {"taskId", r.taskId ? base::Json(base::toStd(*r.taskId)) : base::Json()},
                            {"eventType", text(r.eventType)},
                            {"createTime", isoTime(r.createTime)}});
        const auto count = data.size();
        co_return success(std::move(data), {{"count", count}});
    } catch (const std::exception &e) {
        co_return caught(QStringLiteral("查询记录失败: "), e);
    }
}

// Removes a single event by its recordId; other records of the same task are not addressed.
QCoro::Task<McpToolResult> deleteTaskRecord(base::Json args)
{
    return deleteById(std::move(args), "recordId", "记录删除成功", QStringLiteral("删除记录失败: "),
                      [](TaskServiceImpl &s, QString id) { return s.deleteTaskNodeRecord(id); });
}

// Takes no arguments and answers the service's figures as they are, through the response's own
// toJson.
QCoro::Task<McpToolResult> getTaskStatistics(base::Json)
{
    try {
        const auto response = co_await tasks().queryTaskStatistics();
        co_return success(response.toJson());
    } catch (const std::exception &e) {
        co_return caught(QStringLiteral("获取统计数据失败: "), e);
    }
}

QCoro::Task<McpToolResult> getTaskTags(base::Json)
{
    try {
        const auto tags = co_await tasks().queryTaskTagList();
        // Tags are plain strings, so data is a flat array and not a list of objects as in the
        // other queries.
        base::Json data = base::Json::array();
        for (const QString &tag : tags)
            data.push_back(base::toStd(tag));
        const auto count = data.size();
        co_return success(std::move(data), {{"count", count}});
    } catch (const std::exception &e) {
        co_return caught(QStringLiteral("获取标签失败: "), e);
    }
}

// Turns milliseconds into hours with one decimal: 5400000 / 3600000 gives "1.5 小时". No value and
// zero differ: the first reads "无数据", the second "0.0 小时".
QString formatHours(const std::optional<qint64> &ms)
{
    if (!ms)
        return QStringLiteral("无数据");
    // The cast to double comes before the division; whole-number division would cut 1.5 hours down
    // to 1.
    return QString::number(double(*ms) / 3600000.0, 'f', 1) + QStringLiteral(" 小时");
}

template <typename Query>
QCoro::Task<McpToolResult> timeTool(base::Json args, const char *valueKey, QString prefix, Query query)
{
    // Common body of the two time tools. The prefix and lambda are taken by value, so they live in
    // the coroutine frame until the query has finished.
    try {
        const auto taskId = optString(args, pick(args, "taskId", "task_id"));
        // Without a task id the query gets an empty string, while the answer reports taskId as
        // null.
        const auto total = co_await query(tasks(), taskId.value_or(QString()));
        // The raw milliseconds go out under valueKey next to the readable text. If the service has
        // no total, the number is null and the text says there is no data.
        co_return success({{"taskId", taskId ? base::Json(base::toStd(*taskId)) : base::Json()},
                           {valueKey, total ? base::Json(*total) : base::Json()},
                           {"formatted", base::toStd(formatHours(total))}});
    } catch (const std::exception &e) {
        co_return caught(prefix, e);
    }
}

// Differs from the tool for today only in the answer key, the error prefix and the service call.
QCoro::Task<McpToolResult> getTaskActualTime(base::Json args)
{
    return timeTool(std::move(args), "actualTime", QStringLiteral("获取耗时失败: "),
                    [](TaskServiceImpl &s, QString id) { return s.queryTaskActualTime(id); });
}

// Answers under todayTime, so a client can't mistake the figure for the overall total in
// actualTime.
QCoro::Task<McpToolResult> getTaskTodayTime(base::Json args)
{
    return timeTool(std::move(args), "todayTime", QStringLiteral("获取今日耗时失败: "),
                    [](TaskServiceImpl &s, QString id) { return s.queryTaskTodayActualTime(id); });
}

QCoro::Task<McpToolResult> getTaskHeatmap(base::Json args)
{
    try {
        const qint64 year = optWhole(args, "year").value_or(QDate::currentDate().year());
        const auto response = co_await tasks().queryHeartMap();
        co_return success(response.toJson(), {{"year", year}});
    } catch (const std::exception &e) {
        co_return caught(QStringLiteral("获取热力图失败: "), e);
    }
}

// Shared wording for the taskNodeId argument. It is a namespace-scope object, so the register
// functions must run after static initialisation, not from the constructor of another global.
const QString kNodeId = QStringLiteral("任务节点ID（任务项ID）");

} // namespace

// Registers the tools for notes and attachments. Arguments marked true are the ones their handlers
// dereference directly; making one optional here also needs a fallback in the handler.
void registerNoteAndFileTools(McpServer &server)
{
    server.registerTool(
        QStringLiteral("create_task_note"),
        QStringLiteral("创建或更新任务节点笔记。当用户想要为任务项（子任务）添加、创建或更新笔记内容时使用此工具。"),
        McpSchema()
            .string("taskNodeId", kNodeId, true)
            .string("content", QStringLiteral("笔记内容（Markdown格式）"), true)
            .toJson(),
        createTaskNote);
    server.registerTool(QStringLiteral("query_task_note"),
                        QStringLiteral("查询任务节点笔记。当用户想要查看任务项（子任务）的笔记内容时使用此工具。"),
                        McpSchema().string("taskNodeId", kNodeId, true).toJson(), queryTaskNote);
    server.registerTool(
        QStringLiteral("query_task_files"),
        QStringLiteral("查询任务项关联的文件列表。当用户想要查看某个任务项关联了哪些文件时使用此工具。"),
        McpSchema()
            .string("taskNodeId", kNodeId, true)
            .boolean("isAll", QStringLiteral("是否查询全部文件，包括已删除的"))
            .toJson(),
        queryTaskFiles);
    server.registerTool(QStringLiteral("attach_task_file"),
                        QStringLiteral("为任务项关联文件。当用户想要将某个文件关联到任务项时使用此工具。"),
                        McpSchema()
                            .string("taskNodeId", kNodeId, true)
                            .string("filePath", QStringLiteral("文件路径"), true)
                            .string("description", QStringLiteral("文件描述（可选）"))
                            .toJson(),
                        attachTaskFile);
    server.registerTool(QStringLiteral("update_task_file"),
                        QStringLiteral("更新任务文件的描述信息。当用户想要修改已关联文件的描述时使用此工具。"),
                        McpSchema()
                            .string("fileId", QStringLiteral("文件ID"), true)
                            .string("description", QStringLiteral("新的文件描述"), true)
                            .toJson(),
                        updateTaskFile);
    // The fileId may be either id that detachByEitherId understands, so the value from
    // query_task_files can be passed on unchanged.
    server.registerTool(QStringLiteral("detach_task_file"),
                        QStringLiteral("取消任务项的文件关联。当用户想要移除任务项关联的某个文件时使用此工具。"),
                        McpSchema().string("fileId", QStringLiteral("要取消关联的文件ID"), true).toJson(),
                        detachTaskFile);
}

// Registers creating, querying and deleting for issues, links and records, and updating for issues
// alone.
void registerIssueLinkAndRecordTools(McpServer &server)
{
    server.registerTool(
        QStringLiteral("create_task_issue"),
        QStringLiteral("为任务项创建问题记录。当用户想要记录、追踪任务项中遇到的问题时使用此工具。"),
        McpSchema().string("taskNodeId", kNodeId, true).string("title", QStringLiteral("问题标题"), true).toJson(),
        createTaskIssue);
    // The node id is left optional because the handler falls back to an empty string; the same
    // goes for the link and record queries.
    server.registerTool(QStringLiteral("query_task_issues"),
                        QStringLiteral("查询任务项的问题列表。当用户想要查看某个任务项存在的所有问题时使用此工具。"),
                        McpSchema().string("taskNodeId", kNodeId).toJson(), queryTaskIssues);
    // Title and answer are both optional, which matches the handler's rule of keeping what was not
    // sent.
    server.registerTool(QStringLiteral("update_task_issue"),
                        QStringLiteral("更新任务问题的标题或答案。当用户想要修改问题标题或添加解决方案时使用此工具。"),
                        McpSchema()
                            .string("issueId", QStringLiteral("问题ID"), true)
                            .string("title", QStringLiteral("问题标题"))
                            .string("answer", QStringLiteral("问题答案/解决方案"))
                            .toJson(),
                        updateTaskIssue);
    server.registerTool(
        QStringLiteral("delete_task_issue"), QStringLiteral("删除任务问题记录。当用户想要删除某个问题时使用此工具。"),
        McpSchema().string("issueId", QStringLiteral("要删除的问题ID"), true).toJson(), deleteTaskIssue);
    server.registerTool(QStringLiteral("create_task_link"),
                        QStringLiteral("为任务项创建链接。当用户想要为任务项添加网址链接时使用此工具。"),
                        McpSchema()
                            .string("taskNodeId", kNodeId, true)
                            .string("url", QStringLiteral("链接地址"), true)
                            .string("title", QStringLiteral("链接标题"))
                            .toJson(),
                        createTaskLink);
    server.registerTool(QStringLiteral("query_task_links"),
                        QStringLiteral("查询任务项的链接列表。当用户想要查看某个任务项的所有链接时使用此工具。"),
                        McpSchema().string("taskNodeId", kNodeId).toJson(), queryTaskLinks);
    server.registerTool(QStringLiteral("delete_task_link"),
                        QStringLiteral("删除任务链接。当用户想要删除某个任务链接时使用此工具。"),
                        McpSchema().string("linkId", QStringLiteral("要删除的链接ID"), true).toJson(), deleteTaskLink);
    server.registerTool(
        QStringLiteral("create_task_record"),
        QStringLiteral("为任务创建事件记录。当用户想要记录任务的某个事件（如开始计时、停止计时等）时使用此工具。"),
        McpSchema()
            .string("taskId", QStringLiteral("任务ID"), true)
            .string("eventType", QStringLiteral("事件类型（如startTimer, stopTimer等）"), true)
            .toJson(),
        createTaskRecord);
    server.registerTool(QStringLiteral("query_task_records"),
                        QStringLiteral("查询任务的工作记录列表。当用户想要查看某个任务的所有工作记录时使用此工具。"),
                        McpSchema().string("taskId", QStringLiteral("任务ID")).toJson(), queryTaskRecords);
    // The name recordId appears here, in the handler's call to deleteById and in the answers of
    // the create and query tools, so a rename has to cover all of them.
    server.registerTool(QStringLiteral("delete_task_record"),
                        QStringLiteral("删除任务工作记录。当用户想要删除某条工作记录时使用此工具。"),
                        McpSchema().string("recordId", QStringLiteral("要删除的记录ID"), true).toJson(),
                        deleteTaskRecord);
}

// Registers the read-only tools; their handlers query the service and write nothing themselves.
void registerFigureTools(McpServer &server)
{
    server.registerTool(
        QStringLiteral("get_task_statistics"),
        QStringLiteral("获取任务统计概览数据。当用户想要查看任务的整体统计信息（如总数、完成数等）时使用此工具。"),
        McpSchema().toJson(), getTaskStatistics);
    server.registerTool(QStringLiteral("get_task_tags"),
                        QStringLiteral("获取所有任务标签列表。当用户想要查看系统中使用的所有标签时使用此工具。"),
                        McpSchema().toJson(), getTaskTags);
    // taskId is optional for both time tools, as timeTool accepts a call without it.
    server.registerTool(QStringLiteral("get_task_actual_time"),
                        QStringLiteral("获取任务的实际耗时统计。当用户想要查看任务总共花费了多少时间时使用此工具。"),
                        McpSchema().string("taskId", QStringLiteral("任务ID")).toJson(), getTaskActualTime);
    server.registerTool(QStringLiteral("get_task_today_time"),
                        QStringLiteral("获取任务今日的实际耗时。当用户想要查看任务今天花费了多少时间时使用此工具。"),
                        McpSchema().string("taskId", QStringLiteral("任务ID")).toJson(), getTaskTodayTime);
    server.registerTool(QStringLiteral("get_task_heatmap"),
                        QStringLiteral("获取任务热力图数据。当用户想要查看任务活跃度的热力图信息时使用此工具。"),
                        McpSchema().number("year", QStringLiteral("年份（如2024）")).toJson(), getTaskHeatmap);
}

} // namespace tavrio::task_tools
