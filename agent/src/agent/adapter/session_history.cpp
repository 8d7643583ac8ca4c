/*
 * Keeps an employee's messages in one list per device and merges them into a single conversation
 * on request. Messages are appended as they arrive; order is established by conversationLess,
 * either on the merged copy that allMessages returns or in place by sortMessages. _keys and
 * _messages must change together, since toMap and allMessages walk the keys to find the lists.
 */
#include "agent/src/agent/adapter/session_history.h"

#include <algorithm>

namespace agent {

// Creation time decides first. Within the same microsecond seq decides, but only if both messages
// have a positive one: 7 comes before 9 whatever their positions. Otherwise the lower position
// comes first.
bool conversationLess(const ChatMessage &x, qsizetype a, const ChatMessage &y, qsizetype b)
{
    if (x.createdAt.micros() != y.createdAt.micros())
        return x.createdAt.micros() < y.createdAt.micros();
    if (x.seq > 0 && y.seq > 0 && x.seq != y.seq)
        return x.seq < y.seq;
    return a < b;
}

namespace {

// Sorts pointers paired with their original index and copies each message once at the end, which
// spares moving whole messages about. The index is carried along because std::sort does not
// preserve the order of ties by itself.
QList<ChatMessage> sorted(const QList<ChatMessage> &list)
{
    std::vector<std::pair<qsizetype, const ChatMessage *>> indexed;
    indexed.reserve(size_t(list.size()));
    for (qsizetype i = 0; i < list.size(); ++i)
        indexed.push_back({i, &list[i]});
    std::sort(indexed.begin(), indexed.end(),
              [](const auto &l, const auto &r) { return conversationLess(*l.second, l.first, *r.second, r.first); });
    QList<ChatMessage> out;
    out.reserve(list.size());
    for (const auto &p : indexed)
        out.append(*p.second);
    return out;
}

} // namespace

SessionHistory::SessionHistory(QString employeeId) : _employeeId(std::move(employeeId)), _createdAt(base::DateTime::now()) {}

void SessionHistory::addMessage(const QString &deviceKey, const ChatMessage &message)
{
    // Has to be checked before the operator[] below, which creates the entry and would hide that
    // the key is new.
    if (!_messages.contains(deviceKey))
        _keys.append(deviceKey);
    _messages[deviceKey].append(message);
    ++_revision;
}

QList<ChatMessage> SessionHistory::allMessages() const
{
    // _keys is in insertion order; without sorting a copy, ties would depend on which device
    // happened to be added first. Positions then run on across devices: if the first key has two
    // messages, the second key's list starts at 2.
    QStringList keys = _keys;
    keys.sort(); // code-unit order
    QList<ChatMessage> all;
    for (const QString &k : keys)
        all.append(_messages.value(k));
    return sorted(all);
}

void SessionHistory::sortMessages(const QString &deviceKey)
{
    auto it = _messages.find(deviceKey);
    if (it == _messages.end() || it->size() <= 1)
        return;
    *it = sorted(*it);
}

bool SessionHistory::contains(const QString &messageId) const
{
    for (const QList<ChatMessage> &messages : _messages)
        for (const ChatMessage &m : messages)
            if (m.id == messageId)
                return true;
    return false;
}

// Searches every device's list and takes at most one match out of each. The revision rises once
// however many lists matched, and not at all when none did.
bool SessionHistory::removeMessage(const QString &messageId)
{
    bool removed = false;
    for (auto it = _messages.begin(); it != _messages.end(); ++it) {
        for (qsizetype i = 0; i < it->size(); ++i) {
            if (it->at(i).id == messageId) {
                it->removeAt(i);
                removed = true;
                // Leaves the list at once, as the later elements have just moved down by one.
                break;
            }
        }
    }
    if (removed)
        ++_revision;
    return removed;
}

void SessionHistory::clear()
{
    _messages.clear();
    _keys.clear();
    ++_revision;
    // The prune mark and the compression counters describe the messages just dropped, so they are
    // reset along with them. The employee id and creation time stay.
    pruneStartId.clear();
    messagesSinceCompression = 0;
    lastCompressionTime = 0;
}

QList<ChatMessage> SessionHistory::messagesOf(const QString &deviceKey) const
{
    // An unknown key gives an empty list and, unlike operator[], adds no entry.
    return _messages.value(deviceKey);
}

base::Json SessionHistory::toMap() const
{
    base::Json m = base::Json::object();
    m["employeeId"] = base::toStd(_employeeId);
    m["title"] = nullptr;
    m["createdAt"] = base::toStd(_createdAt.toIso8601());
    base::Json map = base::Json::object();
    for (const QString &k : _keys) {
        base::Json list = base::Json::array();
        for (const ChatMessage &msg : _messages.value(k))
            list.push_back(msg.toJson());
        map[base::toStd(k)] = std::move(list);
    }
    m["messagesMap"] = std::move(map);
    // The three values below are written only when they differ from their empty state, so a
    // missing key means empty or 0.
    if (!pruneStartId.isEmpty())
        m["pruneStartId"] = base::toStd(pruneStartId);
    if (messagesSinceCompression > 0)
        m["messagesSinceCompression"] = messagesSinceCompression;
    if (lastCompressionTime > 0)
        m["lastCompressionTime"] = lastCompressionTime;
    return m;
}

} // namespace agent
