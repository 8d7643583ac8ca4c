#include "agent/src/agent/entity/messages_read_status_result.h"

#include "agent/src/persistence/entities/map_fields.h"

namespace agent {

namespace {

// Message id -> read, in the hash's own order.
struct ReadFlagsCodec
{
    static void write(base::Json &m, const char *k, const QHash<QString, bool> &v)
    {
        base::Json flags = base::Json::object();
        for (auto it = v.begin(); it != v.end(); ++it)
            flags[base::toStd(it.key())] = it.value();
        m[k] = std::move(flags);
    }
};

using namespace map_fields;
using StatusRow = MessagesReadStatusResult;

constexpr auto kReadStatusFields = base::fields::table<StatusRow>(
    text("employeeId", &StatusRow::employeeId), text("deviceId", &StatusRow::deviceId),
    base::fields::codec<ReadFlagsCodec>("readStatus", &StatusRow::readStatus));

} // namespace

base::Json MessagesReadStatusResult::toMap() const
{
    return kReadStatusFields.write(*this);
}

} // namespace agent
