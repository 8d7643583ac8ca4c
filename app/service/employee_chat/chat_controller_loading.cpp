/*
 * Loads a session's stored messages, groups them for the view and works out the texts shown for
 * retries. A reload request passes a throttle, refreshes the proxy first if forced, loads under
 * _loadLock and ends in a debounced view update. The newest page can be shown first, with
 * _historyFrom marking the oldest message read; older pages are joined in front of the shown
 * groups or, failing that, read by a full load of a wider window. The _last fields hold the inputs
 * and result of the latest load, and comparing with them lets the next one skip work.
 */
#include "app/service/employee_chat/chat_controller_base.h"

#include "app/service/ai/ai_logger.h"
#include "app/service/ai/permission_service.h"
#include "app/service/employee_chat/agent_message_converter.h"
#include "app/service/employee_chat/chat_perf_log.h"
#include "app/service/employee_chat/loose_values.h"
#include "app/service/employee_chat/message_grouper.h"
#include "app/service/sync/sync_timers.h"

#include "agent/src/agent/client/cached_agent_proxy.h"

#include "base/async_mutex.h"
#include "base/clock.h"
#include "base/platform/stack_trace.h"

#include <qcoro/qcorofuture.h>

#include <QElapsedTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <utility>

namespace tavrio {

namespace {

using base::Json;

// Windows this long convert and group on a worker thread.
constexpr qsizetype kOffThreadFrom = 300;

QString errorText(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

std::optional<QString> requestIdOf(const ChatMessage &m)
{
    return m.metadata ? base::stringMember(*m.metadata, "requestId") : std::nullopt;
}

Json idList(const QList<ChatMessage> &list)
{
    Json ids = Json::array();
    for (const ChatMessage &m : list)
        ids.push_back(base::toStd(m.id));
    return ids;
}

// Lists of thousands of messages take milliseconds to free: the last
// reference to a replaced one goes on a worker thread.
template <typename... Lists>
void freeOnWorkerThread(Lists &&...lists)
{
    // The lists move into a closure with an empty body, and they are released when the worker
    // drops it. If another copy still shares the data, this only lowers the reference count.
    // Nobody waits for the task.
    [[maybe_unused]] const auto freed = QtConcurrent::run([... held = std::forward<Lists>(lists)] {});
}

int countFiles(const QList<ChatMessage> &list)
{
    return int(
        std::count_if(list.begin(), list.end(), [](const ChatMessage &m) { return m.type == ChatMessageType::file; }));
}

} // namespace

QCoro::Task<void> ChatControllerBase::loadMessages()
{
    QPointer<ChatControllerBase> self(this);
    // The local shared_ptr keeps the mutex alive while this coroutine waits or holds the guard,
    // even if the controller is destroyed meanwhile.
    std::shared_ptr<base::AsyncMutex> lock = _loadLock;
    auto guard = co_await lock->scopedLock();
    if (!self)
        co_return;
    co_await _loadMessagesLocked();
}

// The caller must hold _loadLock, since the steps replace messages and groupedMessages with
// suspensions in between. Standard exceptions end in the log here, so an awaiting reload carries
// on as after a normal load.
QCoro::Task<void> ChatControllerBase::_loadMessagesLocked()
{
    QPointer<ChatControllerBase> self(this);
    // Both the controller and the proxy can go away during a suspension, so both pointers are
    // tested again after an await before members are used.
    QPointer<agent::CachedAgentProxy> proxy = agentProxy;
    if (!proxy) {
        AILogger::warning(QStringLiteral("AgentProxy 未初始化，无法加载消息"),
                          Json{{"employeeId", base::toStd(employeeId)}});
        co_return;
    }
    const QString tag = QStringLiteral("[") + perfLogTag();
    QElapsedTimer total;
    total.start();
    QElapsedTimer step;
    step.start();
    try {
        const QList<agent::AgentMessage> whole = co_await proxy->getMessages();
        if (!self || !proxy)
            co_return;
        chatPerfLine(tag + QStringLiteral("]   getSessionMessages: ") + QString::number(step.restart())
                        + QStringLiteral("ms (") + QString::number(whole.size()) + QStringLiteral("条)"));
        // Only the messages from the oldest one read in so far: the older
        // ones come a page at a time as the reader scrolls up to them.
        QList<agent::AgentMessage> stored = whole;
        // With 500 stored messages and the mark at index 450, stored holds the last 50. A mark
        // that is no longer found, or that is the very first message, is cleared and the window
        // becomes the whole history.
        if (_historyFrom) {
            const auto from = std::find_if(whole.cbegin(), whole.cend(),
                                           [&](const agent::AgentMessage &m) { return m.id == *_historyFrom; });
            if (from == whole.cend() || from == whole.cbegin())
                _historyFrom.reset();
            else
                stored = whole.mid(from - whole.cbegin());
        }

        // Nothing stored changed and nothing here touched the messages since
        // the last load: only the questions waiting for the user may add rows.
        const qsizetype decisions = permissionDecisions.size() + confirmDecisions.size();
        // isSharedWith compares the data pointers, not the messages, so this costs next to
        // nothing. It works because the _last copies keep their data alive and a write to a shared
        // list detaches it. A false result costs only a full conversion. Empty lists are ruled out
        // because two unrelated ones can compare as shared, and a negative _lastDecisionCount
        // rules the shortcut out as well.
        const bool unchanged = _lastDecisionCount >= 0 && !whole.isEmpty() && whole.isSharedWith(_lastStored)
                               && _historyFrom == _lastHistoryFrom && messages.isSharedWith(_lastLoaded)
                               && callingToolIds == _lastCallingToolIds && decisions == _lastDecisionCount;
        QList<ChatMessage> openPermissions, openConfirms;
        if (!unchanged) {
            // A long window converts on a worker: the stored list is shared,
            // not changed, and the messages here are taken only after it.
            ConvertResult converted;
            // A window of 299 messages converts right here without suspending; one of 300 goes to
            // a worker, after which the pointers need testing again.
            if (stored.size() >= kOffThreadFrom) {
                converted = co_await QtConcurrent::run(
                    [stored, ids = callingToolIds] { return AgentMessageConverter::convert(stored, ids); });
                if (!self || !proxy)
                    co_return;
            } else {
                converted = AgentMessageConverter::convert(stored, callingToolIds);
            }
            QList<ChatMessage> keptFiles;
            QSet<QString> keptFileIds;
            // What is picked out here survives the rebuild even if storage lacks it: file
            // messages, once per id, and questions without a recorded decision. Any other message
            // not among the converted ones disappears from the list.
            for (const ChatMessage &m : std::as_const(messages)) {
                if (m.type == ChatMessageType::file && !keptFileIds.contains(m.id)) {
                    keptFileIds.insert(m.id);
                    keptFiles << m;
                } else if (m.type == ChatMessageType::permissionRequest) {
                    const auto id = requestIdOf(m);
                    if (!id || !permissionDecisions.contains(*id))
                        openPermissions << m;
                } else if (m.type == ChatMessageType::confirmRequest) {
                    const auto id = requestIdOf(m);
                    if (!id || !confirmDecisions.contains(*id))
                        openConfirms << m;
                }
            }
            if ((!keptFiles.isEmpty() || !messages.isEmpty()) && lcChatPerf().isDebugEnabled())
                AILogger::info(QStringLiteral("[文件消息保护] loadMessages开始"),
                               Json{{"totalMessages", messages.size()},
                                    {"inMemoryFileCount", keptFiles.size()},
                                    {"mergedFileCount", keptFiles.size()},
                                    {"fileIds", idList(keptFiles)}});

            // The hash below points into previousList, so that list has to stay alive and
            // unmodified until the merge loop is done. The loops go through as_const because a
            // detach would move the messages and leave the pointers dangling.
            QList<ChatMessage> previousList = std::move(messages);
            QHash<QString, const ChatMessage *> previous;
            previous.reserve(previousList.size());
            for (const ChatMessage &m : std::as_const(previousList))
                previous.insert(m.id, &m);

            messages.clear();
            messages.reserve(converted.messages.size() + keptFiles.size() + 2);
            QSet<QString> convertedIds;
            for (const ChatMessage &m : std::as_const(converted.messages)) {
                convertedIds.insert(m.id);
                messages << _mergeRuntimeMessageState(m, previous);
            }
            if (!keptFiles.isEmpty()) {
                int merged = 0;
                for (const ChatMessage &m : std::as_const(keptFiles)) {
                    // A file that storage also returned is taken from there and not added twice.
                    // The others go to the end for now; the sort by time puts them in their place.
                    if (!convertedIds.contains(m.id)) {
                        messages << m;
                        ++merged;
                    }
                }
                if (lcChatPerf().isDebugEnabled())
                    AILogger::info(QStringLiteral("[文件消息保护] 文件消息合并完成（排序前）"),
                                   Json{{"saved", keptFiles.size()},
                                        {"merged", merged},
                                        {"skipped", keptFiles.size() - merged},
                                        {"totalMessages", messages.size()}});
            }
        }
        // Reads messages anew on each call, so a question appended a moment ago counts too and the
        // same requestId is not added twice.
        const auto carries = [this](ChatMessageType type, const QString &requestId) {
            return std::any_of(messages.cbegin(), messages.cend(),
                               [&](const ChatMessage &m) { return m.type == type && requestIdOf(m) == requestId; });
        };
        // Both lists of open questions are empty when nothing changed, because messages was not
        // rebuilt and still holds its questions.
        for (const ChatMessage &m : std::as_const(openPermissions)) {
            const auto id = requestIdOf(m);
            if (id && !carries(ChatMessageType::permissionRequest, *id))
                messages << m;
        }
        for (const ChatMessage &m : std::as_const(openConfirms)) {
            const auto id = requestIdOf(m);
            if (id && !carries(ChatMessageType::confirmRequest, *id))
                messages << m;
        }
        chatPerfLine(tag + QStringLiteral("]   convert (") + QString::number(messages.size())
                        + QStringLiteral(" msgs): ") + QString::number(step.restart()) + QStringLiteral("ms"));

        const agent::AgentStateSnapshot snapshot = co_await proxy->getStateSnapshotAsync();
        if (!self || !proxy)
            co_return;
        // Stored before the shortcut below can return, so even a load that finds nothing new
        // refreshes the agent state.
        agentStateSnapshot = snapshot;
        chatPerfLine(tag + QStringLiteral("]   getStateSnapshotAsync: ") + QString::number(step.restart())
                        + QStringLiteral("ms"));

        // The proxy's immediate answer is used when there is one; only without it does the load
        // suspend to ask again. The confirm request below follows the same pattern.
        std::optional<agent::AgentPermissionRequest> permission = proxy->getPendingPermissionRequest();
        if (!permission || !openPermissions.isEmpty()) {
            if (!permission)
                permission = co_await proxy->getPendingPermissionRequestAsync();
            if (!self || !proxy)
                co_return;
        }
        if (permission && !carries(ChatMessageType::permissionRequest, permission->requestId))
            messages << buildPermissionMessage(*permission);

        std::optional<agent::AgentConfirmRequest> confirm = proxy->getPendingConfirmRequest();
        if (!confirm) {
            confirm = co_await proxy->getPendingConfirmRequestAsync();
            if (!self || !proxy)
                co_return;
        }
        if (confirm && !carries(ChatMessageType::confirmRequest, confirm->requestId))
            messages << buildConfirmMessage(*confirm);
        _settleLiveReply();
        // Tested a second time because the questions added above, or other code running during the
        // awaits, may have written to messages since. Such a write detaches the list, and the load
        // then goes on to sort and group it.
        if (unchanged && messages.isSharedWith(_lastLoaded)) {
            chatPerfLine(tag + QStringLiteral("] loadMessages unchanged total=") + QString::number(total.elapsed())
                            + QStringLiteral("ms"));
            co_return;
        }

        // The record describes the step from one particular list of groups to another, and the
        // groups are about to be worked out anew.
        _olderPageJoin.reset();
        _sortMessagesForGrouping();
        chatPerfLine(tag + QStringLiteral("]   sort (") + QString::number(messages.size())
                        + QStringLiteral(" msgs): ") + QString::number(step.restart()) + QStringLiteral("ms"));
        bool regrouped = false;
        if (messages.size() >= kOffThreadFrom) {
            // The same for grouping a long window, its signature included (it
            // reads every message); anything that changed the messages
            // meanwhile has them grouped again here.
            struct Grouping
            {
                QString signature;
                std::optional<GroupedMessages> grouped;
            };
            // This copy shares its data with messages. If anything writes to messages while the
            // worker runs, the two part, and the result is dropped in favour of a fresh grouping
            // on this thread.
            const QList<ChatMessage> grouping = messages;
            Grouping done = co_await QtConcurrent::run([grouping, last = _lastMessagesSignature] {
                Grouping out;
                out.signature = _computeChatMessagesSignature(grouping);
                // An empty grouped tells the code after the await that the signature matched, so
                // the present groups stay as they are.
                if (!last || out.signature != *last)
                    out.grouped = MessageGrouper::group(grouping);
                return out;
            });
            if (!self || !proxy)
                co_return;
            if (messages.isSharedWith(grouping)) {
                if (done.grouped) {
                    // The new groups go in first and the old ones are handed to a worker, so this
                    // thread does not pay for destroying them.
                    freeOnWorkerThread(std::exchange(groupedMessages, std::move(*done.grouped)));
                    regrouped = true;
                }
                _lastMessagesSignature = std::move(done.signature);
            } else {
                regrouped = _regroupMessagesIfNeeded();
            }
        } else {
            regrouped = _regroupMessagesIfNeeded();
        }
        chatPerfLine(tag + QStringLiteral("]   groupMessages") + (regrouped ? QString() : QStringLiteral(" skipped"))
                        + QStringLiteral(": ") + QString::number(step.restart()) + QStringLiteral("ms"));
        if (const int files = lcChatPerf().isDebugEnabled() ? countFiles(messages) : 0) {
            int fileGroups = 0, inUserGroups = 0;
            for (const MessageGroup &g : std::as_const(groupedMessages.groups)) {
                if (g.type == MessageGroupType::file)
                    ++fileGroups;
                else if (g.type == MessageGroupType::user)
                    inUserGroups += int(g.attachments.size());
            }
            AILogger::info(QStringLiteral("[文件消息保护] 分组后验证"),
                           Json{{"fileMsgCount", files},
                                {"fileGroups", fileGroups},
                                {"fileInUserGroups", inUserGroups},
                                {"totalGroups", groupedMessages.groups.size()}});
        }
        _detectAndInsertGroupCreatedCards();
        _detectAndInsertSpecAndTodoCards();
        // Has to follow the last change that this load makes to messages: from here on the list
        // shares its data with _lastLoaded, and any write breaks that link and makes the next load
        // do the full work. The lists replaced here are freed on a worker.
        freeOnWorkerThread(std::exchange(_lastStored, whole), std::exchange(_lastLoaded, messages));
        _lastHistoryFrom = _historyFrom;
        _lastCallingToolIds = callingToolIds;
        _lastDecisionCount = permissionDecisions.size() + confirmDecisions.size();

        // Asked for only while no usage is known. The inner try keeps a failure here from being
        // reported as a failed load, since the messages are already in place.
        if (sessionUsage.isEmpty()) {
            try {
                const agent::TokenUsageRecord usage = co_await proxy->getSessionTokenUsageAsync();
                if (!self)
                    co_return;
                if (usage.isNotEmpty())
                    sessionUsage = usage;
            } catch (const std::exception &) {
                // The badge stays empty until the next reload asks again.
            }
        }
        chatPerfLine(tag + QStringLiteral("] loadMessages END total=") + QString::number(total.elapsed())
                        + QStringLiteral("ms"));
        if (lcChatPerf().isDebugEnabled())
            AILogger::debug(QStringLiteral("【消息加载-完成】加载消息完成"));
    } catch (const std::exception &e) {
        if (self)
            AILogger::error(QStringLiteral("加载消息失败"), errorText(e), base::currentStackTrace());
    }
}

// True means that the newest page is in messages and grouped. The bookkeeping for the unchanged
// shortcut is left alone, so the next full load still converts its window.
QCoro::Task<bool> ChatControllerBase::_loadNewestPage()
{
    QPointer<ChatControllerBase> self(this);
    QPointer<agent::CachedAgentProxy> proxy = agentProxy;
    // Only a first load of a session: anything here already would be lost.
    if (firstPageSize <= 0 || !proxy || !messages.isEmpty() || _lastDecisionCount >= 0)
        co_return false;
    std::shared_ptr<base::AsyncMutex> lock = _loadLock;
    auto guard = co_await lock->scopedLock();
    // The conditions are tested again because another load may have filled the list while this one
    // waited for the lock.
    if (!self || !proxy || !messages.isEmpty() || _lastDecisionCount >= 0)
        co_return false;
    QElapsedTimer step;
    step.start();
    try {
        QList<agent::AgentMessage> newest = co_await proxy->getNewestMessages(firstPageSize);
        if (!self || !proxy)
            co_return false;
        // A session this short is read whole by the full load just as fast.
        if (newest.size() < firstPageSize)
            co_return false;
        // Tool results whose call is older come with the next page.
        while (newest.size() > 1 && newest.first().role == u"tool")
            newest.removeFirst();
        // Set after the leading tool results were dropped, so the next older page ends with them
        // and brings their call along. The list cannot be empty: it held at least firstPageSize
        // messages, and the trimming stops at one.
        _historyFrom = newest.first().id;
        ConvertResult converted = AgentMessageConverter::convert(newest, callingToolIds);
        messages = std::move(converted.messages);
        // Only the immediate answers are used here, so the first page does not wait for another
        // round trip; the full load asks asynchronously.
        if (const auto permission = proxy->getPendingPermissionRequest())
            messages << buildPermissionMessage(*permission);
        if (const auto confirm = proxy->getPendingConfirmRequest())
            messages << buildConfirmMessage(*confirm);
        _sortMessagesForGrouping();
        _regroupMessagesIfNeeded();
        chatPerfLine(QStringLiteral("[") + perfLogTag() + QStringLiteral("]   newest page (")
                        + QString::number(messages.size()) + QStringLiteral(" msgs): ")
                        + QString::number(step.elapsed()) + QStringLiteral("ms"));
        co_return true;
    } catch (const std::exception &e) {
        if (self)
            AILogger::warning(QStringLiteral("读取最新消息失败，改为读取全部"), Json{{"error", e.what()}});
        co_return false;
    }
}

QCoro::Task<void> ChatControllerBase::loadOlderMessages()
{
    QPointer<ChatControllerBase> self(this);
    QPointer<agent::CachedAgentProxy> proxy = agentProxy;
    // Without a mark the whole history is already in, and there is nothing older to fetch.
    if (!_historyFrom || _loadingOlder || !proxy)
        co_return;
    // Set before the first suspension, so a second scroll event returns early and does not step
    // the window back twice.
    _loadingOlder = true;
    try {
        // The proxy keeps the stored list once read: the window steps back a
        // page over it, and the load converts and groups only the window.
        const QList<agent::AgentMessage> whole = co_await proxy->getMessages();
        if (!self)
            co_return;
        bool prepended = false;
        // Tested again because a load that ran during the await may have cleared the mark.
        if (_historyFrom) {
            const auto from = std::find_if(whole.cbegin(), whole.cend(),
                                           [&](const agent::AgentMessage &m) { return m.id == *_historyFrom; });
            // With the mark at index 120 and a page size of 50 the window moves back to 70; with
            // the mark at 30 it stops at 0. A mark that is no longer in the list also gives 0,
            // that is, the whole history.
            qsizetype at = from == whole.cend() ? 0 : std::max<qsizetype>(0, (from - whole.cbegin()) - historyPageSize);
            // A window never opens on a tool result: its call comes in with it,
            // so the next page can still go before the groups shown.
            while (at > 0 && whole.at(at).role == u"tool")
                --at;
            if (from != whole.cend() && at < from - whole.cbegin())
                prepended = co_await _prependOlderPage(whole, at, from - whole.cbegin());
            if (!self)
                co_return;
            // A successful join has moved the mark itself. Otherwise the mark moves here, and the
            // full load below reads the wider window from it.
            if (!prepended) {
                if (at == 0)
                    _historyFrom.reset();
                else
                    _historyFrom = whole.at(at).id;
            }
        }
        if (!prepended)
            co_await loadMessages();
    } catch (const std::exception &e) {
        if (self)
            AILogger::warning(QStringLiteral("读取更早的消息失败"), Json{{"error", e.what()}});
    }
    if (!self)
        co_return;
    // Reached after a logged failure as well; if the flag stayed set, no older page could be
    // requested again.
    _loadingOlder = false;
    updateView();
}

// Puts the messages from at up to, but not including, from in front of the shown ones and rebuilds
// only the groups near the seam. Every refusal returns false before any member has changed, so the
// caller can fall back to a full load.
QCoro::Task<bool> ChatControllerBase::_prependOlderPage(QList<agent::AgentMessage> whole, qsizetype at, qsizetype from)
{
    QPointer<ChatControllerBase> self(this);
    std::shared_ptr<base::AsyncMutex> lock = _loadLock;
    auto guard = co_await lock->scopedLock();
    if (!self)
        co_return false;
    // Only onto what the last load made, with nothing changed since: else the
    // whole window is read again.
    const auto untouched = [&] {
        // The id test confirms that the index from still points at the mark. The optional
        // signature has to exist because the new one is derived from it further down.
        return !messages.isEmpty() && messages.isSharedWith(_lastLoaded) && whole.isSharedWith(_lastStored)
               && _historyFrom == _lastHistoryFrom && _historyFrom && whole.at(from).id == *_historyFrom
               && callingToolIds == _lastCallingToolIds && _lastMessagesSignature;
    };
    // A tool result opening the window belongs to a call on the page: both
    // must convert together.
    if (!untouched() || whole.at(from).role == u"tool")
        co_return false;
    // The boundary: the first user text of the window after a text. Groups
    // before it are built again with the page; the ones from it stay.
    qsizetype cut = -1;
    // Only the first 400 messages are searched for a boundary. The loop starts at 1 because a
    // candidate needs a message before it.
    const qsizetype look = std::min<qsizetype>(messages.size(), 400);
    for (qsizetype i = 1; i < look; ++i) {
        const ChatMessage &m = messages.at(i);
        if (m.type == ChatMessageType::text && m.role == ChatMessageRole::user
            && messages.at(i - 1).type == ChatMessageType::text) {
            cut = i;
            break;
        }
    }
    if (cut < 0)
        co_return false;
    const QString cutId = messages.at(cut).id;
    qsizetype keptFrom = -1;
    // Finds the group that opens with the boundary message; keptFrom is then the first group that
    // stays. The search is bounded by the position of the message: with cut at 3 it looks at
    // groups 0 to 4 at most.
    for (qsizetype g = 0; g < groupedMessages.groups.size() && g <= cut + 1; ++g) {
        const MessageGroup &group = groupedMessages.groups.at(g);
        if (group.type == MessageGroupType::user && group.message.id == cutId) {
            keptFrom = g;
            break;
        }
    }
    if (keptFrom < 0)
        co_return false;

    struct OlderPage
    {
        QList<ChatMessage> page;
        GroupedMessages grouped;
        QString signature;
        bool joins = true;
    };
    const QList<agent::AgentMessage> stored = whole.mid(at, from - at);
    const QList<ChatMessage> head = messages.mid(0, cut);
    const QList<MessageGroup> oldHead = groupedMessages.groups.mid(0, keptFrom);
    // The closure owns copies of everything it needs, so the worker never touches the controller.
    // It reports a page that cannot be joined by returning with joins set to false.
    const auto build = [stored, head, oldHead, ids = callingToolIds] {
        OlderPage out;
        out.page = AgentMessageConverter::convert(stored, ids).messages;
        for (qsizetype i = 0; i < out.page.size(); ++i) {
            ChatMessage &m = out.page[i];
            // A call on the page whose result is in the window: read together.
            if (m.id.startsWith(QStringLiteral("synthetic_result_")) || m.type == ChatMessageType::permissionRequest
                || m.type == ChatMessageType::confirmRequest) {
                out.joins = false;
                return out;
            }
            if (!m.metadata || !m.metadata->is_object())
                m.metadata = base::Json::object();
            (*m.metadata)["_sortIndex"] = i;
        }
        std::stable_sort(out.page.begin(), out.page.end(),
                         [](const ChatMessage &a, const ChatMessage &b) { return a.createdAt < b.createdAt; });
        // The seam must respect the order by time. If the page ends at 10:05, a window starting at
        // 10:05 still joins, with the page in front, but one starting at 10:04 does not.
        if (!out.page.isEmpty() && !head.isEmpty() && head.first().createdAt < out.page.last().createdAt) {
            out.joins = false;
            return out;
        }
        QSet<QString> headIds;
        for (const ChatMessage &m : head)
            headIds.insert(m.id);
        // The old leading groups took results only from before the boundary.
        for (const MessageGroup &g : oldHead)
            for (const ToolCallEntry &e : g.toolCalls)
                if (e.result && !headIds.contains(e.result->id)) {
                    out.joins = false;
                    return out;
                }
        // The messages before the boundary are grouped together with the page, because a group may
        // span the seam between the two.
        out.grouped = MessageGrouper::group(out.page + head);
        // Only the list of groups is spliced in below, so a pending question held in a separate
        // field would be lost.
        if (out.grouped.pendingPermissionMessage || out.grouped.pendingConfirmMessage) {
            out.joins = false;
            return out;
        }
        // A group still open at the end of this part is closed into the list, since the kept
        // groups follow directly after it.
        if (out.grouped.activeGroup) {
            out.grouped.groups.append(std::move(*out.grouped.activeGroup));
            out.grouped.activeGroup.reset();
        }
        // A call left open could take a result from after the boundary.
        for (const MessageGroup &g : std::as_const(out.grouped.groups))
            for (const ToolCallEntry &e : g.toolCalls)
                if (!e.result) {
                    out.joins = false;
                    return out;
                }
        out.signature = _computeChatMessagesSignature(out.page);
        return out;
    };
    OlderPage older = co_await QtConcurrent::run(build);
    // The lock keeps out other loads but not code that writes to messages directly, so the
    // starting state is checked again after the worker is done. An empty page has nothing to join.
    if (!self || !older.joins || older.page.isEmpty() || !untouched())
        co_return false;

    const qsizetype shownBefore = messages.size();
    // Records the groups before and after the join together with how many were added and replaced
    // at the front, so the change can be described without comparing the two lists.
    OlderPageJoin join;
    join.before = groupedMessages.groups;
    join.added = older.grouped.groups.size();
    join.replaced = keptFrom;
    QList<MessageGroup> groups = std::move(older.grouped.groups);
    // With 10 groups shown, keptFrom at 2 and 5 groups built for the page, the result has 5 + 10 -
    // 2 = 13.
    groups.reserve(groups.size() + join.before.size() - keptFrom);
    for (qsizetype g = keptFrom; g < join.before.size(); ++g)
        groups.append(join.before.at(g));
    groupedMessages.groups = std::move(groups);
    QList<ChatMessage> joined = std::move(older.page);
    joined.reserve(joined.size() + shownBefore);
    // No sort is needed: the shown messages are already in order, and the last one of the page was
    // found to be no newer than the first of them.
    joined.append(messages);
    messages = std::move(joined);
    // The signature is the count, then each message's part in order.
    const QString &was = *_lastMessagesSignature;
    // Both counts are cut off and replaced by the new total: a page of "2:a;b;" and a window of
    // "3:c;d;e;" give "5:a;b;c;d;e;". This spares hashing the shown messages again.
    const QString &page = older.signature;
    _lastMessagesSignature = QString::number(messages.size()) + u':' + QStringView(page).mid(page.indexOf(u':') + 1)
                             + QStringView(was).mid(was.indexOf(u':') + 1);
    _historyFrom = at == 0 ? std::nullopt : std::optional<QString>(whole.at(at).id);
    // Calls on the older page may deserve cards too. This has to run before join.after is taken,
    // so the record includes the cards.
    _detectAndInsertGroupCreatedCards();
    _detectAndInsertSpecAndTodoCards();
    join.after = groupedMessages.groups;
    _olderPageJoin = std::move(join);
    // Leaves the same traces as a full load, so the next load or page can build on this one. The
    // set of calling tools needs no update, because it was just found equal to the remembered one.
    _lastStored = whole;
    _lastHistoryFrom = _historyFrom;
    _lastLoaded = messages;
    co_return true;
}

// Uses a lock of its own, so a refresh from the proxy does not hold up loads. A failure is only
// logged, and the reload that awaits this goes on to call loadMessages.
QCoro::Task<void> ChatControllerBase::syncMessages()
{
    QPointer<ChatControllerBase> self(this);
    std::shared_ptr<base::AsyncMutex> lock = _syncLock;
    auto guard = co_await lock->scopedLock();
    if (!self)
        co_return;
    // Read after the wait for the lock, so the refresh goes to the proxy in use now and not to one
    // replaced in the meantime.
    QPointer<agent::CachedAgentProxy> proxy = agentProxy;
    if (!proxy)
        co_return;
    try {
        co_await proxy->getMessagesForceRefresh();
    } catch (const std::exception &e) {
        AILogger::error(QStringLiteral("同步消息失败"), errorText(e));
    }
}

// ---- reload throttle ----

void ChatControllerBase::loadMessagesDebounced(bool forceRefresh)
{
    _queueThrottledMessageReload(forceRefresh);
}

// The first request starts at once, and later ones merge into a single run. If the interval were
// 400 ms, a request 100 ms after the last start would set a timer for the remaining 300 ms.
// Requests during a running reload are only noted and picked up when it ends.
void ChatControllerBase::_queueThrottledMessageReload(bool force)
{
    if (_disposed)
        return;
    // The force flags are combined, so a forced request stays forced when plain ones are merged
    // with it.
    _pendingForceRefresh = _pendingForceRefresh || force;
    if (_isReloading) {
        _reloadPending = true;
        return;
    }
    const qint64 now = base::Clock::current().nowMs();
    if (_lastReloadStartedAt && now - *_lastReloadStartedAt < kReloadThrottleMs) {
        _reloadPending = true;
        // The timer reads the flags when it fires, so the request just recorded is covered by it.
        if (_reloadTimer && _timers.isActive(_reloadTimer))
            return;
        QPointer<ChatControllerBase> self(this);
        _reloadTimer = _timers.startSingleShot(kReloadThrottleMs - (now - *_lastReloadStartedAt), [self] {
            if (!self)
                return;
            // The id is cleared first because this timer is spent. The flags are taken and cleared
            // before the reload starts, so a request arriving during it counts as a new one.
            self->_reloadTimer = 0;
            const bool pendingForce = self->_pendingForceRefresh;
            self->_reloadPending = false;
            self->_pendingForceRefresh = false;
            self->_startDetached(self->_runThrottledMessageReload(pendingForce));
        });
        return;
    }
    const bool pendingForce = _pendingForceRefresh;
    _reloadPending = false;
    _pendingForceRefresh = false;
    _startDetached(_runThrottledMessageReload(pendingForce));
}

QCoro::Task<void> ChatControllerBase::_runThrottledMessageReload(bool force)
{
    QPointer<ChatControllerBase> self(this);
    if (_isReloading) {
        _reloadPending = true;
        _pendingForceRefresh = _pendingForceRefresh || force;
        co_return;
    }
    _isReloading = true;
    // The interval counts from the start of a reload, not from its end, so after a slow one the
    // next may start immediately.
    _lastReloadStartedAt = base::Clock::current().nowMs();
    // Has to run on success and on failure alike: with _isReloading left set, later requests would
    // only be noted and never started. The follow-up goes back through the queue and is therefore
    // throttled like any other request.
    const auto followUp = [self] {
        if (!self)
            return;
        self->_isReloading = false;
        if (self->_reloadPending) {
            const bool pendingForce = self->_pendingForceRefresh;
            self->_reloadPending = false;
            self->_pendingForceRefresh = false;
            self->_queueThrottledMessageReload(pendingForce);
        }
    };
    try {
        co_await _reloadMessagesNow(force);
    } catch (...) {
        followUp();
        throw;
    }
    followUp();
}

QCoro::Task<void> ChatControllerBase::_reloadMessagesNow(bool force)
{
    QPointer<ChatControllerBase> self(this);
    // The refresh has to finish before the load, so that the load reads what it brought in.
    if (force) {
        co_await syncMessages();
        if (!self)
            co_return;
    }
    co_await loadMessages();
    if (self)
        scheduleUpdateView();
}

// Drops queued work only. A reload already running continues, but with the flags cleared it starts
// no follow-up for requests noted so far.
void ChatControllerBase::_cancelQueuedMessageReload()
{
    if (_reloadTimer)
        _timers.cancel(_reloadTimer);
    _reloadTimer = 0;
    _reloadPending = false;
    _pendingForceRefresh = false;
}

void ChatControllerBase::scheduleUpdateView()
{
    if (_disposed)
        return;
    if (updatesViewImmediately()) {
        updateView();
        return;
    }
    // Each call starts the wait over, so a burst of changes leads to one update after
    // kViewDebounceMs without a new call. The reload throttle differs: its timer is not pushed
    // back.
    _cancelViewUpdateTimer();
    QPointer<ChatControllerBase> self(this);
    _viewUpdateTimer = _timers.startSingleShot(kViewDebounceMs, [self] {
        if (!self)
            return;
        self->_viewUpdateTimer = 0;
        self->updateView();
    });
}

// ---- runtime state merge and retry texts ----

ChatMessage ChatControllerBase::_mergeRuntimeMessageState(const ChatMessage &message,
                                                          const QHash<QString, const ChatMessage *> &previousById) const
{
    // An id unknown to the previous list gives a null pointer, and the converted message is then
    // used as it is.
    const ChatMessage *previous = previousById.value(message.id);
    if (!previous)
        return message;
    const MessageProcessingStatus s = message.processingStatus;
    // Only states that belong to a retry or a failure take over earlier details. A message now
    // processing inherits them if it was retrying before, but not if it had failed, and a finished
    // message drops them.
    const bool carries = s == MessageProcessingStatus::retrying || s == MessageProcessingStatus::failed
                         || s == MessageProcessingStatus::exhausted
                         || (s == MessageProcessingStatus::processing
                             && previous->processingStatus == MessageProcessingStatus::retrying);
    if (!carries)
        return message;
    const auto progressOf = [](const ChatMessage &m) {
        return m.metadata ? loose::retryProgressFromValue(loose::member(*m.metadata, "retryProgress")) : std::nullopt;
    };
    // Values in the new message win, and the previous one only fills gaps. If neither carries an
    // error text, the last error in the retry progress stands in for it.
    std::optional<agent::AgentRetryProgress> progress = progressOf(message);
    if (!progress)
        progress = progressOf(*previous);
    std::optional<QString> error = message.processingError ? message.processingError : previous->processingError;
    if (!error)
        error = loose::lastRetryError(progress);
    Json extra = Json::object();
    if (progress) {
        extra["retryProgress"] = progress->toMap();
        if (!progress->errors.isEmpty()) {
            Json list = Json::array();
            for (const QString &e : progress->errors)
                list.push_back(base::toStd(e));
            extra["errors"] = list;
        }
        if (progress->contextOverflow)
            extra["contextOverflow"] = true;
        if (progress->contextCompressed)
            extra["contextCompressed"] = true;
    }
    if (!error && extra.empty())
        return message;
    ChatMessage out = message;
    if (!extra.empty()) {
        // Works on a copy and overwrites only the keys collected in extra, so other metadata such
        // as the requestId stays.
        Json meta = message.metadata && message.metadata->is_object() ? *message.metadata : Json::object();
        for (auto it = extra.begin(); it != extra.end(); ++it)
            meta[it.key()] = it.value();
        out.metadata = std::move(meta);
    }
    out.processingError = error;
    if (progress) {
        out.retryCount = progress->attempt;
        out.maxRetryCount = progress->maxRetries;
    }
    return out;
}

std::optional<agent::AgentRetryProgress> ChatControllerBase::_retryProgressForMessage(const ChatMessage &message) const
{
    const auto state = stateSnapshot();
    // The live progress applies if the agent names this message as the one in work, or names none
    // while this message is marked as retrying. In other cases the progress stored in the metadata
    // is used.
    if (state && state->retryProgress
        && ((state->currentProcessingMessageId && *state->currentProcessingMessageId == message.id)
            || (!state->currentProcessingMessageId && message.processingStatus == MessageProcessingStatus::retrying)))
        return state->retryProgress;
    return message.metadata ? loose::retryProgressFromValue(loose::member(*message.metadata, "retryProgress"))
                            : std::nullopt;
}

QStringList ChatControllerBase::_retryErrorsFromMetadata(const ChatMessage &message) const
{
    if (!message.metadata)
        return {};
    // The errors inside the retry progress come first; the separate errors list, which the merge
    // above also writes, serves only when they are empty.
    if (const auto progress = loose::retryProgressFromValue(loose::member(*message.metadata, "retryProgress")))
        if (!progress->errors.isEmpty())
            return progress->errors;
    return loose::stringList(loose::member(*message.metadata, "errors"));
}

std::optional<QString> ChatControllerBase::statusErrorTextForMessage(const ChatMessage &message) const
{
    if (message.processingError)
        return message.processingError;
    return loose::lastRetryError(_retryProgressForMessage(message));
}

QString ChatControllerBase::_formatRetryStatusText(const std::optional<agent::AgentRetryProgress> &progress,
                                                   const ChatMessage *message) const
{
    // The progress decides over the counts in the message, and without either both are 0. Attempt
    // 2 of 5 gives the counter "2/5"; if either number is below 1 the counter is left out.
    const int attempt = progress ? progress->attempt : message ? message->retryCount : 0;
    const int maximum = progress ? progress->maxRetries : message ? message->maxRetryCount : 0;
    const QString counter = attempt >= 1 && maximum >= 1
                                ? QString::number(attempt) + QStringLiteral("/") + QString::number(maximum)
                                : QString();
    // If the context overflowed and has since been compressed, both flags may be set; compression
    // is tested first because it is the later step.
    QString prefix = QStringLiteral("正在重试");
    if (progress && progress->contextCompressed)
        prefix = QStringLiteral("上下文已压缩，正在重试");
    else if (progress && progress->contextOverflow)
        prefix = QStringLiteral("上下文过长，压缩后正在重试");
    return prefix + counter + QStringLiteral("...");
}

QString ChatControllerBase::retryStatusTextForMessage(const ChatMessage &message) const
{
    return _formatRetryStatusText(_retryProgressForMessage(message), &message);
}

QString ChatControllerBase::retryStatusText() const
{
    return _formatRetryStatusText(retryProgress(), nullptr);
}

std::optional<QString> ChatControllerBase::currentRetryError() const
{
    return loose::lastRetryError(retryProgress());
}

// Puts the context notes first and the numbered errors after them, so one note and two errors make
// four lines with the heading. With notes but no error list, the last error follows the notes.
// With neither, the last error is the whole text, and if there is none the result is empty.
std::optional<QString> ChatControllerBase::retryDetailTextForMessage(const ChatMessage &message) const
{
    const auto progress = _retryProgressForMessage(message);
    QStringList errors = progress ? progress->errors : QStringList();
    if (errors.isEmpty())
        errors = _retryErrorsFromMetadata(message);
    const std::optional<QString> last = statusErrorTextForMessage(message);
    QStringList notes;
    if (progress && progress->contextOverflow)
        notes << QStringLiteral("检测到上下文过长");
    if (progress && progress->contextCompressed)
        notes << QStringLiteral("已触发上下文压缩");
    if (errors.isEmpty() && notes.isEmpty())
        return last;
    if (errors.isEmpty()) {
        if (last && !last->isEmpty())
            notes << QStringLiteral("最后一次错误: ") + *last;
        return notes.join(u'\n');
    }
    QString text = notes.isEmpty() ? QString() : notes.join(u'\n') + u'\n';
    text += QStringLiteral("重试错误:");
    for (int i = 0; i < errors.size(); ++i)
        text += u'\n' + QString::number(i + 1) + QStringLiteral(". ") + errors[i];
    return text;
}

// Returns a copy, so the caller's record stays valid when the table changes; an id without
// recorded usage gives nullopt, not a zero record.
std::optional<agent::TokenUsageRecord> ChatControllerBase::getMessageTokenUsage(const QString &messageId) const
{
    const auto it = _messageTokenUsage.constFind(messageId);
    return it == _messageTokenUsage.constEnd() ? std::nullopt : std::optional<agent::TokenUsageRecord>(*it);
}

} // namespace tavrio
