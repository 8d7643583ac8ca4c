#pragma once

#include "local_store/src/models/project_records.h"

namespace local_store {

// Rows of the project tables <-> their records; each is the record's own map form.
class ProjectConverter final
{
public:
    static LocalZoltProject projectFromMap(const RowMap &row) { return LocalZoltProject::fromJson(row); }
    static LocalZoltProjectModule moduleFromMap(const RowMap &row) { return LocalZoltProjectModule::fromJson(row); }
    static LocalZoltProjectSkill skillFromMap(const RowMap &row) { return LocalZoltProjectSkill::fromJson(row); }
    static RowMap skillToMap(const LocalZoltProjectSkill &skill) { return skill.toJson(); }
    static LocalZoltProjectIssue issueFromMap(const RowMap &row) { return LocalZoltProjectIssue::fromJson(row); }
    static RowMap issueToMap(const LocalZoltProjectIssue &issue) { return issue.toJson(); }
    static LocalZoltProjectPermission permissionFromMap(const RowMap &row)
    {
        return LocalZoltProjectPermission::fromJson(row);
    }
    static RowMap permissionToMap(const LocalZoltProjectPermission &p) { return p.toJson(); }
};

} // namespace local_store
