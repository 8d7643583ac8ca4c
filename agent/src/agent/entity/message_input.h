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
