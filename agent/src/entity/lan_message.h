#pragma once

#include "agent/src/entity/lan_message_type.h"

#include "base/json_util.h"

#include <QString>

#include <memory>
#include <optional>

namespace agent {

// One text message on the LAN connection. Times are local microseconds.
struct LanMessage
{
    std::optional<QString> id;
    std::optional<LanMessageType> type;
    std::optional<QString> fromId;
    std::optional<QString> fromName;
    std::optional<QString> content;
    std::optional<QString> fileName;
    std::optional<qint64> fileSize;
    std::optional<QString> fileId;
    std::optional<QString> fileHash;
    std::optional<QString> topic;
    std::optional<QString> toDeviceId;
    qint64 timestampMicros = 0;
    // The content already decoded, where the receiver decoded a large message
    // off the UI thread; never part of the wire form.
    std::shared_ptr<const base::Json> decodedContent;

    // A message of `type` stamped with the current time.
    static LanMessage make(LanMessageType type);

    base::Json toJson() const;
    QString toJsonText() const;
    // Throws TypeError for a value of the wrong kind or a time out of range.
    static LanMessage fromJson(const base::Json &json);
    static LanMessage fromJsonText(const QString &text);

    qint64 timestampMs() const;
    QString toString() const;
};

QString newUuid();

// Types whose content tells of one AI employee (its `employeeId`): what its
// agent did and said, its previews and the messages it left. Only the
// employee's own device speaks them.
bool isEmployeeLanMessageType(LanMessageType type);

// A device's report that it read an employee's messages (a session summary
// whose `readerDeviceId` is the sender the host stamped): any paired device
// tells of its own reading.
bool isReadReportOfItsSender(const LanMessage &message);

// The AI employee a message tells of: its content's `employeeId` for the
// employee types (empty text, about nobody, when it names none or cannot be
// read) and for a file message that names one; nothing for any other message.
std::optional<QString> employeeToldOf(const LanMessage &message);

} // namespace agent
