#pragma once

#include "base/date_time.h"
#include "base/json_util.h"

#include <QString>

#include <optional>

namespace agent {

// The date rule of the message records: a text is ISO 8601 (one that does not
// parse throws FormatError), an integer is ms since the epoch in local time,
// anything else (missing included) is now.
base::DateTime parseRecordDateTime(const base::Json *value);

// Times of the message records: written as ISO 8601; an optional one is left out
// when unset and read only when present, a required one reads by the rule above.
struct RecordDateTimeCodec
{
    static void write(base::Json &m, const char *k, const base::DateTime &v) { m[k] = base::toStd(v.toIso8601()); }
    static void write(base::Json &m, const char *k, const std::optional<base::DateTime> &v)
    {
        if (v)
            write(m, k, *v);
    }
    static void read(const base::Json &m, const char *k, base::DateTime &v)
    {
        const auto it = m.find(k);
        v = parseRecordDateTime(it == m.end() ? nullptr : &*it);
    }
    static void read(const base::Json &m, const char *k, std::optional<base::DateTime> &v)
    {
        if (auto it = m.find(k); it != m.end() && !it->is_null())
            v = parseRecordDateTime(&*it);
    }
};

// A message as it is handed to an agent. Its map form is the wire form of a
// remote send and the data of a queued message.
struct MessageInput
{
    QString content;
    std::optional<QString> id;
    QString type = QStringLiteral("text");
    std::optional<QString> employeeId;
    std::optional<QString> role;
    std::optional<base::DateTime> createdAt;
    std::optional<QString> toolCallId;
    std::optional<QString> toolName;
    std::optional<base::Json> toolArguments;
    std::optional<QString> toolResult;
    std::optional<base::Json> metadata;

    base::Json toMap() const;
    // Throws TypeError for a value of the wrong kind, FormatError for a bad date text.
    static MessageInput fromMap(const base::Json &map);
    MessageInput copyWith(const QString &newId) const;
    QString toString() const;

    // Only the content takes part, as the senders compare inputs.
    friend bool operator==(const MessageInput &a, const MessageInput &b) { return a.content == b.content; }
};

size_t qHash(const MessageInput &input, size_t seed = 0);

} // namespace agent
