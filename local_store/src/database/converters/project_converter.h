/*
 * Gives the project tables the same converter shape as other rows, while the mapping itself stays
 * in the records' fromJson and toJson. The column names are therefore the keys those methods use,
 * and changing a key there changes what is read from or written to the table.
 */
#pragma once

#include "local_store/src/models/project_records.h"

namespace local_store {

// Rows of the project tables <-> their records; each is the record's own map form.
class ProjectConverter final
{
public:
    // Projects and modules are only read through this class; skills, issues and permissions go
    // both ways.
    static LocalZoltProject projectFromMap(const base::RowMap &row) { return LocalZoltProject::fromJson(row); }
    static LocalZoltProjectModule moduleFromMap(const base::RowMap &row) { return LocalZoltProjectModule::fromJson(row); }
    static LocalZoltProjectSkill skillFromMap(const base::RowMap &row) { return LocalZoltProjectSkill::fromJson(row); }
    static base::RowMap skillToMap(const LocalZoltProjectSkill &skill) { return skill.toJson(); }
    static LocalZoltProjectIssue issueFromMap(const base::RowMap &row) { return LocalZoltProjectIssue::fromJson(row); }
    static base::RowMap issueToMap(const LocalZoltProjectIssue &issue) { return issue.toJson(); }
    static LocalZoltProjectPermission permissionFromMap(const base::RowMap &row)
    {
        return LocalZoltProjectPermission::fromJson(row);
    }
    static base::RowMap permissionToMap(const LocalZoltProjectPermission &p) { return p.toJson(); }
};

} // namespace local_store
