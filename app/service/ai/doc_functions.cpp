/*
 * Implements the assistant's document tools and registers them with their schemas and permissions.
 * A handler reads its JSON arguments, works through the DocServiceImpl of the calling space and
 * answers with a FunctionResult; in most of them an exception becomes a failure result through
 * caught(). The tools for what is currently open take it from the route history first, and some
 * fall back on the session's chat context. Markdown goes through DocMarkdownContent, and the two
 * handlers that change an existing node ask writeRefusal() before they save. Creating something
 * also navigates to it when a page is there to navigate from.
 */
#include "app/service/ai/doc_functions.h"

#include "app/service/ai/chat_functions.h"
#include "app/service/ai/context_service.h"
#include "app/service/ai/function_args.h"
#include "app/service/ai/markdown_write_target.h"
#include "app/service/ai/tool_navigation.h"
#include "app/service/doc/doc_markdown_content.h"
#include "app/service/doc/doc_service_impl.h"
#include "app/service/edit/edit_service_impl.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/utils/space_util.h"
#include "base/background.h"
#include "base/clock.h"
#include "base/console.h"
#include "base/variant_json.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace tavrio {

namespace {

// What one search match carries at most: lines of context around it, each
// line cut, and matches per document.
constexpr qint64 kMaxContextLines = 20;
// Counts the kept characters, before the "..." that cutWithEllipsis adds. With 20 lines on either
// side a match shows at most 41 lines of this length.
constexpr int kMaxContextLineChars = 2000;
// Also bounds the reported matchCount: a document with 250 matching lines tells 100.
constexpr std::size_t kMaxMatchesPerNode = 100;

using Repo = DocService::Repo;
using Group = DocService::Group;
using Node = DocService::Node;
using Content = DocService::Content;

// A missing value becomes an empty string. textOrNull below gives JSON null instead, so the choice
// between the two decides whether the reader can tell missing from empty.
base::Json text(const std::optional<QString> &value)
{
    return base::toStd(value.value_or(QString()));
}
base::Json textOrNull(const std::optional<QString> &value)
{
    return value ? base::Json(base::toStd(*value)) : base::Json();
}
// Local time with milliseconds.
base::Json timeOrNull(const std::optional<base::DateTime> &value)
{
    return value ? base::Json(base::toStd(base::DateTime::fromMs(value->ms()).toIso8601())) : base::Json();
}
base::Json id(const cloud_client::UuidValue &uuid)
{
    return base::toStd(uuid.toString());
}
base::DateTime now()
{
    return base::DateTime::fromMs(base::Clock::current().nowMs());
}

FunctionResult fail(const char *name, const QString &error)
{
    return FunctionResult::failure(QString::fromLatin1(name), error);
}
FunctionResult ok(const char *name, base::Json data)
{
    return FunctionResult::success(QString::fromLatin1(name), std::move(data));
}
// Logs the error and turns it into the tool's failure with the same text. It is meant for catch
// blocks, where co_return is allowed but co_await is not, so it must stay an ordinary function.
FunctionResult caught(const char *name, const QString &prefix, const std::exception &e)
{
    base::printLine(prefix + QString::fromUtf8(e.what()));
    return fail(name, prefix + QString::fromUtf8(e.what()));
}

// A non-empty text, or nothing (an empty text counts as missing).
std::optional<QString> requiredText(const base::Json &args, const char *key)
{
    auto value = textArg(args, key);
    if (value && value->isEmpty())
        return std::nullopt;
    return value;
}

// Whole numbers only: 10.0 is a real number here and not taken for 10.
std::optional<qint64> wholeNumber(const base::Json &args, const char *key)
{
    // A missing argument gives nothing, so the caller's value_or supplies the default. One of the
    // wrong kind throws instead of falling back to it, and a handler's catch block turns that into
    // a failure that names the parameter.
    if (!given(args, key))
        return std::nullopt;
    if (!args[key].is_number_integer())
        throw std::invalid_argument(std::string("参数 ") + key + " 不是整数");
    return args[key].get<qint64>();
}

// Tag text split at ","; `dropEmpty` leaves out the empty pieces.
base::Json tagList(const std::optional<QString> &tags, bool dropEmpty)
{
    // For "a,,b" the result is [a, b] with dropEmpty and [a, "", b] without. Missing tags give an
    // empty list either way, but an empty text without dropEmpty gives one empty piece.
    base::Json list = base::Json::array();
    if (!tags)
        return list;
    for (const QString &piece : tags->split(QLatin1Char(',')))
        if (!dropEmpty || !piece.isEmpty())
            list.push_back(base::toStd(piece));
    return list;
}

// A missing key, a null and a value that is not text all read as empty, so one odd row cannot make
// a whole search throw.
QString field(const base::Json &map, const char *key)
{
    const auto it = map.find(key);
    return it != map.end() && it->is_string() ? base::fromStd(it->get<std::string>()) : QString();
}

// Lower-cases both sides, so "API" finds "api". An empty needle is contained in everything, which
// is why callers test for an empty keyword first.
bool containsFolded(const QString &haystack, const QString &needle)
{
    return haystack.toLower().contains(needle.toLower());
}

// The list under data["data"] of a list answer; empty for anything else.
base::Json listOf(const DocService::Response &response)
{
    // The service wraps its rows, so they sit one level down. A failed answer yields an empty
    // array here, and the searches then report a count of 0.
    if (response.code != 200 || !response.data || !response.data->is_object())
        return base::Json::array();
    const auto it = response.data->find("data");
    return it != response.data->end() && it->is_array() ? *it : base::Json::array();
}

// The content's text as the read tools return it: its Markdown, else its stored form.
QString contentText(const std::optional<Content> &content)
{
    if (!content)
        return QString();
    // Markdown that is present but empty still wins and gives an empty text. The stored form is
    // used only when there is no Markdown at all.
    if (content->textContent)
        return *content->textContent;
    return content->docNodeContent.value_or(QString());
}

// The dots come on top of the limit: "abcdef" cut at 4 gives "abcd...", 7 characters. A text of
// exactly the limit stays whole.
QString cutWithEllipsis(const QString &value, int length)
{
    return value.size() > length ? value.left(length) + QStringLiteral("...") : value;
}

// ---- The current page

const std::optional<PageItem> &currentPage()
{
    // This is a reference into the history service, not a copy. Navigation during a co_await may
    // change what it refers to, so take what you need before waiting, as pageNode does.
    return GlobalRouteHistoryService::instance().current();
}

// A page parameter as text; none when it is missing.
std::optional<QString> pageParam(const PageItem &page, const char *key)
{
    // A page without parameters, an absent key and a null value all give nothing. An empty text is
    // passed on as it is, so callers also test isEmpty(). Other types are converted: 42 becomes
    // "42".
    if (!page.params)
        return std::nullopt;
    const QVariant value = page.params->value(QString::fromLatin1(key));
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toString();
}

// "/doc/group/abc" gives "abc", while a path that ends in a slash gives an empty text, which
// callers treat as no id.
QString lastSegment(const QString &path)
{
    return path.section(QLatin1Char('/'), -1);
}

// Desktop and mobile use different prefixes for the same page. Both end in the group id, so
// lastSegment works on either.
bool isGroupRoute(const QString &path)
{
    return path.startsWith(QLatin1String("/doc/group/")) || path.startsWith(QLatin1String("/mobile/doc/group/"));
}

// The session's chat context, but only if it is about a document. No session, no context and a
// context of another type all look the same to the caller.
std::optional<ChatContext> documentContext(const std::optional<QString> &sessionId)
{
    if (!sessionId)
        return std::nullopt;
    auto context = ContextService::instance().getContextForSession(sessionId);
    if (!context || context->type != ChatContextType::document)
        return std::nullopt;
    return context;
}

std::optional<QString> contextData(const ChatContext &context, const char *key)
{
    const auto it = context.data.find(key);
    if (it == context.data.end() || it->is_null())
        return std::nullopt;
    // Ids may be stored as text or as another JSON type. Text is taken as it is, since dump()
    // would put quotes around it; a number 12 becomes "12".
    return it->is_string() ? base::fromStd(it->get<std::string>()) : base::fromStd(it->dump());
}

// Creates navigate from the page the user is on, and only while it is there.
QCoro::Task<void> openRepository(QString repositoryId)
{
    // Without a page to navigate from this returns having done nothing, and the tool that created
    // the repository still reports success.
    if (QObject *context = ToolNavigation::currentContext())
        co_await NavigationHelper::navigateToDocRepo(context, repositoryId);
}

QCoro::Task<void> openGroup(QString groupId, std::optional<QString> nodeId = std::nullopt)
{
    if (QObject *context = ToolNavigation::currentContext())
        co_await NavigationHelper::navigateToDocGroup(context, groupId, nodeId);
}

// ---- Repositories and groups

QCoro::Task<FunctionResult> createDocRepository(base::Json args, ToolCallContext context)
{
    // The service is looked up at each use instead of being held across waits. Capturing by
    // reference works because context is a by-value parameter, which lives in the coroutine's
    // frame until the handler ends. The other handlers follow the same pattern.
    const auto service = [&]() -> DocServiceImpl & { return DocServiceImpl::getInstance(context.spaceId); };
    try {
        const auto title = requiredText(args, "title");
        if (!title)
            co_return fail("create_doc_repository", QStringLiteral("title 参数不能为空"));
        Repo repo;
        // The id is made here and not read back from the service, so it is known for the
        // navigation and the answer below.
        repo.uuid = cloud_client::UuidValue::generate();
        repo.title = *title;
        repo.description = textArg(args, "description").value_or(QString());
        // Tags are stored as one text: [a, b] becomes "a,b", which tagList splits again on
        // reading. A comma is therefore always a separator. Without the argument the field stays
        // unset.
        if (const auto tags = listArg(args, "tags"))
            repo.tags = tags->join(QLatin1Char(','));
        // One stamp serves both times, so a fresh repository has equal creation and update times;
        // two calls to now() could differ.
        const auto stamp = now();
        repo.createTime = stamp;
        repo.updateTime = stamp;
        const auto response = co_await service().createDocRepository(repo);
        // The service reports this failure by code and not by exception, so it has to be tested
        // before navigating to a repository that was not saved.
        if (response.code != 200)
            co_return fail("create_doc_repository", QStringLiteral("创建文档仓库失败"));
        co_await openRepository(repo.uuid.toString());
        co_return ok("create_doc_repository", {{"repositoryId", id(repo.uuid)}, {"title", base::toStd(*title)}});
    } catch (const std::exception &e) {
        co_return caught("create_doc_repository", QStringLiteral("创建文档仓库失败: "), e);
    }
}

QCoro::Task<FunctionResult> searchDocRepositories(base::Json args, ToolCallContext context)
{
    const auto service = [&]() -> DocServiceImpl & { return DocServiceImpl::getInstance(context.spaceId); };
    try {
        const QString keyword = textArg(args, "keyword").value_or(QString());
        const QStringList tags = listArg(args, "tags").value_or(QStringList());
        const qint64 limit = wholeNumber(args, "limit").value_or(10);
        const auto response = co_await service().queryDocRepositoryList(std::nullopt, int(limit), tags);
        base::Json rows = base::Json::array();
        for (const auto &entry : listOf(response)) {
            // Counts the rows kept and not those looked at, so rows that the keyword rejects do
            // not use up the limit. A limit of 0 or less gives an empty result.
            if (qint64(rows.size()) >= limit)
                break;
            // One hit in either the title or the description is enough; a row is dropped only if
            // both miss. Without a keyword nothing is dropped.
            if (!keyword.isEmpty() && !containsFolded(field(entry, "title"), keyword)
                && !containsFolded(field(entry, "description"), keyword))
                continue;
            const QString tagText = field(entry, "tags");
            rows.push_back({{"repositoryId", base::toStd(field(entry, "uuid"))},
                            {"title", base::toStd(field(entry, "title"))},
                            {"description", base::toStd(field(entry, "description"))},
                            {"tags", tagList(tagText, true)}});
        }
        // Taken before the answer is built, because the same expression moves rows away and its
        // size could not be relied on afterwards.
        const auto count = rows.size();
        co_return ok("search_doc_repositories", {{"count", count}, {"repositories", std::move(rows)}});
    } catch (const std::exception &e) {
        co_return caught("search_doc_repositories", QStringLiteral("搜索文档仓库失败: "), e);
    }
}

QCoro::Task<FunctionResult> deleteDocRepository(base::Json args, ToolCallContext context)
{
    const auto service = [&]() -> DocServiceImpl & { return DocServiceImpl::getInstance(context.spaceId); };
    try {
        const auto repositoryId = requiredText(args, "repositoryId");
        if (!repositoryId)
            co_return fail("delete_doc_repository", QStringLiteral("repositoryId 参数不能为空"));
        // The service deletes by entity and not by id, so the repository is loaded first. That
        // also gives an unknown id its own message.
        const auto repo = co_await service().queryDocRepo(*repositoryId);
        if (!repo)
            co_return fail("delete_doc_repository", QStringLiteral("文档仓库不存在"));
        co_await service().deleteDocRepository(*repo);
        co_return ok("delete_doc_repository", {{"repositoryId", base::toStd(*repositoryId)}});
    } catch (const std::exception &e) {
        co_return caught("delete_doc_repository", QStringLiteral("删除文档仓库失败: "), e);
    }
}

// Both the repository id and the title must be non-empty, and they are checked in that order, so
// the first one missing is the one reported. The repository id is stored as given, without a
// lookup.
QCoro::Task<FunctionResult> createDocGroup(base::Json args, ToolCallContext context)
{
    const auto service = [&]() -> DocServiceImpl & { return DocServiceImpl::getInstance(context.spaceId); };
    try {
        const auto repositoryId = requiredText(args, "repositoryId");
        if (!repositoryId)
            co_return fail("create_doc_group", QStringLiteral("repositoryId 参数不能为空"));
        const auto title = requiredText(args, "title");
        if (!title)
            co_return fail("create_doc_group", QStringLiteral("title 参数不能为空"));
        Group group;
        group.uuid = cloud_client::UuidValue::generate();
        group.docRepoId = *repositoryId;
        group.title = *title;
        group.description = textArg(args, "description").value_or(QString());
        group.orderIndex = wholeNumber(args, "orderIndex").value_or(0);
        const auto stamp = now();
        group.createTime = stamp;
        group.updateTime = stamp;
        co_await service().createDocGroup(group);
        // Comes after the group is stored, since the page it opens looks the group up by this id.
        co_await openGroup(group.uuid.toString());
        co_return ok("create_doc_group", {{"groupId", id(group.uuid)},
                                          {"title", base::toStd(*title)},
                                          {"repositoryId", base::toStd(*repositoryId)}});
    } catch (const std::exception &e) {
        co_return caught("create_doc_group", QStringLiteral("创建文档分组失败: "), e);
    }
}

QCoro::Task<FunctionResult> searchDocGroups(base::Json args, ToolCallContext context)
{
    const auto service = [&]() -> DocServiceImpl & { return DocServiceImpl::getInstance(context.spaceId); };
    try {
        const QString repositoryId = textArg(args, "repositoryId").value_or(QString());
        const QString keyword = textArg(args, "keyword").value_or(QString());
        const qint64 limit = wholeNumber(args, "limit").value_or(10);
        // An empty repository id means no restriction and goes to the service as nothing, not as
        // an empty text that would stand for an id.
        const auto response = co_await service().queryDocGroupList(
            repositoryId.isEmpty() ? std::nullopt : std::optional<QString>(repositoryId), std::nullopt);
        base::Json rows = base::Json::array();
        for (const auto &entry : listOf(response)) {
            if (qint64(rows.size()) >= limit)
                break;
            // Checked again on the rows themselves, so a group of another repository is not listed
            // whatever the service returned.
            if (!repositoryId.isEmpty() && field(entry, "docRepoId") != repositoryId)
                continue;
            if (!keyword.isEmpty() && !containsFolded(field(entry, "title"), keyword)
                && !containsFolded(field(entry, "description"), keyword))
                continue;
            rows.push_back({{"groupId", base::toStd(field(entry, "uuid"))},
                            {"title", base::toStd(field(entry, "title"))},
                            {"repositoryId", base::toStd(field(entry, "docRepoId"))},
                            {"description", base::toStd(field(entry, "description"))}});
        }
        const auto count = rows.size();
        co_return ok("search_doc_groups", {{"count", count}, {"groups", std::move(rows)}});
    } catch (const std::exception &e) {
        co_return caught("search_doc_groups", QStringLiteral("搜索文档分组失败: "), e);
    }
}

QCoro::Task<FunctionResult> deleteDocGroup(base::Json args, ToolCallContext context)
{
    const auto service = [&]() -> DocServiceImpl & { return DocServiceImpl::getInstance(context.spaceId); };
    try {
        const auto groupId = requiredText(args, "groupId");
        if (!groupId)
            co_return fail("delete_doc_group", QStringLiteral("groupId 参数不能为空"));
        const auto group = co_await service().queryDocGroup(*groupId);
        if (!group)
            co_return fail("delete_doc_group", QStringLiteral("文档分组不存在"));
        co_await service().deleteDocGroup(*group);
        co_return ok("delete_doc_group", {{"groupId", base::toStd(*groupId)}});
    } catch (const std::exception &e) {
        co_return caught("delete_doc_group", QStringLiteral("删除文档分组失败: "), e);
    }
}

// Looks for the repository in a fixed order: the page's docRepoId, a repository route, the
// repository of a group route, and only then the chat context. The first non-empty id wins, and it
// must still exist to be reported.
QCoro::Task<FunctionResult> currentDocRepository(base::Json, ToolCallContext context)
{
    const auto service = [&]() -> DocServiceImpl & { return DocServiceImpl::getInstance(context.spaceId); };
    try {
        QString repositoryId;
        if (const auto &page = currentPage()) {
            repositoryId = pageParam(*page, "docRepoId").value_or(QString());
            if (repositoryId.isEmpty()) {
                // For "/doc/repo/42" the id is 42 itself. A group route carries only the group's
                // id, so that group is loaded and its repository taken; if the group is gone, the
                // id stays empty and the chat context is tried.
                if (page->key.startsWith(QLatin1String("/doc/repo/"))) {
                    repositoryId = lastSegment(page->key);
                } else if (isGroupRoute(page->key)) {
                    if (const auto group = co_await service().queryDocGroup(lastSegment(page->key)))
                        repositoryId = group->docRepoId.value_or(QString());
                }
            }
        }
        if (repositoryId.isEmpty()) {
            if (const auto chat = documentContext(context.sessionId)) {
                // The context's own repoId saves a query. Without one, the document that the chat
                // is about is loaded and asked for its repository.
                if (const auto repo = contextData(*chat, "repoId")) {
                    repositoryId = *repo;
                } else if (chat->entityId) {
                    if (const auto node = co_await service().queryNode(*chat->entityId))
                        repositoryId = node->docRepoId.value_or(QString());
                }
            }
        }
        if (repositoryId.isEmpty())
            co_return fail("current_doc_repository", QStringLiteral("当前没有打开的文档仓库"));
        const auto repo = co_await service().queryDocRepo(repositoryId);
        if (!repo)
            co_return fail("current_doc_repository", QStringLiteral("文档仓库不存在"));
        // Empty tag pieces are kept here, while the search drops them: "a,,b" shows three tags
        // here and two there.
        co_return ok("current_doc_repository", {{"repositoryId", id(repo->uuid)},
                                                {"title", text(repo->title)},
                                                {"description", text(repo->description)},
                                                {"tags", tagList(repo->tags, false)},
                                                {"createTime", timeOrNull(repo->createTime)},
                                                {"updateTime", timeOrNull(repo->updateTime)}});
    } catch (const std::exception &e) {
        co_return caught("current_doc_repository", QStringLiteral("获取文档仓库失败: "), e);
    }
}

// The same search order as for the repository: page parameter, group route, chat context, then the
// group of the chat's document. What the page shows wins over what the chat is about.
QCoro::Task<FunctionResult> currentDocGroup(base::Json, ToolCallContext context)
{
    const auto service = [&]() -> DocServiceImpl & { return DocServiceImpl::getInstance(context.spaceId); };
    try {
        QString groupId;
        if (const auto &page = currentPage()) {
            groupId = pageParam(*page, "docGroupId").value_or(QString());
            if (groupId.isEmpty() && isGroupRoute(page->key))
                groupId = lastSegment(page->key);
        }
        if (groupId.isEmpty()) {
            if (const auto chat = documentContext(context.sessionId)) {
                // Even an empty groupId in the context ends the search here, since it is the else
                // branch that loads the document.
                if (const auto group = contextData(*chat, "groupId")) {
                    groupId = *group;
                } else if (chat->entityId) {
                    if (const auto node = co_await service().queryNode(*chat->entityId))
                        groupId = node->docGroupId.value_or(QString());
                }
            }
        }
        if (groupId.isEmpty())
            co_return fail("current_doc_group", QStringLiteral("当前没有打开的文档分组"));
        const auto group = co_await service().queryDocGroup(groupId);
        if (!group)
            co_return fail("current_doc_group", QStringLiteral("文档分组不存在"));
        co_return ok("current_doc_group",
                     {{"groupId", id(group->uuid)},
                      {"title", text(group->title)},
                      {"description", text(group->description)},
                      {"repositoryId", text(group->docRepoId)},
                      {"orderIndex", group->orderIndex ? base::Json(*group->orderIndex) : base::Json()},
                      {"createTime", timeOrNull(group->createTime)},
                      {"updateTime", timeOrNull(group->updateTime)}});
    } catch (const std::exception &e) {
        co_return caught("current_doc_group", QStringLiteral("获取文档分组失败: "), e);
    }
}

// ---- Nodes

// Why Markdown may not be written into the node: its own type says what it
// opens as, else its content's.
std::optional<QString> writeRefusal(const Node &node, const std::optional<Content> &content)
{
    // An answer that is present is the refusal text, and nothing means that writing is allowed. A
    // node without a type and without content passes nothing on and leaves the decision to
    // documentRefusal.
    return MarkdownWriteTarget::documentRefusal(node.docNodeType ? node.docNodeType
                                                : content        ? content->docNodeType
                                                                 : std::nullopt);
}

// The node's own group and repository win; the two JSON arguments only fill in what it lacks.
// Callers choose how a gap looks: the page path passes null or the page's id for the group, the
// chat path passes empty texts.
base::Json nodeData(const Node &node, const std::optional<Content> &content, base::Json groupId,
                    base::Json repositoryId)
{
    return {{"nodeId", id(node.uuid)},
            {"title", text(node.title)},
            {"content", base::toStd(contentText(content))},
            {"groupId", node.docGroupId ? base::Json(base::toStd(*node.docGroupId)) : std::move(groupId)},
            {"repositoryId", node.docRepoId ? base::Json(base::toStd(*node.docRepoId)) : std::move(repositoryId)},
            {"parentNodeId", textOrNull(node.puuid)}};
}

// The node the current page names. Nothing when the page names none; the
// message form when the node it names is gone.
QCoro::Task<std::optional<FunctionResult>> pageNode(QString spaceId)
{
    const auto service = [&]() -> DocServiceImpl & { return DocServiceImpl::getInstance(spaceId); };
    const auto &page = currentPage();
    if (!page)
        co_return std::nullopt;
    // Copied before the first wait, because the page behind the reference may change while the
    // node is being loaded.
    const PageItem entry = *page;
    const auto nodeId = pageParam(entry, "docNodeId");
    auto groupId = pageParam(entry, "docGroupId");
    const auto repositoryId = pageParam(entry, "docRepoId");
    // The route fills in the group only when the parameter is missing or empty; an explicit
    // docGroupId keeps precedence.
    if ((!groupId || groupId->isEmpty()) && isGroupRoute(entry.key))
        groupId = lastSegment(entry.key);
    // Returning nothing lets currentDocNode go on to the chat context. A page that shows only a
    // group ends here.
    if (!nodeId || nodeId->isEmpty())
        co_return std::nullopt;
    // A page that names a vanished node gives a success with a message but without a nodeId.
    // Callers must look for that key before they use the result as a node.
    const auto node = co_await service().queryNode(*nodeId);
    if (!node)
        co_return ok("current_doc_node", {{"groupId", textOrNull(groupId)},
                                          {"repositoryId", textOrNull(repositoryId)},
                                          {"message", "当前在文档分组页面，但没有打开具体的文档节点"}});
    const auto content = co_await service().queryNodeContent(*nodeId);
    co_return ok("current_doc_node", nodeData(*node, content, textOrNull(groupId), text(repositoryId)));
}

QCoro::Task<FunctionResult> currentDocNode(base::Json, ToolCallContext context)
{
    const auto service = [&]() -> DocServiceImpl & { return DocServiceImpl::getInstance(context.spaceId); };
    // The page is asked first, and whatever it answers is final, the message form included. The
    // chat context counts only when the page names no node.
    if (auto fromPage = co_await pageNode(context.spaceId))
        co_return *fromPage;
    if (const auto chat = documentContext(context.sessionId)) {
        if (!chat->entityId)
            co_return fail("current_doc_node", QStringLiteral("文档节点ID不存在"));
        try {
            const auto node = co_await service().queryNode(*chat->entityId);
            if (!node)
                co_return fail("current_doc_node", QStringLiteral("文档节点不存在"));
            const auto content = co_await service().queryNodeContent(*chat->entityId);
            co_return ok("current_doc_node", nodeData(*node, content, "", ""));
        } catch (const std::exception &e) {
            co_return caught("current_doc_node", QStringLiteral("获取文档节点失败: "), e);
        }
    }
    co_return fail("current_doc_node", QStringLiteral("当前没有打开的文档节点"));
}

// Cuts only for a positive maxLength below the text's size: 4 on a text of 10 gives length 4 and
// truncated true, while 0, a negative number, 10 or no limit give the whole text. The length told
// is that of the returned text, and no dots are added to it.
FunctionResult contentResult(const char *name, const QString &nodeId, const QString &whole,
                             const std::optional<qint64> &maxLength)
{
    QString value = whole;
    bool truncated = false;
    if (maxLength && *maxLength > 0 && *maxLength < whole.size()) {
        value = whole.left(int(*maxLength));
        truncated = true;
    }
    const auto length = value.size();
    return ok(name, {{"nodeId", base::toStd(nodeId)},
                     {"content", base::toStd(value)},
                     {"length", length},
                     {"truncated", truncated}});
}

QCoro::Task<FunctionResult> currentDocNodeContent(base::Json args, ToolCallContext context)
{
    const auto service = [&]() -> DocServiceImpl & { return DocServiceImpl::getInstance(context.spaceId); };
    try {
        const auto maxLength = wholeNumber(args, "maxLength");
        // Only the page is consulted here and not the chat context, so this can fail where
        // current_doc_node still finds the chat's document.
        const auto found = co_await pageNode(context.spaceId);
        if (!found)
            co_return fail("current_doc_node_content", QStringLiteral("当前没有打开的文档节点"));
        if (!found->isSuccess)
            co_return fail("current_doc_node_content", found->error.value_or(QStringLiteral("无法获取当前文档节点")));
        // Catches the message form of pageNode, which is a success without a nodeId. Reading the
        // key below without this test would fail on it.
        if (!found->data || !found->data->contains("nodeId"))
            co_return fail("current_doc_node_content", QStringLiteral("文档节点ID不存在"));
        const QString nodeId = base::fromStd((*found->data)["nodeId"].get<std::string>());
        // Read again although pageNode already returned a text: nodeData shows missing content as
        // an empty text, and only the record itself tells missing from empty.
        const auto content = co_await service().queryNodeContent(nodeId);
        if (!content)
            co_return fail("current_doc_node_content", QStringLiteral("文档内容不存在"));
        co_return contentResult("current_doc_node_content", nodeId, contentText(content), maxLength);
    } catch (const std::exception &e) {
        co_return caught("current_doc_node_content", QStringLiteral("获取文档内容失败: "), e);
    }
}

QCoro::Task<FunctionResult> currentPageInfo(base::Json args, ToolCallContext)
{
    try {
        const bool includeState = boolArg(args, "includeState").value_or(false);
        const auto &page = currentPage();
        if (!page)
            co_return fail("current_page", QStringLiteral("无法获取当前页面信息"));
        base::Json data{{"route", base::toStd(page->key)},
                        {"name", base::toStd(page->name)},
                        {"params", base::variantToJson(page->params.value_or(QVariantMap()))}};
        const QVariantMap state = page->stateMap.value_or(QVariantMap());
        if (includeState) {
            data["state"] = base::variantToJson(state);
        } else {
            // By default only the names of the state entries are listed. They show what a second
            // call with includeState would return, without carrying possibly large values.
            base::Json keys = base::Json::array();
            for (auto it = state.cbegin(); it != state.cend(); ++it)
                keys.push_back(base::toStd(it.key()));
            data["stateKeys"] = std::move(keys);
        }
        co_return ok("current_page", std::move(data));
    } catch (const std::exception &e) {
        co_return caught("current_page", QStringLiteral("获取当前页面信息失败: "), e);
    }
}

QCoro::Task<FunctionResult> createDocNode(base::Json args, ToolCallContext context)
{
    const auto service = [&]() -> DocServiceImpl & { return DocServiceImpl::getInstance(context.spaceId); };
    try {
        const auto groupId = requiredText(args, "groupId");
        if (!groupId)
            co_return fail("create_doc_node", QStringLiteral("groupId 参数不能为空"));
        const auto title = requiredText(args, "title");
        if (!title)
            co_return fail("create_doc_node", QStringLiteral("title 参数不能为空"));
        const QString content = textArg(args, "content").value_or(QString());
        // Stored as given, without checking that the parent exists. getDocTree puts a node whose
        // parent is not in the group's list at the top, so it still shows.
        const auto parentNodeId = textArg(args, "parentNodeId");
        const qint64 orderIndex = wholeNumber(args, "orderIndex").value_or(0);
        // The group is needed for more than the existence check: the node takes its repository id
        // from it, so the two always agree at creation.
        const auto group = co_await service().queryDocGroup(*groupId);
        if (!group)
            co_return fail("create_doc_node", QStringLiteral("文档分组不存在"));
        Node node;
        node.uuid = cloud_client::UuidValue::generate();
        node.docGroupId = *groupId;
        node.docRepoId = group->docRepoId;
        node.title = *title;
        node.puuid = parentNodeId;
        node.orderIndex = orderIndex;
        // Used for the node and for its first content below, so that both carry the same time.
        const auto stamp = now();
        node.createTime = stamp;
        node.updateTime = stamp;
        // The node comes first, because the content written next refers to its id. An empty
        // content writes nothing, and the node then starts without Markdown.
        co_await service().createDocNode(node);
        const QString nodeId = node.uuid.toString();
        if (!content.isEmpty())
            co_await DocMarkdownContent::write(context.spaceId, nodeId, content, stamp);
        // Last, so that the page opens on a node whose text is already stored.
        co_await openGroup(*groupId, nodeId);
        co_return ok("create_doc_node", {{"nodeId", base::toStd(nodeId)},
                                         {"title", base::toStd(*title)},
                                         {"groupId", base::toStd(*groupId)},
                                         {"parentNodeId", textOrNull(parentNodeId)}});
    } catch (const std::exception &e) {
        co_return caught("create_doc_node", QStringLiteral("创建文档节点失败: "), e);
    }
}

// Loads the node, asks whether Markdown may be written into it, and only then saves, the node's
// own row before its content. The order matters: a refusal has to come before the first save.
QCoro::Task<FunctionResult> updateDocNode(base::Json args, ToolCallContext context)
{
    const auto service = [&]() -> DocServiceImpl & { return DocServiceImpl::getInstance(context.spaceId); };
    try {
        const auto nodeId = requiredText(args, "nodeId");
        if (!nodeId)
            co_return fail("update_doc_node", QStringLiteral("nodeId 参数不能为空"));
        const auto content = requiredText(args, "content");
        if (!content)
            co_return fail("update_doc_node", QStringLiteral("content 参数不能为空"));
        const bool append = boolArg(args, "append").value_or(false);
        const auto title = textArg(args, "title");
        auto node = co_await service().queryNode(*nodeId);
        if (!node)
            co_return fail("update_doc_node", QStringLiteral("文档节点不存在"));
        // Nothing is saved, not even the title, for a node the Markdown would destroy.
        if (const auto refusal = writeRefusal(*node, co_await service().queryNodeContent(*nodeId)))
            co_return fail("update_doc_node", *refusal);
        // An empty title counts as not given and keeps the old one, so this tool cannot blank a
        // title.
        if (title && !title->isEmpty())
            node->title = *title;
        node->updateTime = now();
        co_await service().updateDocNode(*node);
        if (append)
            co_await DocMarkdownContent::append(context.spaceId, *nodeId, *content, now());
        else
            co_await DocMarkdownContent::write(context.spaceId, *nodeId, *content, now());
        co_return ok("update_doc_node",
                     {{"nodeId", base::toStd(*nodeId)}, {"title", text(node->title)}, {"appended", append}});
    } catch (const std::exception &e) {
        co_return caught("update_doc_node", QStringLiteral("更新文档节点失败: "), e);
    }
}

// Children in list order, depth first. A node met twice is not taken again,
// so parent ids that loop end the walk instead of recursing forever.
void collectChildren(const QString &parentId, const QList<Node> &all, QList<Node> &out, QSet<QString> &seen)
{
    // Scans the whole list once for each node taken, without needing parents to come before their
    // children. The caller must put the start node into seen beforehand: if A is the parent of B
    // and B of A, starting at A takes B and then stops, and A does not become its own descendant.
    for (const Node &node : all) {
        const QString nodeId = node.uuid.toString();
        if (node.puuid.value_or(QString()) != parentId || seen.contains(nodeId))
            continue;
        // Marked before the descent; marked afterwards, a loop in the parent ids would come back
        // to this node and recurse without end.
        seen.insert(nodeId);
        out.append(node);
        collectChildren(nodeId, all, out, seen);
    }
}

// Deletes a node and, unless recursive is false, the nodes below it. An omitted recursive means
// true, so a plain call takes the subtree along.
QCoro::Task<FunctionResult> deleteDocNode(base::Json args, ToolCallContext context)
{
    const auto service = [&]() -> DocServiceImpl & { return DocServiceImpl::getInstance(context.spaceId); };
    try {
        const auto nodeId = requiredText(args, "nodeId");
        if (!nodeId)
            co_return fail("delete_doc_node", QStringLiteral("nodeId 参数不能为空"));
        const bool recursive = boolArg(args, "recursive").value_or(true);
        const auto node = co_await service().queryNode(*nodeId);
        if (!node)
            co_return fail("delete_doc_node", QStringLiteral("文档节点不存在"));
        // Starts at 1 for the node itself. With two children, one of which has a child of its own,
        // it ends at 1 + 3 = 4.
        qint64 deleted = 1;
        // Descendants are found through the group's list, so a node without a group has none
        // collected and is deleted alone.
        if (recursive && node->docGroupId) {
            const QList<Node> all = co_await service().queryDocNodeList(*node->docGroupId);
            QList<Node> children;
            QSet<QString> seen{node->uuid.toString()};
            collectChildren(node->uuid.toString(), all, children, seen);
            deleted += children.size();
            if (!children.isEmpty())
                co_await service().deleteDocNodeList(children);
        }
        // The node goes after its descendants. If deleting them throws, it is still there and the
        // call can be repeated; the other way round, the way to the rest would be lost.
        co_await service().deleteDocNode(*node);
        co_return ok("delete_doc_node", {{"nodeId", base::toStd(*nodeId)}, {"deletedCount", deleted}});
    } catch (const std::exception &e) {
        co_return caught("delete_doc_node", QStringLiteral("删除文档节点失败: "), e);
    }
}

// Works in three passes: it makes a flat item for each node, links the items by position, then
// builds the nested JSON from the roots. Positions in nodes, items, parentOf and children all
// refer to the same node, so nodes must not be reordered or skipped in between.
QCoro::Task<FunctionResult> getDocTree(base::Json args, ToolCallContext context)
{
    const auto service = [&]() -> DocServiceImpl & { return DocServiceImpl::getInstance(context.spaceId); };
    try {
        const auto groupId = requiredText(args, "groupId");
        if (!groupId)
            co_return fail("get_doc_tree", QStringLiteral("groupId 参数不能为空"));
        const bool includeContent = boolArg(args, "includeContent").value_or(false);
        const auto maxDepth = wholeNumber(args, "maxDepth");
        const QList<Node> nodes = co_await service().queryDocNodeList(*groupId);
        // Maps a node id to its position. It has to be complete before parents are resolved, since
        // a child may come before its parent in the list.
        QHash<QString, int> index;
        QList<base::Json> items;
        for (const Node &node : nodes) {
            base::Json item{{"nodeId", id(node.uuid)},
                            {"title", text(node.title)},
                            {"depth", 0},
                            {"children", base::Json::array()}};
            // Costs one query for each node, which is why it happens only on request. The text is
            // cut to 200 characters plus dots.
            if (includeContent) {
                const auto content = co_await service().queryNodeContent(node.uuid.toString());
                item["content"] = base::toStd(cutWithEllipsis(contentText(content), 200));
            }
            index.insert(node.uuid.toString(), int(items.size()));
            items.append(std::move(item));
        }
        // Parent links are taken in list order; one that would close a loop
        // leaves its node at the top, so every node is listed once.
        QList<int> parentOf(items.size(), -1);
        QList<QList<int>> children(items.size());
        QList<int> roots;
        for (int i = 0; i < nodes.size(); ++i) {
            const QString parent = nodes[i].puuid.value_or(QString());
            // No parent, or one that is not in this group's list, gives -1, and the node becomes a
            // root instead of disappearing.
            int p = parent.isEmpty() ? -1 : index.value(parent, -1);
            // Climbs from the wanted parent through the links accepted so far. If A names B and B
            // names A, A goes under B first; for B the climb runs from A to B, finds B itself, and
            // B becomes a root. A node that names itself is caught at the first step. The climb
            // ends because accepted links never form a loop.
            for (int up = p; up != -1 && p != -1; up = parentOf[up])
                if (up == i)
                    p = -1;
            if (p == -1) {
                roots.append(i);
            } else {
                parentOf[i] = p;
                children[p].append(i);
            }
        }
        qint64 total = 0;
        // A std::function, because the lambda calls itself. It works on a copy of the item and
        // gives it its real depth, since all items start with depth 0.
        std::function<base::Json(int, qint64)> build = [&](int i, qint64 level) {
            base::Json item = items[i];
            item["depth"] = level;
            // Counts the nodes that reach the answer, so children cut off by maxDepth are not part
            // of totalNodes.
            ++total;
            // maxDepth is the deepest level listed: 0 gives the roots alone, 1 the roots and their
            // children. Without it the whole tree is built.
            if (!maxDepth || level < *maxDepth)
                for (int child : children[i])
                    item["children"].push_back(build(child, level + 1));
            return item;
        };
        base::Json tree = base::Json::array();
        for (int i : roots)
            tree.push_back(build(i, 0));
        co_return ok("get_doc_tree",
                     {{"groupId", base::toStd(*groupId)}, {"tree", std::move(tree)}, {"totalNodes", total}});
    } catch (const std::exception &e) {
        co_return caught("get_doc_tree", QStringLiteral("获取文档树失败: "), e);
    }
}

// Reads a node's text by id and shares contentResult with the tool for the current node, so both
// cut and report lengths alike. Missing content is a failure, while empty content is a success of
// length 0.
QCoro::Task<FunctionResult> getDocNodeContent(base::Json args, ToolCallContext context)
{
    const auto service = [&]() -> DocServiceImpl & { return DocServiceImpl::getInstance(context.spaceId); };
    try {
        const auto nodeId = requiredText(args, "nodeId");
        if (!nodeId)
            co_return fail("get_doc_content", QStringLiteral("nodeId 参数不能为空"));
        const auto maxLength = wholeNumber(args, "maxLength");
        const auto content = co_await service().queryNodeContent(*nodeId);
        if (!content)
            co_return fail("get_doc_content", QStringLiteral("文档内容不存在"));
        co_return contentResult("get_doc_content", *nodeId, contentText(content), maxLength);
    } catch (const std::exception &e) {
        co_return caught("get_doc_content", QStringLiteral("获取文档内容失败: "), e);
    }
}

QCoro::Task<FunctionResult> setDocNodeContent(base::Json args, ToolCallContext context)
{
    const auto service = [&]() -> DocServiceImpl & { return DocServiceImpl::getInstance(context.spaceId); };
    try {
        const auto nodeId = requiredText(args, "nodeId");
        if (!nodeId)
            co_return fail("set_doc_content", QStringLiteral("nodeId 参数不能为空"));
        // Plain textArg and not requiredText: an empty text is a valid value here and empties the
        // document when replacing. Only a missing argument is refused.
        const auto content = textArg(args, "content");
        if (!content)
            co_return fail("set_doc_content", QStringLiteral("content 参数不能为空"));
        const bool append = boolArg(args, "append").value_or(false);
        const auto node = co_await service().queryNode(*nodeId);
        if (!node)
            co_return fail("set_doc_content", QStringLiteral("文档节点不存在"));
        // Read before the write for two reasons: its type takes part in the refusal, and its old
        // text is needed for the length reported after appending.
        const auto existing = co_await service().queryNodeContent(*nodeId);
        if (const auto refusal = writeRefusal(*node, existing))
            co_return fail("set_doc_content", *refusal);
        // The text form the write leaves, whose length is told.
        const QString markdown =
            append ? (existing ? existing->textContent.value_or(QString()) : QString()) + u'\n' + *content : *content;
        if (append)
            co_await DocMarkdownContent::append(context.spaceId, *nodeId, *content, now());
        else
            co_await DocMarkdownContent::write(context.spaceId, *nodeId, *content, now());
        // Sent after the write, so that whoever reloads on this notice finds the new text and not
        // the old one.
        co_await EditServiceImpl::getInstance(SpaceUtil::getCurrentSpaceId())
            .notifyDocUpdated(*nodeId, base::Json{{"refresh", true}});
        // When appending, the old text, one line break and the new text are counted: "ab" and "cd"
        // give 2 + 1 + 2 = 5. With no old text the line break still counts, which gives 3.
        const auto length = markdown.size();
        co_return ok("set_doc_content", {{"nodeId", base::toStd(*nodeId)}, {"length", length}, {"appended", append}});
    } catch (const std::exception &e) {
        co_return caught("set_doc_content", QStringLiteral("写入文档内容失败: "), e);
    }
}

// The service picks the candidate documents; the scan here finds the matching lines in each and
// adds their surroundings. A document that the service returned stays in the result even when no
// single line matches, with a matchCount of 0.
QCoro::Task<FunctionResult> searchDocNodeContent(base::Json args, ToolCallContext context)
{
    const auto service = [&]() -> DocServiceImpl & { return DocServiceImpl::getInstance(context.spaceId); };
    try {
        const auto keyword = requiredText(args, "keyword");
        if (!keyword)
            co_return fail("search_doc_content", QStringLiteral("keyword 参数不能为空"));
        const auto repositoryId = textArg(args, "repositoryId");
        const auto groupId = textArg(args, "groupId");
        const qint64 limit = wholeNumber(args, "limit").value_or(20);
        const qint64 contextLines = wholeNumber(args, "contextLines").value_or(3);
        const QList<Content> records = co_await service().searchDocByKeyword(repositoryId, *keyword, groupId,
                                                                             int(limit));
        // Lower-cased once here, because the scan compares it with every line.
        const QString folded = keyword->toLower();
        base::Json results = base::Json::array();
        for (const Content &record : records) {
            if (qint64(results.size()) >= limit)
                break;
            const auto node = co_await service().queryNode(record.docNodeId.value_or(QString()));
            // Content whose node is gone is skipped and does not count towards the limit.
            if (!node)
                continue;
            // An own copy, captured by value below: the scan runs outside the event loop and must
            // not share data with it.
            const QString whole = contentText(record);
            // A long document takes its time to scan: off the event loop, and
            // its matches keep to what one answer can carry.
            const base::Json matches = co_await base::runInBackground([whole, folded, contextLines] {
                const QStringList lines = whole.split(QLatin1Char('\n'));
                // Keeps the window within bounds: -5 becomes 0, so only the matching line is
                // shown, and 50 becomes 20.
                const qint64 around = std::clamp<qint64>(contextLines, 0, kMaxContextLines);
                base::Json found = base::Json::array();
                // Stops at whichever comes first, the end of the text or 100 matches, so the rest
                // of a document full of hits is not scanned.
                for (int i = 0; i < lines.size() && found.size() < kMaxMatchesPerNode; ++i) {
                    // Matching goes line by line: a line that holds the keyword twice is one
                    // match, and a keyword with a line break in it matches no line.
                    if (!lines[i].toLower().contains(folded))
                        continue;
                    const qint64 from = qMax<qint64>(0, i - around);
                    const qint64 to = qMin<qint64>(lines.size() - 1, i + around);
                    QStringList context;
                    // Positions count from 0 and the numbers shown from 1. The matching line is
                    // marked, as in ">> 2: text", and its neighbours get two spaces instead, so
                    // the numbers start in the same column.
                    for (qint64 j = from; j <= to; ++j)
                        context << (j == i ? QStringLiteral(">>") : QStringLiteral("  ")) + u' '
                                       + QString::number(j + 1) + QStringLiteral(": ")
                                       + cutWithEllipsis(lines[int(j)], kMaxContextLineChars);
                    found.push_back({{"lineNumber", i + 1},
                                     {"line", base::toStd(cutWithEllipsis(lines[i], kMaxContextLineChars))},
                                     {"context", base::toStd(context.join(QLatin1Char('\n')))}});
                }
                return found;
            });
            const auto matchCount = matches.size();
            results.push_back({{"nodeId", text(record.docNodeId)},
                               {"title", text(node->title)},
                               {"groupId", text(node->docGroupId)},
                               {"repositoryId", text(node->docRepoId)},
                               {"matchCount", matchCount},
                               {"matches", std::move(matches)},
                               {"preview", base::toStd(cutWithEllipsis(whole, 200))}});
        }
        const auto count = results.size();
        co_return ok("search_doc_content",
                     {{"keyword", base::toStd(*keyword)}, {"count", count}, {"results", std::move(results)}});
    } catch (const std::exception &e) {
        co_return caught("search_doc_content", QStringLiteral("搜索文档内容失败: "), e);
    }
}

// A simple search over content records: it gives a short preview and no line matches. An omitted
// keyword is passed on as an empty text.
QCoro::Task<FunctionResult> searchDocs(base::Json args, ToolCallContext context)
{
    const auto service = [&]() -> DocServiceImpl & { return DocServiceImpl::getInstance(context.spaceId); };
    const QString keyword = textArg(args, "keyword").value_or(QString());
    const qint64 limit = wholeNumber(args, "limit").value_or(10);
    const QList<Content> records = co_await service().queryDocList(keyword, {}, QString());
    base::Json docs = base::Json::array();
    for (const Content &record : records) {
        if (qint64(docs.size()) >= limit)
            break;
        // The documentId is that of the content record and not the docNodeId, so it is not the
        // nodeId that the node tools expect. The title prefers the file name, and the preview is
        // the first 100 characters without dots.
        docs.push_back({{"documentId", id(record.uuid)},
                        {"groupId", textOrNull(record.docGroupId)},
                        {"title", base::toStd(record.fileName.value_or(record.title.value_or(QString())))},
                        {"preview", base::toStd(record.textContent.value_or(QString()).left(100))}});
    }
    const auto count = docs.size();
    co_return ok("search_docs", {{"count", count}, {"docs", std::move(docs)}});
}

base::Json tagsProperty()
{
    return base::Json{{"type", "array"}, {"items", {{"type", "string"}}}, {"description", "任务标签列表"}};
}

base::Json arrayProperty(const char *description)
{
    return base::Json{{"type", "array"}, {"items", {{"type", "string"}}}, {"description", description}};
}

} // namespace

// Ties each tool name to its description, argument schema, permission and handler. The list after
// the properties names the arguments that must be given; the handlers check them again, because a
// call can still arrive without them or with empty texts.
void DocFunctions::registerTools()
{
    // Puts each tool into the doc set. Descriptions are converted from UTF-8 because they hold
    // Chinese text; names are converted as Latin-1 and must stay plain ASCII.
    const auto add = [](const char *name, const char *description, base::Json parameters, ToolPermission permission,
                        ToolHandler handler) {
        ChatFunctions::registerTool({ToolSet::doc,
                                     {QString::fromLatin1(name), QString::fromUtf8(description), std::move(parameters)},
                                     std::move(permission),
                                     std::move(handler)});
    };
    const base::Json none = base::Json::object();
    // One permission key shared by the tools that search or look around, in place of a key for
    // each document.
    const QString search = QStringLiteral("doc_search");
    // Builds the permission for tools that work on one document: its key comes from the nodeId
    // argument with the prefix "doc:", so documents are told apart.
    const auto node = [](PermissionType type) {
        return ToolPermission(type).keyedById("nodeId", QStringLiteral("doc:"));
    };
    add("create_doc_repository", "创建新的文档仓库",
        functionSchema({{"title", property("string", "仓库名称")},
                        {"description", property("string", "仓库描述")},
                        {"tags", arrayProperty("标签列表")}},
                       {"title"}),
        PermissionType::docWrite, createDocRepository);
    add("search_doc_repositories", "搜索文档仓库",
        functionSchema({{"keyword", property("string", "搜索关键词")},
                        {"tags", arrayProperty("按标签筛选")},
                        {"limit", property("number", "返回结果数量限制")}}),
        ToolPermission(PermissionType::docRead).keyedAs(search), searchDocRepositories);
    add("delete_doc_repository", "删除文档仓库",
        functionSchema({{"repositoryId", property("string", "要删除的仓库ID")}}, {"repositoryId"}),
        PermissionType::docDelete, deleteDocRepository);
    add("create_doc_group", "在指定文档仓库中创建文档分组（层级关系docRepo/docGroup）",
        functionSchema({{"repositoryId", property("string", "文档仓库ID")},
                        {"title", property("string", "分组名称")},
                        {"description", property("string", "分组描述")},
                        {"orderIndex", property("number", "排序索引")}},
                       {"repositoryId", "title"}),
        PermissionType::docWrite, createDocGroup);
    add("search_doc_groups", "搜索文档分组(文档仓库内部分组)",
        functionSchema({{"repositoryId", property("string", "限制在指定仓库内")},
                        {"keyword", property("string", "搜索关键词")},
                        {"limit", property("number", "返回结果数量限制")}}),
        ToolPermission(PermissionType::docRead).keyedAs(search), searchDocGroups);
    add("delete_doc_group", "删除文档分组(文档仓库内部分组)",
        functionSchema({{"groupId", property("string", "要删除的分组ID")}}, {"groupId"}), PermissionType::docDelete,
        deleteDocGroup);
    add("current_doc_repository", "获取当前打开的文档仓库信息", functionSchema(none),
        ToolPermission(PermissionType::docRead).keyedAs(search), currentDocRepository);
    add("current_doc_group", "获取当前打开的文档分组信息", functionSchema(none),
        ToolPermission(PermissionType::docRead).keyedAs(search), currentDocGroup);
    add("current_doc_node", "获取当前打开的文档节点信息", functionSchema(none),
        node(PermissionType::docRead).describedAs(QStringLiteral("读取当前文档")), currentDocNode);
    add("current_doc_node_content", "获取当前打开的文档节点内容(markdown)",
        functionSchema({{"maxLength", property("number", "返回内容的最大长度（默认返回全部内容）")}}),
        node(PermissionType::docRead).describedAs(QStringLiteral("读取当前文档内容")), currentDocNodeContent);
    // Keyed by title and not by nodeId, because the node gets its id only when the handler runs.
    // The description shown uses the title too, with a fixed text for a call that has none.
    add("create_doc_node", "创建文档节点（文档仓库>文档分组>文档节点）",
        functionSchema({{"groupId", property("string", "文档分组ID")},
                        {"title", property("string", "节点标题")},
                        {"tags", tagsProperty()},
                        {"parentNodeId", property("string", "父节点ID（用于创建层级结构）")},
                        {"orderIndex", property("number", "排序索引")}},
                       {"groupId", "title"}),
        ToolPermission(PermissionType::docWrite)
            .keyedByTitle()
            .describedWith(QStringLiteral("创建文档: "), "title", QStringLiteral("新文档"))
            .remembersAnyCall(),
        createDocNode);
    add("update_doc_node", "更新文档节点",
        functionSchema({{"nodeId", property("string", "文档节点ID")},
                        {"title", property("string", "新的标题")},
                        {"tags", tagsProperty()}},
                       {"nodeId"}),
        node(PermissionType::docWrite).remembersAnyCall(), updateDocNode);
    add("delete_doc_node", "删除文档节点",
        functionSchema({{"nodeId", property("string", "要删除的节点ID")},
                        {"recursive", property("boolean", "是否递归删除子节点（默认true）")}},
                       {"nodeId"}),
        node(PermissionType::docDelete).describedAs(QStringLiteral("删除文档")).remembersAnyCall(), deleteDocNode);
    add("get_doc_node_content", "获取文档节点的内容",
        functionSchema({{"nodeId", property("string", "文档节点ID")},
                        {"maxLength", property("number", "返回内容的最大长度（默认返回全部内容）")}},
                       {"nodeId"}),
        node(PermissionType::docRead), getDocNodeContent);
    add("set_doc_node_content", "写入/更新文档节点的内容",
        functionSchema({{"nodeId", property("string", "文档节点ID")},
                        {"content", property("string", "要写入的内容（Markdown格式）")},
                        {"append", property("boolean", "是否追加内容而不是替换（默认false）")}},
                       {"nodeId", "content"}),
        node(PermissionType::docWrite).describedAs(QStringLiteral("修改文档内容")).remembersAnyCall(),
        setDocNodeContent);
    add("search_doc_node_content", "在文档内容中搜索关键词",
        functionSchema({{"keyword", property("string", "搜索关键词")},
                        {"repositoryId", property("string", "限制在指定仓库内搜索")},
                        {"groupId", property("string", "限制在指定分组内搜索")},
                        {"limit", property("number", "返回结果数量限制")},
                        {"contextLines", property("number", "返回匹配行前后的上下文行数（默认3行）")}},
                       {"keyword"}),
        ToolPermission(PermissionType::docRead).keyedAs(search).describedAs(QStringLiteral("搜索文档")),
        searchDocNodeContent);
    add("search_docs", "搜索文档（向后兼容）",
        functionSchema(
            {{"keyword", property("string", "搜索关键词")}, {"limit", property("number", "返回结果数量限制")}}),
        ToolPermission(PermissionType::docRead).keyedAs(search).describedAs(QStringLiteral("搜索文档")), searchDocs);
    add("get_doc_tree", "获取文档树形结构",
        functionSchema({{"groupId", property("string", "文档分组ID")},
                        {"includeContent", property("boolean", "是否包含文档内容（默认false）")},
                        {"maxDepth", property("number", "最大深度限制（默认无限制）")}},
                       {"groupId"}),
        ToolPermission(PermissionType::docRead).keyedAs(search), getDocTree);
    // Not tied to documents, as it describes any open page, but it sits in the doc set and uses
    // the same read permission and key as the searches.
    add("current_page", "获取当前页面的路由信息、参数和状态数据",
        functionSchema({{"includeState", property("boolean", "是否包含页面控制器状态数据（默认false）")}}),
        ToolPermission(PermissionType::docRead).keyedAs(search), currentPageInfo);
}

} // namespace tavrio
