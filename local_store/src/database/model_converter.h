/*
 * Declares the conversions between database rows, held as base::RowMap, and the record types of
 * the cloud protocol. Writing goes record to map to table, reading goes the other way, and the
 * class keeps no state, since its functions are all static. Most records have both directions; a
 * few have just one. The column lists in all_schemas.cpp are the counterpart of the encoders, so a
 * column added there needs its place in the matching pair here, or its value is lost on the way.
 */
#pragma once

#include "base/date_time.h"
#include "base/sql/row_map.h"
#include "cloud_client/src/protocol/entity_records.h"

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
    // A plain boolean, unlike the optional fields around it: a reader cannot tell an unset flag
    // from false. The initial value agrees with the DEFAULT 0 of the isLocal column.
    bool isLocal = false;
    // The column itself is an INTEGER; an empty optional leaves room for a user row without a
    // time.
    std::optional<base::DateTime> createTime;
    std::optional<base::DateTime> updateTime;
};

// Entity records <-> rows of the space file. Encoders write every column of
// the table but id, in table order; decoders never carry the row id.
class ModelConverter final
{
public:
    static base::RowMap noteToMap(const cloud_client::ZoltNote &note);
    static cloud_client::ZoltNote noteFromMap(const base::RowMap &row);
    static base::RowMap noteRecordToMap(const cloud_client::ZoltNoteRecord &record);
    static cloud_client::ZoltNoteRecord noteRecordFromMap(const base::RowMap &row);

    static base::RowMap docRepositoryToMap(const cloud_client::DuvuZirRepository &repo);
    static cloud_client::DuvuZirRepository docRepositoryFromMap(const base::RowMap &row);
    static base::RowMap docGroupToMap(const cloud_client::DuvuZirGroup &group);
    static cloud_client::DuvuZirGroup docGroupFromMap(const base::RowMap &row);
    static base::RowMap docNodeToMap(const cloud_client::DuvuZirNode &node);
    static cloud_client::DuvuZirNode docNodeFromMap(const base::RowMap &row);
    static base::RowMap docNodeContentFullToMap(const cloud_client::DuvuZirNodeContent &content);
    static cloud_client::DuvuZirNodeContent docNodeContentFullFromMap(const base::RowMap &row);
    // This record is only encoded; the class offers no way back from a row.
    static base::RowMap docNodeContentRecordToMap(const cloud_client::DuvuZirNodeContentRecord &record);

    static base::RowMap taskToMap(const cloud_client::ZoltTask &task);
    static cloud_client::ZoltTask taskFromMap(const base::RowMap &row);
    // Leaves out the completion date and the audit columns that are unset.
    static base::RowMap taskNodeToMap(const cloud_client::ZoltTaskNode &node);
    static cloud_client::ZoltTaskNode taskNodeFromMap(const base::RowMap &row);
    static base::RowMap taskNodeNoteToMap(const cloud_client::ZoltTaskNodeNote &note);
    static cloud_client::ZoltTaskNodeNote taskNodeNoteFromMap(const base::RowMap &row);
    static base::RowMap taskNodeNoteRecordToMap(const cloud_client::ZoltTaskNodeNoteRecord &record);
    static cloud_client::ZoltTaskNodeNoteRecord taskNodeNoteRecordFromMap(const base::RowMap &row);
    static base::RowMap taskNodeFileToMap(const cloud_client::ZoltTaskNodeFile &file);
    static cloud_client::ZoltTaskNodeFile taskNodeFileFromMap(const base::RowMap &row);
    static base::RowMap taskNodeIssueToMap(const cloud_client::ZoltTaskNodeIssue &issue);
    static cloud_client::ZoltTaskNodeIssue taskNodeIssueFromMap(const base::RowMap &row);
    static base::RowMap taskNodeLinkToMap(const cloud_client::ZoltTaskNodeLink &link);
    static cloud_client::ZoltTaskNodeLink taskNodeLinkFromMap(const base::RowMap &row);
    static base::RowMap taskNodeRecordToMap(const cloud_client::ZoltTaskNodeRecord &record);
    static cloud_client::ZoltTaskNodeRecord taskNodeRecordFromMap(const base::RowMap &row);

    static base::RowMap linkSetToMap(const cloud_client::ZoltLinkSet &set);
    static cloud_client::ZoltLinkSet linkSetFromMap(const base::RowMap &row);
    static base::RowMap linkToMap(const cloud_client::ZoltLink &link);
    static cloud_client::ZoltLink linkFromMap(const base::RowMap &row);
    // Read only: there is no encoder for files in this class.
    static cloud_client::ZoltFile fileFromMap(const base::RowMap &row);
    // Returns the local UserRow instead of a protocol record, and so is the one decoder whose
    // result has a place for the row id.
    static UserRow userFromMap(const base::RowMap &row);
};

} // namespace local_store
