/*
 * Holds the latest definition of each table as a list of column texts and turns it into CREATE
 * TABLE statements. build() joins shared column groups with the columns of each table, tables()
 * keeps the result for the life of the program, and the other functions pick from it or list table
 * names. Migrations run these statements, both for new files and when an older file gains a table.
 * Editing a column here changes only tables created afterwards; a file that already has the table
 * needs a migration for the same change.
 */
#include "local_store/src/database/schemas/all_schemas.h"

#include <stdexcept>

namespace local_store {

namespace {

// The uuid is UNIQUE, which is what allows foreign keys to point at it: SQLite wants a parent
// column to be a primary key or unique. AUTOINCREMENT keeps the id of a deleted row from being
// given out again. These lists are filled during static initialisation, so tables() must not be
// called first from a static initialiser of another source file.
const QStringList kHead = {
    QStringLiteral("id INTEGER PRIMARY KEY AUTOINCREMENT"),
    QStringLiteral("uuid TEXT UNIQUE NOT NULL"),
    QStringLiteral("userId INTEGER"),
};
// The default applies only when an insert leaves the column out. An explicit NULL is stored as
// NULL, and a test such as deleted = 0 then misses that row.
const QStringList kSoftDelete = {
    QStringLiteral("deleted INTEGER DEFAULT 0"),
    QStringLiteral("deleteBy TEXT"),
    QStringLiteral("deleteTime INTEGER"),
};
// Same columns, but an explicit NULL for deleted is refused, so tables using this group can be
// filtered by deleted = 0 without losing rows.
const QStringList kSoftDeleteNotNull = {
    QStringLiteral("deleted INTEGER NOT NULL DEFAULT 0"),
    QStringLiteral("deleteBy TEXT"),
    QStringLiteral("deleteTime INTEGER"),
};
// Nullable and without defaults: SQLite fills in nothing here, so whoever writes a row has to
// supply its times and names.
const QStringList kAudit = {
    QStringLiteral("createBy TEXT"),
    QStringLiteral("createTime INTEGER"),
    QStringLiteral("updateBy TEXT"),
    QStringLiteral("updateTime INTEGER"),
};

// Reads the literals as UTF-8, which matters because some defaults below contain Chinese text that
// a Latin-1 conversion would garble.
QStringList cols(std::initializer_list<const char *> names)
{
    QStringList out;
    for (const char *n : names)
        out.append(QString::fromUtf8(n));
    return out;
}

// Joins the parts as given, without quoting or checking them. For the name x and the columns "a
// TEXT" and "b INTEGER" it yields CREATE TABLE x ( a TEXT, b INTEGER ), spread over lines. SQLite
// accepts FOREIGN KEY and UNIQUE clauses only after the last column, so callers must append those
// at the end.
TableSchema table(const char *name, const QStringList &columns)
{
    const QString n = QString::fromUtf8(name);
    // There is no IF NOT EXISTS, so running the statement on a file that already has the table is
    // an error that the caller has to expect.
    return {n, QString(QStringLiteral("CREATE TABLE ") + n + QStringLiteral(" (\n  ")
                       + columns.join(QStringLiteral(",\n  ")) + QStringLiteral("\n)"))};
}

// Lists parents ahead of the tables that refer to them, for example zolt_task before
// zolt_task_node. allCreateSqls() hands the statements out in this same order.
QList<TableSchema> build()
{
    QList<TableSchema> t;
    // Removing a zolt_project row for real also removes its dependent rows, provided the
    // connection has foreign keys switched on, which SQLite decides per connection. Setting the
    // deleted flag is an ordinary update and cascades nowhere.
    const QString fkProject = QStringLiteral("FOREIGN KEY (projectUuid) REFERENCES zolt_project(uuid) ON DELETE CASCADE");
    // Four document tables share these twelve columns, so a change here reaches the node, its
    // content and both record tables at once, and each of them then needs a migration.
    const QStringList docContentCols = cols({"title TEXT", "tags TEXT", "docType TEXT", "fileName TEXT",
                                             "filePath TEXT", "docNodeType TEXT", "docNodeContent TEXT",
                                             "textContent TEXT", "previewContent TEXT", "top INTEGER DEFAULT 0",
                                             "favorite INTEGER DEFAULT 0", "images TEXT"});

    // Notes
    t << table("zolt_note", kHead + cols({"title TEXT", "tags TEXT", "noteType TEXT", "noteContent TEXT",
                                           "textContent TEXT", "previewContent TEXT", "top INTEGER DEFAULT 0",
                                           "favorite INTEGER DEFAULT 0", "images TEXT"})
                                + kSoftDelete + cols({"serverMergeTime INTEGER"}) + kAudit);
    // noteId holds the uuid of a note, not its numeric id. Without an ON DELETE clause, an
    // enforced foreign key refuses to remove a note that still has records, so the records have to
    // go first.
    t << table("zolt_note_record", kHead + cols({"noteId TEXT NOT NULL", "noteType TEXT", "tags TEXT",
                                                  "noteContent TEXT", "textContent TEXT", "title TEXT",
                                                  "images TEXT"})
                                       + kSoftDelete + kAudit
                                       + cols({"FOREIGN KEY (noteId) REFERENCES zolt_note(uuid)"}));
    // No foreign key ties a share to its note, so the database neither checks noteId nor removes
    // the share together with the note.
    t << table("zolt_note_share", kHead + cols({"noteId TEXT NOT NULL", "isPublic INTEGER DEFAULT 0",
                                                 "password TEXT", "readCount INTEGER DEFAULT 0"})
                                      + kSoftDelete + kAudit);

    // Tasks
    t << table("zolt_task", kHead + cols({"name TEXT", "description TEXT", "tags TEXT", "difficulty INTEGER",
                                           "urgency INTEGER", "importance INTEGER", "estimatedTime INTEGER",
                                           "actualTime INTEGER", "relationTask TEXT", "relationPlan TEXT",
                                           "isCompleted INTEGER DEFAULT 0", "completeDate INTEGER"})
                                + kSoftDelete + kAudit);
    // taskId may be NULL, and SQLite skips the foreign key check for NULL, so a node can be stored
    // without a task. A taskId that is set must match a zolt_task uuid when foreign keys are
    // enforced. The parent reference puuid is not checked by the database at all.
    t << table("zolt_task_node", kHead + cols({"taskId TEXT", "puuid TEXT", "orderIndex INTEGER", "name TEXT",
                                                "description TEXT", "difficulty INTEGER", "estimatedTime INTEGER",
                                                "actualTime INTEGER", "isCompleted INTEGER DEFAULT 0",
                                                "completeDate INTEGER"})
                                     + kSoftDelete + kAudit
                                     + cols({"FOREIGN KEY (taskId) REFERENCES zolt_task(uuid)"}));
    // The node reference in this table and in the issue, link and record tables below is plain
    // text without a constraint, so rows can arrive before their node or outlive it.
    t << table("zolt_task_node_file", kHead + cols({"taskNodeId TEXT", "fileId TEXT", "fileName TEXT",
                                                     "filePath TEXT", "fileUrl TEXT"})
                                          + kSoftDelete + kAudit);
    t << table("zolt_task_node_issue", kHead + cols({"taskNodeId TEXT", "title TEXT", "answer TEXT"})
                                           + kSoftDelete + kAudit);
    t << table("zolt_task_node_link", kHead + cols({"taskNodeId TEXT", "title TEXT", "type TEXT", "link TEXT"})
                                          + kSoftDelete + kAudit);
    t << table("zolt_task_node_record", kHead + cols({"taskId TEXT", "taskNodeId TEXT", "eventType TEXT",
                                                       "eventTime INTEGER", "eventData TEXT", "eventSource TEXT",
                                                       "actualTime INTEGER"})
                                            + kSoftDelete + kAudit);
    // Unlike the other node tables, this one demands a node: taskNodeId can be neither NULL nor,
    // with foreign keys enforced, unknown to zolt_task_node.
    t << table("zolt_task_node_note", kHead + cols({"taskNodeId TEXT NOT NULL", "recordId TEXT", "textContent TEXT"})
                                          + kSoftDelete + kAudit
                                          + cols({"FOREIGN KEY (taskNodeId) REFERENCES zolt_task_node(uuid)"}));
    t << table("zolt_task_node_note_record", kHead + cols({"type TEXT", "fileId TEXT", "taskNodeId TEXT", "content TEXT"})
                                                 + kSoftDelete + kAudit);

    // Documents
    t << table("zolt_doc_repository", kHead + cols({"title TEXT", "tags TEXT", "author TEXT", "cover TEXT",
                                                     "docId TEXT", "docType TEXT", "description TEXT",
                                                     "category TEXT", "top INTEGER DEFAULT 0",
                                                     "favorite INTEGER DEFAULT 0", "gitUrl TEXT", "gitWebUrl TEXT"})
                                          + kSoftDelete + kAudit);
    // A group cannot exist without a repository value, whereas a document node below may leave
    // both its repository and its group NULL.
    t << table("zolt_doc_group", kHead + cols({"title TEXT", "docRepoId TEXT NOT NULL", "orderIndex INTEGER",
                                                "description TEXT"})
                                     + kSoftDelete + kAudit
                                     + cols({"FOREIGN KEY (docRepoId) REFERENCES zolt_doc_repository(uuid)"}));
    // The two foreign keys are checked independently. Nothing here ensures that the group named by
    // docGroupId belongs to the repository named by docRepoId; writers have to keep the two
    // consistent.
    t << table("zolt_doc_node", kHead + cols({"docRepoId TEXT", "docGroupId TEXT", "orderIndex INTEGER", "puuid TEXT"})
                                    + docContentCols + kSoftDelete + kAudit
                                    + cols({"FOREIGN KEY (docRepoId) REFERENCES zolt_doc_repository(uuid)",
                                            "FOREIGN KEY (docGroupId) REFERENCES zolt_doc_group(uuid)"}));
    // Repeats the repository and group of the node with no foreign keys, so moving a node does not
    // update these copies by itself. docNodeId is not unique either, and the table accepts several
    // contents for one node.
    t << table("zolt_doc_node_content", kHead + cols({"docNodeId TEXT", "docRepoId TEXT", "docGroupId TEXT"})
                                            + docContentCols + kSoftDelete + kAudit);
    // Adds docContentId and version to the columns of the content table. No constraint stops two
    // rows with the same version of one content.
    t << table("zolt_doc_node_content_record",
               kHead + cols({"docNodeId TEXT", "docRepoId TEXT", "docGroupId TEXT", "docContentId TEXT", "version TEXT"})
                   + docContentCols + kSoftDelete + kAudit);
    t << table("zolt_doc_node_record_record",
               kHead + cols({"docNodeId TEXT", "docRepoId TEXT", "docGroupId TEXT", "orderIndex INTEGER",
                             "version TEXT", "puuid TEXT"})
                   + docContentCols + kSoftDelete + kAudit);

    // AI chat and system log
    t << table("ai_chat_session", kHead + cols({"title TEXT", "model TEXT", "createdOn INTEGER NOT NULL",
                                                 "modifiedOn INTEGER NOT NULL", "deleted INTEGER DEFAULT 0",
                                                 "deleteTime INTEGER", "deleteBy TEXT"})
                                      + kAudit);
    // sessionUuid must be present but is not a foreign key, so deleting a session leaves its
    // messages in place unless the caller removes them too. createdOn has no default and must come
    // with each insert.
    t << table("ai_chat_message", kHead + cols({"sessionUuid TEXT NOT NULL", "role TEXT NOT NULL", "type TEXT NOT NULL",
                                                 "content TEXT", "functionName TEXT", "functionArguments TEXT",
                                                 "functionResult TEXT", "metadata TEXT", "createdOn INTEGER NOT NULL",
                                                 "deleted INTEGER DEFAULT 0"}));
    t << table("ai_generated_file", kHead + cols({"sessionUuid TEXT NOT NULL", "messageUuid TEXT",
                                                   "fileName TEXT NOT NULL", "filePath TEXT", "fileType TEXT",
                                                   "fileSize INTEGER", "content TEXT", "createdOn INTEGER NOT NULL",
                                                   "deleted INTEGER DEFAULT 0"}));
    // Written without kHead because this table has no userId. apiKey is NOT NULL and has no
    // default, so a provider that needs no key still has to be stored with some text. Several rows
    // may have isSelected set to 1 as far as the database is concerned; keeping a single selection
    // is up to the writer.
    t << table("ai_provider_config",
               cols({"id INTEGER PRIMARY KEY AUTOINCREMENT", "uuid TEXT UNIQUE NOT NULL",
                     "name TEXT NOT NULL DEFAULT '未命名配置'", "providerType TEXT NOT NULL", "apiKey TEXT NOT NULL",
                     "baseUrl TEXT", "model TEXT", "extraConfig TEXT", "isSelected INTEGER DEFAULT 0",
                     "createdOn INTEGER NOT NULL", "modifiedOn INTEGER NOT NULL", "deleted INTEGER DEFAULT 0"}));
    // An entry without a space, level, message or timestamp is rejected, so code that logs early
    // has to supply a value for each of them.
    t << table("system_log", kHead + cols({"spaceId TEXT NOT NULL", "level TEXT NOT NULL", "message TEXT NOT NULL",
                                            "stackTrace TEXT", "module TEXT", "timestamp INTEGER NOT NULL",
                                            "extra TEXT", "deleted INTEGER DEFAULT 0", "deleteTime INTEGER"})
                                 + kAudit);

    // AI employees
    t << table("ai_employee",
               kHead + cols({"spaceId TEXT", "name TEXT NOT NULL", "avatar TEXT",
                             "role TEXT NOT NULL DEFAULT 'assistant'", "status TEXT NOT NULL DEFAULT 'active'",
                             "description TEXT", "personality TEXT", "systemPrompt TEXT", "provider TEXT",
                             "model TEXT", "apiKey TEXT", "apiBaseUrl TEXT", "modelConfig TEXT",
                             "enableTools INTEGER NOT NULL DEFAULT 1", "enableMcp INTEGER NOT NULL DEFAULT 0",
                             "mcpConfig TEXT", "maxContextLength INTEGER DEFAULT 128000",
                             "autoApprove INTEGER NOT NULL DEFAULT 0", "totalSessions INTEGER NOT NULL DEFAULT 0",
                             "totalMessages INTEGER NOT NULL DEFAULT 0", "totalTokens INTEGER NOT NULL DEFAULT 0",
                             "sortOrder INTEGER NOT NULL DEFAULT 0", "isPinned INTEGER NOT NULL DEFAULT 0",
                             "tags TEXT"})
                   + kSoftDeleteNotNull + kAudit);
    // The UNIQUE pair also counts rows that are only flagged as deleted: after the skill search of
    // employee e1 is soft-deleted, inserting (e1, search) again fails, and the old row has to be
    // revived instead. SQLite treats NULLs as distinct, so rows with a NULL employeeUuid may
    // repeat a skillName.
    t << table("ai_employee_skill",
               kHead + cols({"spaceId TEXT", "employeeUuid TEXT", "skillName TEXT NOT NULL",
                             "skillType TEXT NOT NULL DEFAULT 'builtin'", "category TEXT", "title TEXT",
                             "description TEXT", "icon TEXT", "skillConfig TEXT", "parametersSchema TEXT",
                             "examples TEXT", "isEnabled INTEGER NOT NULL DEFAULT 1",
                             "requireConfirm INTEGER NOT NULL DEFAULT 0", "riskLevel TEXT NOT NULL DEFAULT 'low'",
                             "sortOrder INTEGER NOT NULL DEFAULT 0"})
                   + kSoftDeleteNotNull + kAudit + cols({"UNIQUE(employeeUuid, skillName)"}));
    // A row inserted without isAllowed gets 0, even though decisionType then reads allow_once, so
    // a writer that grants something has to set isAllowed itself. An employee may have several
    // rows of the same permissionType.
    t << table("ai_employee_permission",
               kHead + cols({"spaceId TEXT", "employeeUuid TEXT", "projectUuid TEXT", "permissionType TEXT NOT NULL",
                             "permissionName TEXT", "description TEXT", "pattern TEXT",
                             "isAllowed INTEGER NOT NULL DEFAULT 0", "decisionType TEXT NOT NULL DEFAULT 'allow_once'",
                             "timeRestriction TEXT", "rateLimit INTEGER", "maxScope TEXT",
                             "isEnabled INTEGER NOT NULL DEFAULT 1", "source TEXT NOT NULL DEFAULT 'manual'",
                             "expireTime INTEGER"})
                   + kSoftDeleteNotNull + kAudit);
    // Both halves of the UNIQUE pair are NOT NULL, so an employee has at most one row per project,
    // soft-deleted ones included. isDefault is not limited to one project per employee by the
    // table.
    t << table("ai_employee_project",
               kHead + cols({"spaceId TEXT", "employeeUuid TEXT NOT NULL", "projectUuid TEXT NOT NULL",
                             "roleInProject TEXT NOT NULL DEFAULT 'member'", "scope TEXT NOT NULL DEFAULT 'full'",
                             "workPath TEXT", "skillsOverride TEXT", "permissionsOverride TEXT", "projectPrompt TEXT",
                             "sessionsCount INTEGER NOT NULL DEFAULT 0", "lastActiveTime INTEGER",
                             "status TEXT NOT NULL DEFAULT 'active'", "isDefault INTEGER NOT NULL DEFAULT 0"})
                   + kSoftDeleteNotNull + kAudit + cols({"UNIQUE(employeeUuid, projectUuid)"}));
    t << table("ai_employee_note",
               kHead + cols({"spaceId TEXT", "employeeUuid TEXT NOT NULL", "noteUuid TEXT NOT NULL",
                             "relationType TEXT NOT NULL DEFAULT 'knowledge'", "accessMode TEXT NOT NULL DEFAULT 'read'",
                             "asSkill INTEGER NOT NULL DEFAULT 0", "skillTitle TEXT", "skillDescription TEXT",
                             "isAutoSync INTEGER NOT NULL DEFAULT 0", "lastSyncTime INTEGER"})
                   + kSoftDeleteNotNull + kAudit + cols({"UNIQUE(employeeUuid, noteUuid)"}));
    // No UNIQUE clause here, unlike the note and task tables beside it: the target is spread over
    // three nullable columns. Inserting the same link twice gives two rows, so the writer has to
    // look first.
    t << table("ai_employee_doc",
               kHead + cols({"spaceId TEXT", "employeeUuid TEXT NOT NULL", "docRepoId TEXT", "docGroupId TEXT",
                             "docNodeId TEXT", "relationType TEXT NOT NULL DEFAULT 'knowledge'",
                             "accessMode TEXT NOT NULL DEFAULT 'read'", "asSkill INTEGER NOT NULL DEFAULT 0",
                             "skillTitle TEXT", "skillDescription TEXT", "isAutoSync INTEGER NOT NULL DEFAULT 0",
                             "lastSyncTime INTEGER"})
                   + kSoftDeleteNotNull + kAudit);
    // One row per employee and task. The subtask counters and progress are stored values that the
    // database does not compute or check against each other.
    t << table("ai_employee_task",
               kHead + cols({"spaceId TEXT", "employeeUuid TEXT NOT NULL", "taskId TEXT NOT NULL",
                             "relationType TEXT NOT NULL DEFAULT 'assignee'", "taskRole TEXT NOT NULL DEFAULT 'executor'",
                             "autoExecute INTEGER NOT NULL DEFAULT 0", "executionMode TEXT NOT NULL DEFAULT 'assisted'",
                             "notifyOn TEXT NOT NULL DEFAULT 'completion'", "subtaskCompleted INTEGER NOT NULL DEFAULT 0",
                             "subtaskTotal INTEGER NOT NULL DEFAULT 0", "estimatedMinutes INTEGER",
                             "actualMinutes INTEGER", "status TEXT NOT NULL DEFAULT 'active'",
                             "progress INTEGER NOT NULL DEFAULT 0", "lastActiveTime INTEGER"})
                   + kSoftDeleteNotNull + kAudit + cols({"UNIQUE(employeeUuid, taskId)"}));
    // provider_config is spelled with an underscore, unlike its neighbours, and queries must use
    // that spelling. The token, cost and message totals start at 0 and are not derived from the
    // message table, so they have to be updated along with it.
    t << table("ai_employee_session",
               kHead + cols({"spaceId TEXT", "employeeUuid TEXT NOT NULL", "projectUuid TEXT",
                             "title TEXT NOT NULL DEFAULT '新对话'", "summary TEXT",
                             "contextType TEXT NOT NULL DEFAULT 'none'", "contextEntityId TEXT", "contextData TEXT",
                             "temperature REAL", "maxTokens INTEGER", "provider_config TEXT",
                             "inputTokens INTEGER NOT NULL DEFAULT 0", "outputTokens INTEGER NOT NULL DEFAULT 0",
                             "totalCost REAL NOT NULL DEFAULT 0.0", "status TEXT NOT NULL DEFAULT 'active'",
                             "isArchived INTEGER NOT NULL DEFAULT 0", "isPinned INTEGER NOT NULL DEFAULT 0",
                             "isStarred INTEGER NOT NULL DEFAULT 0", "tags TEXT", "category TEXT",
                             "firstMessageTime INTEGER", "lastMessageTime INTEGER",
                             "messageCount INTEGER NOT NULL DEFAULT 0"})
                   + kSoftDeleteNotNull + kAudit);
    // REFERENCES is an SQL keyword, so the column name carries double quotes inside the text; the
    // statement would not parse without them, and queries naming the column need the quotes as
    // well.
    t << table("ai_employee_session_message",
               kHead + cols({"spaceId TEXT", "sessionUuid TEXT NOT NULL", "employeeUuid TEXT NOT NULL",
                             "role TEXT NOT NULL", "type TEXT NOT NULL DEFAULT 'text'", "content TEXT",
                             "contentType TEXT NOT NULL DEFAULT 'markdown'", "toolCallId TEXT", "toolName TEXT",
                             "toolArguments TEXT", "toolResult TEXT", "toolError TEXT", "toolDuration INTEGER",
                             "thinkingContent TEXT", "thinkingSignature TEXT", "attachments TEXT",
                             "\"references\" TEXT", "metadata TEXT", "parentMsgUuid TEXT",
                             "isEdited INTEGER NOT NULL DEFAULT 0", "editHistory TEXT", "inputTokens INTEGER",
                             "outputTokens INTEGER", "sortOrder INTEGER NOT NULL DEFAULT 0",
                             "status TEXT NOT NULL DEFAULT 'completed'"})
                   + kSoftDeleteNotNull + kAudit);

    // Sync and files
    t << table("zolt_update_record", cols({"id INTEGER PRIMARY KEY AUTOINCREMENT", "type TEXT NOT NULL",
                                            "data TEXT NOT NULL", "createTime TEXT NOT NULL",
                                            "updateTime TEXT NOT NULL", "status INTEGER NOT NULL DEFAULT 0"}));
    // The UNIQUE triple gives each user, server and type one merge time. For user 7, one server
    // and the type note, a second insert fails, so later merges must update the row or use a
    // conflict clause.
    t << table("zolt_sync_state_record", cols({"id INTEGER PRIMARY KEY AUTOINCREMENT", "userId INTEGER NOT NULL",
                                                "serverUrl TEXT NOT NULL", "type TEXT NOT NULL",
                                                "serverMergeTime INTEGER NOT NULL",
                                                "UNIQUE(userId, serverUrl, type)"}));
    // An insert without targetUuids stores the two-character text [], not NULL, so readers find an
    // empty list. The limit of 3 in maxRetryCount is only a stored number; the code running the
    // task has to compare retryCount with it.
    t << table("sync_task", cols({"id INTEGER PRIMARY KEY AUTOINCREMENT", "taskId TEXT UNIQUE NOT NULL",
                                   "type TEXT NOT NULL", "dataType TEXT", "operation TEXT NOT NULL",
                                   "targetUuids TEXT NOT NULL DEFAULT '[]'", "status TEXT NOT NULL DEFAULT 'pending'",
                                   "progress INTEGER DEFAULT 0", "errorMessage TEXT", "retryCount INTEGER DEFAULT 0",
                                   "maxRetryCount INTEGER DEFAULT 3", "deletable INTEGER DEFAULT 1",
                                   "createdAt INTEGER NOT NULL", "updatedAt INTEGER NOT NULL", "completedAt INTEGER"}));
    // Has no uuid column, and fileUuid is neither required nor unique. createDate stays in the
    // list because migration 8 copies it into createTime, and that UPDATE would fail without it.
    t << table("file_info", cols({"id INTEGER PRIMARY KEY AUTOINCREMENT", "userId INTEGER", "fileUuid TEXT",
                                   "fileName TEXT", "localPath TEXT", "fileSize INTEGER", "fileType TEXT",
                                   "sha256 TEXT", "createTime INTEGER", "updateTime INTEGER",
                                   "deleted INTEGER DEFAULT 0", "deleteTime INTEGER", "createDate INTEGER"}));
    t << table("upload_task", cols({"id INTEGER PRIMARY KEY AUTOINCREMENT", "userId INTEGER", "fileUuid TEXT",
                                     "uploadType TEXT", "filePath TEXT", "fileSize INTEGER",
                                     "uploadProgress INTEGER DEFAULT 0", "isCompleted INTEGER DEFAULT 0",
                                     "serverUrl TEXT", "serverDetails TEXT", "createDate INTEGER", "updateDate INTEGER"}));
    // A separate table from file_info, with its own names for the deletion and audit columns, such
    // as deletedTime where kSoftDelete has deleteTime. The shared groups therefore do not fit, and
    // queries written for other tables cannot be reused unchanged.
    t << table("zolt_file_info", kHead + cols({"name TEXT", "path TEXT", "size INTEGER", "mimeType TEXT", "hash TEXT",
                                                "usage TEXT", "associationId TEXT", "storageType TEXT", "url TEXT",
                                                "deleted INTEGER DEFAULT 0", "deletedTime INTEGER", "deletedBy TEXT",
                                                "createdOn INTEGER", "createdBy TEXT", "modifiedOn INTEGER",
                                                "modifiedBy TEXT"}));

    // Users
    t << table("zolt_user", cols({"id INTEGER PRIMARY KEY AUTOINCREMENT", "email TEXT", "session TEXT",
                                   "userId INTEGER", "serverUrl TEXT", "isLocal INTEGER DEFAULT 0",
                                   "createTime INTEGER", "updateTime INTEGER"}));

    // Links
    t << table("zolt_link_set", kHead + cols({"title TEXT", "description TEXT", "tags TEXT", "top INTEGER DEFAULT 0",
                                               "favorite INTEGER DEFAULT 0", "linkCount INTEGER DEFAULT 0",
                                               "noteCount INTEGER DEFAULT 0", "docCount INTEGER DEFAULT 0",
                                               "docNodeCount INTEGER DEFAULT 0", "taskCount INTEGER DEFAULT 0",
                                               "taskNodeCount INTEGER DEFAULT 0", "fileCount INTEGER DEFAULT 0",
                                               "urlCount INTEGER DEFAULT 0"})
                                    + kSoftDelete + kAudit);
    // linkSetId is checked against zolt_link_set, but targetUuid is free text, so a link can point
    // at something that no longer exists.
    t << table("zolt_link", kHead + cols({"linkSetId TEXT", "targetUuid TEXT", "type TEXT", "title TEXT",
                                           "description TEXT", "orderIndex INTEGER"})
                                + kSoftDelete + kAudit
                                + cols({"FOREIGN KEY (linkSetId) REFERENCES zolt_link_set(uuid)"}));

    // Tags
    t << table("zolt_tag", cols({"id INTEGER PRIMARY KEY AUTOINCREMENT", "uuid TEXT UNIQUE NOT NULL",
                                  "name TEXT NOT NULL UNIQUE", "color TEXT", "icon TEXT", "description TEXT",
                                  "parentId TEXT", "sortOrder INTEGER DEFAULT 0", "useCount INTEGER DEFAULT 0"})
                               + kSoftDelete + kAudit);
    // A tag can be attached to a given target once. Soft-deleted rows still occupy the triple, so
    // attaching the tag again means clearing the flag on the old row. Of the audit columns only
    // createTime is present.
    t << table("zolt_tag_relation", cols({"id INTEGER PRIMARY KEY AUTOINCREMENT", "uuid TEXT UNIQUE NOT NULL",
                                           "tagUuid TEXT NOT NULL", "targetType TEXT NOT NULL",
                                           "targetId TEXT NOT NULL"})
                                        + kSoftDelete
                                        + cols({"createTime INTEGER", "UNIQUE(tagUuid, targetType, targetId)"}));

    // Projects
    t << table("zolt_project", kHead + cols({"spaceId TEXT", "title TEXT", "description TEXT", "workPath TEXT",
                                              "gitUrl TEXT"})
                                   + kSoftDeleteNotNull + kAudit);
    // The link tables for notes, tasks and documents have no deleted flag, so detaching means
    // removing the row. Only the project side is a foreign key, and the pair is not unique, so a
    // repeated insert adds a second link.
    t << table("zolt_project_note", kHead + cols({"projectUuid TEXT NOT NULL", "noteUuid TEXT NOT NULL"}) + kAudit
                                        + QStringList{fkProject});
    t << table("zolt_project_task", kHead + cols({"projectUuid TEXT NOT NULL", "taskUuid TEXT NOT NULL"}) + kAudit
                                        + QStringList{fkProject});
    t << table("zolt_project_document", kHead + cols({"projectUuid TEXT NOT NULL", "documentUuid TEXT NOT NULL"})
                                            + kAudit + QStringList{fkProject});
    // Here both kinds of removal exist: the row can be flagged on its own, and it disappears with
    // its project through the cascade.
    t << table("zolt_project_module", kHead + cols({"projectUuid TEXT NOT NULL", "title TEXT", "description TEXT",
                                                     "noteUuid TEXT", "sortOrder INTEGER DEFAULT 0"})
                                          + kSoftDeleteNotNull + kAudit + QStringList{fkProject});
    t << table("zolt_project_skill", kHead + cols({"projectUuid TEXT NOT NULL", "title TEXT", "description TEXT",
                                                    "skillType TEXT", "noteUuid TEXT", "documentUuid TEXT",
                                                    "mcpConfig TEXT", "fileConfig TEXT", "sortOrder INTEGER DEFAULT 0"})
                                         + kSoftDeleteNotNull + kAudit + QStringList{fkProject});
    t << table("zolt_project_issue", kHead + cols({"projectUuid TEXT NOT NULL", "title TEXT", "description TEXT",
                                                    "status TEXT DEFAULT 'open'", "priority TEXT DEFAULT 'medium'",
                                                    "assignee TEXT", "closeTime INTEGER"})
                                         + kSoftDeleteNotNull + kAudit + QStringList{fkProject});
    t << table("zolt_project_permission", kHead + cols({"projectUuid TEXT NOT NULL", "permissionType TEXT NOT NULL",
                                                         "permissionConfig TEXT"})
                                              + kSoftDeleteNotNull + kAudit + QStringList{fkProject});
    return t;
}

} // namespace

// The list is built on the first call, which C++ makes safe against concurrent first use, and is
// never changed afterwards. References to it or to its entries therefore stay valid until the
// program ends.
const QList<TableSchema> &AllSchemas::tables()
{
    static const QList<TableSchema> all = build();
    return all;
}

QStringList AllSchemas::allCreateSqls()
{
    QStringList out;
    for (const auto &t : tables())
        out.append(t.createSql);
    return out;
}

// Scans the list for an exact, case-sensitive match and returns a reference into the lasting list,
// so callers need not copy it. An unknown name throws instead of giving an empty statement, which
// makes a misspelt table in a migration show up as soon as that migration runs.
const QString &AllSchemas::createSql(const QString &name)
{
    for (const auto &t : tables()) {
        if (t.name == name)
            return t.createSql;
    }
    throw std::invalid_argument("unknown table " + name.toStdString());
}

// These names must match those in build() letter for letter, since createSql() throws on any
// other. A further employee table has to be added in both places.
QStringList AllSchemas::aiEmployeeTables()
{
    return {QStringLiteral("ai_employee"), QStringLiteral("ai_employee_skill"),
            QStringLiteral("ai_employee_permission"), QStringLiteral("ai_employee_project"),
            QStringLiteral("ai_employee_note"), QStringLiteral("ai_employee_doc"),
            QStringLiteral("ai_employee_task"), QStringLiteral("ai_employee_session"),
            QStringLiteral("ai_employee_session_message")};
}

// zolt_project comes first because the other seven refer to it; code that removes the tables
// should go through the list backwards.
QStringList AllSchemas::projectTables()
{
    return {QStringLiteral("zolt_project"), QStringLiteral("zolt_project_note"),
            QStringLiteral("zolt_project_task"), QStringLiteral("zolt_project_document"),
            QStringLiteral("zolt_project_module"), QStringLiteral("zolt_project_skill"),
            QStringLiteral("zolt_project_issue"), QStringLiteral("zolt_project_permission")};
}

} // namespace local_store
