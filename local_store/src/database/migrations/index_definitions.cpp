/*
 * Holds the table indexes as data and turns them into SQL. The general list is built once from a
 * table of literals; migrations pick from it by index name or by table and pass the result to
 * createIndexes(), which runs one statement per definition and carries on after an SQL failure.
 * The AI employee indexes stay outside that list as finished statements, because their migrations
 * run them strictly, so that one failure stops the upgrade.
 */
#include "local_store/src/database/migrations/index_definitions.h"

#include "local_store/src/database/console.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>

#include <stdexcept>

namespace local_store {

// The parts are joined without quoting, so each must be a plain SQL identifier or a column list.
// For idx_task_node_record_user_task this gives "CREATE INDEX IF NOT EXISTS
// idx_task_node_record_user_task ON zolt_task_node_record(userId, taskId)".
QString IndexDef::createIfNotExistsSql() const
{
    return QString(QStringLiteral("CREATE INDEX IF NOT EXISTS ") + name + QStringLiteral(" ON ") + table
                   + QStringLiteral("(") + columns + QStringLiteral(")"));
}

namespace {

// Flattens the grouped literals into one list, table by table. The order of the rows becomes the
// order of all(), and so the order in which indexes are created.
QList<IndexDef> build()
{
    struct Row
    {
        const char *table;
        // Pairs of index name and column list. The arrays behind these lists live as long as
        // `rows`, so the texts are copied into QStrings before build() returns.
        std::initializer_list<std::pair<const char *, const char *>> defs;
    };
    // Index names share one namespace in an SQLite file, so a name may appear once in the whole
    // table, not once per row. Write names out in full: they cannot be derived from the table, as
    // zolt_file_info has idx_zolt_file_info_uuid while the separate table file_info has
    // idx_file_info_userId. A list such as "userId, serverUrl" makes one combined index, which
    // helps a search by userId alone but not one by serverUrl alone.
    const Row rows[] = {
        {"zolt_note", {{"idx_note_uuid", "uuid"}, {"idx_note_userId", "userId"}}},
        {"zolt_task", {{"idx_task_uuid", "uuid"}, {"idx_task_userId", "userId"}}},
        {"zolt_task_node_file", {{"idx_task_node_file_uuid", "uuid"}, {"idx_task_node_file_taskNodeId", "taskNodeId"}}},
        {"zolt_task_node_issue", {{"idx_task_node_issue_uuid", "uuid"}, {"idx_task_node_issue_taskNodeId", "taskNodeId"}}},
        {"zolt_task_node_link", {{"idx_task_node_link_uuid", "uuid"}, {"idx_task_node_link_taskNodeId", "taskNodeId"}}},
        {"zolt_task_node_record", {{"idx_task_node_record_uuid", "uuid"}, {"idx_task_node_record_user_task", "userId, taskId"}}},
        {"zolt_task_node_note", {{"idx_task_node_note_uuid", "uuid"}, {"idx_task_node_note_taskNodeId", "taskNodeId"}}},
        {"zolt_task_node_note_record",
         {{"idx_task_node_note_record_uuid", "uuid"}, {"idx_task_node_note_record_taskNodeId", "taskNodeId"}}},
        {"zolt_doc_node_content",
         {{"idx_doc_node_content_uuid", "uuid"}, {"idx_doc_node_content_userId", "userId"},
          {"idx_doc_node_content_docNodeId", "docNodeId"}}},
        {"zolt_doc_node_content_record",
         {{"idx_doc_node_content_record_uuid", "uuid"}, {"idx_doc_node_content_record_docNodeId", "docNodeId"}}},
        {"zolt_doc_node_record_record",
         {{"idx_doc_node_record_record_uuid", "uuid"}, {"idx_doc_node_record_record_docNodeId", "docNodeId"}}},
        {"zolt_link_set", {{"idx_link_set_uuid", "uuid"}, {"idx_link_set_userId", "userId"}}},
        {"zolt_link", {{"idx_link_uuid", "uuid"}, {"idx_link_linkSetId", "linkSetId"}, {"idx_link_targetUuid", "targetUuid"}}},
        {"zolt_user", {{"idx_user_userId", "userId"}, {"idx_user_email", "email"}}},
        {"zolt_note_share", {{"idx_note_share_uuid", "uuid"}, {"idx_note_share_userId", "userId"}}},
        {"zolt_file_info", {{"idx_zolt_file_info_uuid", "uuid"}}},
        {"file_info",
         {{"idx_file_info_userId", "userId"}, {"idx_file_info_fileUuid", "fileUuid"}, {"idx_file_info_fileType", "fileType"}}},
        {"upload_task",
         {{"idx_upload_task_userId", "userId"}, {"idx_upload_task_fileUuid", "fileUuid"},
          {"idx_upload_task_uploadType", "uploadType"}, {"idx_upload_task_isCompleted", "isCompleted"}}},
        {"zolt_update_record", {{"idx_update_record_status", "status"}, {"idx_update_record_type", "type"}}},
        {"zolt_sync_state_record", {{"idx_sync_state_user_server", "userId, serverUrl"}, {"idx_sync_state_type", "type"}}},
        {"sync_task",
         {{"idx_sync_task_taskId", "taskId"}, {"idx_sync_task_status", "status"}, {"idx_sync_task_type", "type"},
          {"idx_sync_task_operation", "operation"}, {"idx_sync_task_createdAt", "createdAt"}}},
        {"ai_chat_session", {{"idx_ai_chat_session_uuid", "uuid"}, {"idx_ai_chat_session_userId", "userId"}}},
        {"ai_chat_message", {{"idx_ai_chat_message_sessionUuid", "sessionUuid"}}},
        {"ai_generated_file", {{"idx_ai_generated_file_sessionUuid", "sessionUuid"}}},
        {"system_log",
         {{"idx_system_log_uuid", "uuid"}, {"idx_system_log_spaceId", "spaceId"}, {"idx_system_log_level", "level"},
          {"idx_system_log_timestamp", "timestamp"}, {"idx_system_log_module", "module"}}},
        {"zolt_tag", {{"idx_zolt_tag_parent", "parentId"}}},
        {"zolt_tag_relation", {{"idx_zolt_tag_relation_tag", "tagUuid"}, {"idx_zolt_tag_relation_target", "targetType, targetId"}}},
        {"zolt_project", {{"idx_project_uuid", "uuid"}, {"idx_project_userId", "userId"}, {"idx_project_spaceId", "spaceId"}}},
        {"zolt_project_note", {{"idx_project_note_project", "projectUuid"}, {"idx_project_note_note", "noteUuid"}}},
        {"zolt_project_task", {{"idx_project_task_project", "projectUuid"}, {"idx_project_task_task", "taskUuid"}}},
        {"zolt_project_document",
         {{"idx_project_document_project", "projectUuid"}, {"idx_project_document_document", "documentUuid"}}},
        {"zolt_project_module", {{"idx_project_module_project", "projectUuid"}, {"idx_project_module_uuid", "uuid"}}},
        {"zolt_project_skill", {{"idx_project_skill_project", "projectUuid"}, {"idx_project_skill_uuid", "uuid"}}},
        {"zolt_project_issue",
         {{"idx_project_issue_project", "projectUuid"}, {"idx_project_issue_uuid", "uuid"},
          {"idx_project_issue_status", "status"}}},
        {"zolt_project_permission",
         {{"idx_project_permission_project", "projectUuid"}, {"idx_project_permission_type", "permissionType"}}},
    };
    QList<IndexDef> out;
    for (const Row &row : rows) {
        // The first row, zolt_note, yields two entries: idx_note_uuid on uuid, then
        // idx_note_userId on userId.
        for (const auto &d : row.defs)
            out.append({QString::fromUtf8(d.first), QString::fromUtf8(row.table), QString::fromUtf8(d.second)});
    }
    return out;
}

} // namespace

// Built on the first call and kept until the program ends, so callers may hold the reference.
const QList<IndexDef> &IndexDefinitions::all()
{
    static const QList<IndexDef> defs = build();
    return defs;
}

// Compares exactly, including case. An unknown name throws, and createIndex() is not there to
// catch it, so a misspelt name in a migration fails that migration instead of leaving an index out
// unnoticed.
IndexDef IndexDefinitions::byName(const QString &name)
{
    for (const auto &d : all()) {
        if (d.name == name)
            return d;
    }
    throw std::invalid_argument("unknown index " + name.toStdString());
}

// Keeps the order of `names` and repeats an entry for a repeated name. The whole list is resolved
// before the caller gets it, so one unknown name means that no index of that list is created.
QList<IndexDef> IndexDefinitions::byNames(const QStringList &names)
{
    QList<IndexDef> out;
    for (const auto &n : names)
        out.append(byName(n));
    return out;
}

// The result follows all(), not `tables`: asking for zolt_link and then zolt_note gives the two
// note indexes first and the three link indexes after them. A table without definitions adds
// nothing and raises no error, unlike an unknown name in byNames().
QList<IndexDef> IndexDefinitions::ofTables(const QStringList &tables)
{
    QList<IndexDef> out;
    for (const auto &d : all()) {
        if (tables.contains(d.table))
            out.append(d);
    }
    return out;
}

// Only SQLite errors are tolerated; any other exception passes through to the migration.
void IndexDefinitions::createIndex(SQLite::Database &db, const IndexDef &def)
{
    try {
        db.exec(def.createIfNotExistsSql().toStdString());
    } catch (const SQLite::Exception &e) {
        // SQLite reports this case with its general error code, so only the message text can tell
        // it from a real failure.
        const QString text = QString::fromUtf8(e.what());
        if (text.contains(QLatin1String("already exists")))
            return;
        printLine(QString(QStringLiteral("Error creating index ") + def.name + QStringLiteral(": ") + text));
    }
}

// Each definition is tried on its own, so a missing table costs only the indexes on that table.
void IndexDefinitions::createIndexes(SQLite::Database &db, const QList<IndexDef> &defs)
{
    for (const auto &d : defs)
        createIndex(db, d);
}

// createAiEmployeeSchema() finds the opening "CREATE INDEX " or "CREATE UNIQUE INDEX " in each
// statement and puts IF NOT EXISTS in its place, so every entry must keep that exact wording and
// spacing. The messages of V26 and V27 state 48 indexes as fixed text, which matches the number of
// entries here.
QStringList IndexDefinitions::aiEmployeeIndexSqls()
{
    // Builds the plain, non-unique form; an index that is unique or built on expressions has to be
    // written out as a full statement.
    const auto idx = [](const char *name, const char *table, const char *columns) {
        return QString(QStringLiteral("CREATE INDEX ") + QLatin1String(name) + QStringLiteral(" ON ")
                       + QLatin1String(table) + QStringLiteral("(") + QLatin1String(columns) + QStringLiteral(")"));
    };
    // The unique index on ai_employee_doc wraps its nullable parts in COALESCE because SQLite
    // treats NULLs as different from each other in a unique index. With it, two rows for employee
    // e1 and repository r1 that both have a NULL group and a NULL node become (e1, r1, '', '') and
    // clash; without it both would be accepted. A NULL and an empty text also count as equal here.
    return {
        idx("idx_ai_employee_uuid", "ai_employee", "uuid"),
        idx("idx_ai_employee_user_id", "ai_employee", "userId"),
        idx("idx_ai_employee_space_id", "ai_employee", "spaceId"),
        idx("idx_ai_employee_status", "ai_employee", "status"),
        idx("idx_ai_employee_role", "ai_employee", "role"),
        idx("idx_ai_skill_uuid", "ai_employee_skill", "uuid"),
        idx("idx_ai_skill_employee_uuid", "ai_employee_skill", "employeeUuid"),
        idx("idx_ai_skill_category", "ai_employee_skill", "category"),
        idx("idx_ai_skill_type", "ai_employee_skill", "skillType"),
        idx("idx_ai_perm_uuid", "ai_employee_permission", "uuid"),
        idx("idx_ai_perm_employee_uuid", "ai_employee_permission", "employeeUuid"),
        idx("idx_ai_perm_project_uuid", "ai_employee_permission", "projectUuid"),
        idx("idx_ai_perm_type", "ai_employee_permission", "permissionType"),
        idx("idx_ai_perm_allowed", "ai_employee_permission", "isAllowed"),
        idx("idx_ai_ep_uuid", "ai_employee_project", "uuid"),
        idx("idx_ai_ep_employee_uuid", "ai_employee_project", "employeeUuid"),
        idx("idx_ai_ep_project_uuid", "ai_employee_project", "projectUuid"),
        idx("idx_ai_ep_status", "ai_employee_project", "status"),
        idx("idx_ai_en_uuid", "ai_employee_note", "uuid"),
        idx("idx_ai_en_employee_uuid", "ai_employee_note", "employeeUuid"),
        idx("idx_ai_en_note_uuid", "ai_employee_note", "noteUuid"),
        idx("idx_ai_en_relation_type", "ai_employee_note", "relationType"),
        idx("idx_ai_ed_uuid", "ai_employee_doc", "uuid"),
        QStringLiteral("CREATE UNIQUE INDEX idx_ai_ed_unique_doc ON ai_employee_doc(employeeUuid, "
                       "COALESCE(docRepoId, ''), COALESCE(docGroupId, ''), COALESCE(docNodeId, ''))"),
        idx("idx_ai_ed_employee_uuid", "ai_employee_doc", "employeeUuid"),
        idx("idx_ai_ed_repo_id", "ai_employee_doc", "docRepoId"),
        idx("idx_ai_ed_group_id", "ai_employee_doc", "docGroupId"),
        idx("idx_ai_ed_node_id", "ai_employee_doc", "docNodeId"),
        idx("idx_ai_et_uuid", "ai_employee_task", "uuid"),
        idx("idx_ai_et_employee_uuid", "ai_employee_task", "employeeUuid"),
        idx("idx_ai_et_task_id", "ai_employee_task", "taskId"),
        idx("idx_ai_et_status", "ai_employee_task", "status"),
        idx("idx_ai_et_relation_type", "ai_employee_task", "relationType"),
        idx("idx_ai_employee_session_uuid", "ai_employee_session", "uuid"),
        idx("idx_ai_employee_session_employee_uuid", "ai_employee_session", "employeeUuid"),
        idx("idx_ai_employee_session_project_uuid", "ai_employee_session", "projectUuid"),
        idx("idx_ai_employee_session_user_id", "ai_employee_session", "userId"),
        idx("idx_ai_employee_session_status", "ai_employee_session", "status"),
        idx("idx_ai_employee_session_last_msg", "ai_employee_session", "lastMessageTime"),
        idx("idx_ai_employee_session_archived", "ai_employee_session", "isArchived"),
        idx("idx_ai_employee_msg_uuid", "ai_employee_session_message", "uuid"),
        idx("idx_ai_employee_msg_session_uuid", "ai_employee_session_message", "sessionUuid"),
        idx("idx_ai_employee_msg_employee_uuid", "ai_employee_session_message", "employeeUuid"),
        idx("idx_ai_employee_msg_role", "ai_employee_session_message", "role"),
        idx("idx_ai_employee_msg_type", "ai_employee_session_message", "type"),
        idx("idx_ai_employee_msg_sort_order", "ai_employee_session_message", "sessionUuid, sortOrder"),
        idx("idx_ai_employee_msg_create_time", "ai_employee_session_message", "createTime"),
        idx("idx_ai_employee_msg_tool_name", "ai_employee_session_message", "toolName"),
    };
}

} // namespace local_store
