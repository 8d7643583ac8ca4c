/*
 * Turns a flat, time-ordered message list into the groups a chat page draws, in one forward pass.
 * Text, tool calls, results and errors gather in an open reply until something closes it, while
 * finished groups wait in a list. At the end, replies with tool calls are split into an action
 * group and a text group, and the pending requests are handed over. All state lives in a Grouping
 * made for one call and emptied by split(), so nothing carries over between calls.
 */
#include "app/service/employee_chat/message_grouper.h"

namespace tavrio {

namespace {

bool isSummaryType(ChatMessageType type)
{
    return type == ChatMessageType::groupCreated || type == ChatMessageType::specSummary
        || type == ChatMessageType::todoSummary;
}

std::optional<QString> callIdOf(const ChatMessage &m)
{
    return m.metadata ? base::stringMember(*m.metadata, "toolCallId") : std::nullopt;
}

// An unanswered call with the same id comes first. Failing that, the newest unanswered call takes
// the result: with calls a, b and c where only b is answered, a result without an id goes to c.
// Gives -1 when every call has its result.
int findMatchingToolCall(const std::optional<QString> &callId, const QList<ToolCallEntry> &entries)
{
    if (callId) {
        for (int i = 0; i < entries.size(); ++i)
            if (!entries[i].result && callIdOf(entries[i].toolCall) == callId)
                return i;
    }
    for (int i = int(entries.size()) - 1; i >= 0; --i)
        if (!entries[i].result)
            return i;
    return -1;
}

// Nothing is appended to the closed list while a reply is open, so the open reply belongs after
// all closed groups.
class Grouping
{
public:
    GroupedMessages run(const QList<ChatMessage> &messages)
    {
        for (const ChatMessage &m : messages)
            add(m);
        return split();
    }

private:
    void close()
    {
        if (_open) {
            _closed.append(std::move(*_open));
            // Moving out of an optional leaves it engaged, so without the reset the reply would
            // still count as open.
            _open.reset();
        }
    }

    bool openHasRealText() const { return _open && MessageGrouper::hasRealText(_open->message); }

    void add(const ChatMessage &m)
    {
        switch (m.type) {
        // Requests stay out of the groups, and a later one replaces an earlier one of its kind.
        case ChatMessageType::permissionRequest: _permission = m; return;
        case ChatMessageType::confirmRequest: _confirm = m; return;
        case ChatMessageType::text:
            // Text with any other role is left out of the groups.
            if (m.role == ChatMessageRole::user)
                userText(m);
            else if (m.role == ChatMessageRole::assistant)
                assistantText(m);
            return;
        case ChatMessageType::functionCall: functionCall(m); return;
        case ChatMessageType::functionResult: functionResult(m); return;
        case ChatMessageType::error: error(m); return;
        case ChatMessageType::groupCreated:
        case ChatMessageType::specSummary:
        case ChatMessageType::todoSummary:
            close();
            _closed.append(MessageGroup::assistant(m));
            return;
        case ChatMessageType::file: file(m); return;
        }
    }

    // Files directly before the text become its attachments, in order: file f1, file f2, then text
    // gives one user group holding f1 and f2. An error in between leaves the files as a group of
    // their own.
    void userText(const ChatMessage &m)
    {
        close();
        QList<ChatMessage> attachments;
        if (!_closed.isEmpty() && _closed.last().type == MessageGroupType::file) {
            MessageGroup files = _closed.takeLast();
            attachments << files.message << files.attachments;
        }
        _closed.append(MessageGroup(m, MessageGroupType::user, {}, {}, std::move(attachments)));
    }

    // Text arriving at an open reply without real text takes the placeholder's place and keeps its
    // calls and errors. If the reply already has real text, that one is closed and a new one
    // starts.
    void assistantText(const ChatMessage &m)
    {
        if (_open) {
            if (openHasRealText()) {
                close();
                _open = MessageGroup::assistant(m);
            } else {
                _open = MessageGroup::assistant(m, std::move(_open->toolCalls), std::move(_open->errors));
            }
            return;
        }
        // A reply split by errors (or files) continues the last plain reply.
        QList<ChatMessage> collected;
        int cut = -1;
        std::optional<MessageGroup> target;
        QList<MessageGroup> keptFiles;
        // Walks back over errors and files. With user U, error E1, file F1 and error E2 closed,
        // cut ends at E1, the list becomes U, F1, and the new reply carries E1 and E2.
        for (int i = int(_closed.size()) - 1; i >= 0; --i) {
            const MessageGroup &g = _closed[i];
            if (g.type == MessageGroupType::error) {
                // The walk runs backwards, so prepending keeps the errors in chat order.
                collected.prepend(g.message);
                cut = i;
                continue;
            }
            if (g.type == MessageGroupType::assistant) {
                if (g.toolCalls.isEmpty() && g.message.type != ChatMessageType::groupCreated) {
                    target = g;
                    if (collected.isEmpty())
                        cut = i;
                }
                break;
            }
            if (g.type == MessageGroupType::file)
                continue;
            // Any other group, such as a user message, ends the walk, so errors of an earlier turn
            // stay where they are.
            break;
        }
        if (cut >= 0) {
            // Files passed over stay in the chat; only the merged text and errors go.
            for (int i = cut; i < _closed.size(); ++i)
                if (_closed[i].type == MessageGroupType::file)
                    keptFiles.append(_closed[i]);
            _closed.erase(_closed.begin() + cut, _closed.end());
            _closed.append(keptFiles);
        }
        QList<ToolCallEntry> calls = target ? target->toolCalls : QList<ToolCallEntry>();
        QList<ChatMessage> errors = target ? target->errors : QList<ChatMessage>();
        errors << collected;
        _open = MessageGroup::assistant(m, std::move(calls), std::move(errors));
    }

    void functionCall(const ChatMessage &m)
    {
        // A call after real text belongs to a new step, so the text is closed first. Further calls
        // then gather under one placeholder until text arrives.
        if (openHasRealText())
            close();
        if (!_open) {
            ChatMessage placeholder(newChatId(QStringLiteral("msg_")), ChatMessageRole::assistant,
                                    ChatMessageType::text, MessageGrouper::kPlaceholderText, m.createdAt);
            _open = MessageGroup::assistant(std::move(placeholder));
        }
        _open->toolCalls.append(ToolCallEntry{m, std::nullopt});
    }

    // The open reply is searched first, then the closed ones from the newest back, as a result may
    // arrive after its reply was closed.
    void functionResult(const ChatMessage &m)
    {
        const std::optional<QString> callId = callIdOf(m);
        if (_open && !_open->toolCalls.isEmpty()) {
            const int i = findMatchingToolCall(callId, _open->toolCalls);
            if (i >= 0) {
                _open->toolCalls[i].result = m;
                return;
            }
        }
        for (int g = int(_closed.size()) - 1; g >= 0; --g) {
            MessageGroup &group = _closed[g];
            if (group.type != MessageGroupType::assistant || group.toolCalls.isEmpty())
                continue;
            const int i = findMatchingToolCall(callId, group.toolCalls);
            if (i >= 0) {
                group.toolCalls[i].result = m;
                return;
            }
        }
        // A result that fits no call is not lost; it is shown the way an error is.
        error(m);
    }

    void error(const ChatMessage &m)
    {
        if (_open)
            _open->errors.append(m);
        else
            _closed.append(MessageGroup(m, MessageGroupType::error));
    }

    // The first file of a run is the group's message and later ones its attachments; userText
    // relies on this layout.
    void file(const ChatMessage &m)
    {
        close();
        if (!_closed.isEmpty() && _closed.last().type == MessageGroupType::file)
            _closed.last().attachments.append(m);
        else
            _closed.append(MessageGroup(m, MessageGroupType::file));
    }

    static bool splits(const MessageGroup &g)
    {
        return g.type == MessageGroupType::assistant && !g.toolCalls.isEmpty() && !isSummaryType(g.message.type);
    }

    // The action group takes the calls and errors, and the text group only the message, so neither
    // is drawn twice. A mere placeholder gets no text group.
    static void appendSplit(QList<MessageGroup> &out, const MessageGroup &g)
    {
        out.append(MessageGroup(g.message, MessageGroupType::completedAction, g.toolCalls, g.errors));
        if (MessageGrouper::hasRealText(g.message))
            out.append(MessageGroup::assistant(g.message));
    }

    GroupedMessages split()
    {
        GroupedMessages result;
        // A closed group yields at most two groups.
        result.groups.reserve(_closed.size() * 2);
        for (const MessageGroup &g : std::as_const(_closed)) {
            if (splits(g))
                appendSplit(result.groups, g);
            else
                result.groups.append(g);
        }
        // An open reply with calls goes into the groups even while a call has no result yet, and
        // activeGroup then stays empty. Only a reply without calls becomes the active group.
        if (_open) {
            if (splits(*_open))
                appendSplit(result.groups, *_open);
            else
                result.activeGroup = std::move(_open);
        }
        result.pendingPermissionMessage = std::move(_permission);
        result.pendingConfirmMessage = std::move(_confirm);
        return result;
    }

    QList<MessageGroup> _closed;
    std::optional<MessageGroup> _open;
    std::optional<ChatMessage> _permission;
    std::optional<ChatMessage> _confirm;
};

} // namespace

bool MessageGrouper::hasRealText(const ChatMessage &message)
{
    // The placeholder only holds a place for tool calls, so it counts as no text; blanks alone do
    // count as text.
    return !message.content.isEmpty() && message.content != kPlaceholderText;
}

GroupedMessages MessageGrouper::group(const QList<ChatMessage> &messages)
{
    return Grouping().run(messages);
}

} // namespace tavrio
