#pragma once

#include "base/date_time.h"
#include "cloud_client/src/protocol/entity_records.h"
#include "local_store/src/database/row_map.h"

#include <optional>

namespace local_store {

// A row of zolt_user as the user listing reads it: keeps the row id, turns the
// flag into a boolean and the times into date-times.
struct UserRow
{
    std::optional<qint64> id;
    std::optional<QString> email;
    std::optional<QString> session;
    std::optional<qint64> userId;
    std::optional<QString> serverUrl;
    bool isLocal = false;
    std::optional<base::DateTime> createTime;
    std::optional<base::DateTime> updateTime;
};

// Entity records <-> rows of the space file. Encoders write every column of
// the table but id, in table order; decoders never carry the row id.
class ModelConverter final
{
public:
    static RowMap noteToMap(const cloud_client::ZoltNote &note);
    static cloud_client::ZoltNote noteFromMap(const RowMap &row);
    static RowMap noteRecordToMap(const cloud_client::ZoltNoteRecord &record);
    static cloud_client::ZoltNoteRecord noteRecordFromMap(const RowMap &row);

    static RowMap docRepositoryToMap(const cloud_client::DuvuZirRepository &repo);
    static cloud_client::DuvuZirRepository docRepositoryFromMap(const RowMap &row);
    static RowMap docGroupToMap(const cloud_client::DuvuZirGroup &group);
    static cloud_client::DuvuZirGroup docGroupFromMap(const RowMap &row);
    static RowMap docNodeToMap(const cloud_client::DuvuZirNode &node);
    static cloud_client::DuvuZirNode docNodeFromMap(const RowMap &row);
    static RowMap docNodeContentFullToMap(const cloud_client::DuvuZirNodeContent &content);
    static cloud_client::DuvuZirNodeContent docNodeContentFullFromMap(const RowMap &row);
    static RowMap docNodeContentRecordToMap(const cloud_client::DuvuZirNodeContentRecord &record);

    static RowMap taskToMap(const cloud_client::ZoltTask &task);
    static cloud_client::ZoltTask taskFromMap(const RowMap &row);
    // Leaves out the completion date and the audit columns that are unset.
    static RowMap taskNodeToMap(const cloud_client::ZoltTaskNode &node);
    static cloud_client::ZoltTaskNode taskNodeFromMap(const RowMap &row);
    static RowMap taskNodeNoteToMap(const cloud_client::ZoltTaskNodeNote &note);
    static cloud_client::ZoltTaskNodeNote taskNodeNoteFromMap(const RowMap &row);
    static RowMap taskNodeNoteRecordToMap(const cloud_client::ZoltTaskNodeNoteRecord &record);
    static cloud_client::ZoltTaskNodeNoteRecord taskNodeNoteRecordFromMap(const RowMap &row);
    static RowMap taskNodeFileToMap(const cloud_client::ZoltTaskNodeFile &file);
    static cloud_client::ZoltTaskNodeFile taskNodeFileFromMap(const RowMap &row);
    static RowMap taskNodeIssueToMap(const cloud_client::ZoltTaskNodeIssue &issue);
    static cloud_client::ZoltTaskNodeIssue taskNodeIssueFromMap(const RowMap &row);
    static RowMap taskNodeLinkToMap(const cloud_client::ZoltTaskNodeLink &link);
    static cloud_client::ZoltTaskNodeLink taskNodeLinkFromMap(const RowMap &row);
    static RowMap taskNodeRecordToMap(const cloud_client::ZoltTaskNodeRecord &record);
    static cloud_client::ZoltTaskNodeRecord taskNodeRecordFromMap(const RowMap &row);

    static RowMap linkSetToMap(const cloud_client::ZoltLinkSet &set);
    static cloud_client::ZoltLinkSet linkSetFromMap(const RowMap &row);
    static RowMap linkToMap(const cloud_client::ZoltLink &link);
    static cloud_client::ZoltLink linkFromMap(const RowMap &row);
    static cloud_client::ZoltFile fileFromMap(const RowMap &row);
    static UserRow userFromMap(const RowMap &row);
};

} // namespace local_store
