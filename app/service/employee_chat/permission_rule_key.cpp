/*
 * Turns a tool call or permission request into the plain values that remembered rules work with.
 * The arguments are first unwrapped from the request data, then one text is chosen from them
 * according to the tool's name. Separate checks tell whether a command line has to go to the user
 * and translate permission names into `PermissionType`. The functions keep no state beyond
 * constant tables, so they can be called in any order.
 */
#include "app/service/employee_chat/permission_rule_key.h"

#include "app/service/ai/global_permission_type.h"
#include "app/service/ai/shell_command_splitter.h"

#include <QHash>
#include <QRegularExpression>

namespace tavrio {

namespace {

// Treats an empty string like a missing one, so an empty path or command never becomes a key.
std::optional<QString> nonEmptyArg(const base::Json &args, const char *key)
{
    auto v = base::stringMember(args, key);
    return v && !v->isEmpty() ? v : std::nullopt;
}

// With a note id of "42" and the prefix "note" the key is "note:42"; without an id it is just
// "note".
QString scoped(const base::Json &args, const char *key, const QString &prefix)
{
    const auto id = nonEmptyArg(args, key);
    return id ? prefix + u':' + *id : prefix;
}

} // namespace

base::Json permissionRequestArguments(const std::optional<base::Json> &data)
{
    // Absent data or data that is not an object becomes an empty object, so callers can look up
    // members without testing the type first.
    if (!data || !data->is_object())
        return base::Json::object();
    const auto it = data->find("arguments");
    // Both members are needed to recognise the wrapped form. A tool's own map may have a parameter
    // called "arguments"; without "toolName" beside it the map is returned whole.
    if (it != data->end() && it->is_object() && data->contains("toolName"))
        return *it;
    return *data;
}

// Gives nullopt only for path, command and git tools whose deciding argument is missing or empty,
// as there is nothing to match a rule against. The other tools always get a key, falling back to a
// fixed word or the tool's name. Each name stands in one set only, so the order of the tests does
// not matter; a name added to two sets would make it matter.
std::optional<QString> permissionKeyForCheck(const QString &name, const base::Json &args)
{
    static const QSet<QString> pathTools{"read_file",     "write_file",       "delete_file", "file_exists",
                                         "get_file_info", "file_read",        "file_write",  "file_delete",
                                         "file_patch",    "directory_create", "list_files",  "grep"};
    static const QSet<QString> commandTools{"bash", "command_execute", "bg_command"};
    static const QSet<QString> titled{"create_note", "create_task", "create_doc_node"};
    static const QSet<QString> notes{"current_note", "update_note", "delete_note"};
    static const QSet<QString> tasks{"current_task", "update_task", "delete_task"};
    static const QSet<QString> taskItems{"current_task_item", "update_task_item", "delete_task_item"};
    static const QSet<QString> docs{"current_doc_node",         "update_doc_node",      "delete_doc_node",
                                    "current_doc_node_content", "get_doc_node_content", "set_doc_node_content"};
    static const QSet<QString> taskSearch{"search_tasks", "search_task_items", "query_task_tree"};
    static const QSet<QString> docSearch{
        "search_docs",       "search_doc_node_content", "get_doc_tree",      "search_doc_repositories",
        "search_doc_groups", "current_doc_repository",  "current_doc_group", "current_page"};
    if (pathTools.contains(name))
        return nonEmptyArg(args, "path");
    if (commandTools.contains(name))
        return nonEmptyArg(args, "command");
    if (name == u"git_operations")
        return nonEmptyArg(args, "action");
    // A creating tool has no id yet, so its title is the key, or the tool name when there is no
    // title.
    if (titled.contains(name))
        return base::stringMember(args, "title").value_or(name);
    if (notes.contains(name))
        return scoped(args, "noteId", QStringLiteral("note"));
    if (tasks.contains(name))
        return scoped(args, "taskId", QStringLiteral("task"));
    if (taskItems.contains(name))
        return scoped(args, "taskItemId", QStringLiteral("task_item"));
    if (docs.contains(name))
        return scoped(args, "nodeId", QStringLiteral("doc"));
    if (name == u"search_notes")
        return QStringLiteral("note_search");
    // The search text plays no part in the key: `search_tasks` and `query_task_tree` both give
    // "task_search", so they match the same rules.
    if (taskSearch.contains(name))
        return QStringLiteral("task_search");
    if (docSearch.contains(name))
        return QStringLiteral("doc_search");
    // A tool not listed above is matched by its own name.
    return name;
}

// True sends the command to the user. False means only that none of these forms was found; it does
// not approve anything.
bool commandNeedsUserApproval(const QString &command)
{
    if (command.contains(u'\n') || command.contains(u'\r'))
        return true;
    if (CommandSplitter::hasHiddenCommands(command))
        return true;
    // Operators keep their descriptor number ("2>"); quoted words lost their quotes,
    // so a quoted ">" reads as a redirection too, which only asks the user once more.
    static const QRegularExpression redirection(QStringLiteral("^[0-9]*(&?>>?|<<?<?|>&|<&|&>>?|>\\||<>)[0-9-]*$"));
    // The pattern is anchored at both ends, so a token must be an operator as a whole. "2>&1"
    // matches as the digit 2, the operator ">&" and the digit 1, while a word such as "a->b" does
    // not.
    for (const QString &token : ShellTokenizer::tokenize(command))
        if (redirection.match(token).hasMatch())
            return true;
    return false;
}

std::optional<PermissionType> normalizePermissionType(const QString &name)
{
    // The direct chat has no background-command type of its own.
    static const QHash<GlobalPermissionType, PermissionType> fromGlobal{
        {GlobalPermissionType::fileRead, PermissionType::fileRead},
        {GlobalPermissionType::fileWrite, PermissionType::fileWrite},
        {GlobalPermissionType::fileDelete, PermissionType::fileDelete},
        {GlobalPermissionType::filePatch, PermissionType::filePatch},
        {GlobalPermissionType::directoryCreate, PermissionType::directoryCreate},
        {GlobalPermissionType::commandExecute, PermissionType::bashCommand},
        {GlobalPermissionType::gitOperations, PermissionType::gitOperations},
        {GlobalPermissionType::noteRead, PermissionType::noteRead},
        {GlobalPermissionType::noteWrite, PermissionType::noteWrite},
        {GlobalPermissionType::documentRead, PermissionType::docRead},
        {GlobalPermissionType::documentWrite, PermissionType::docWrite},
        {GlobalPermissionType::taskRead, PermissionType::taskRead},
        {GlobalPermissionType::taskWrite, PermissionType::taskWrite},
    };
    // Agent permission names outside the employee rule table.
    static const QHash<QString, PermissionType> otherSnake{
        {QStringLiteral("directory_list"), PermissionType::directoryList},
        {QStringLiteral("note_delete"), PermissionType::noteDelete},
        {QStringLiteral("task_delete"), PermissionType::taskDelete},
        {QStringLiteral("document_delete"), PermissionType::docDelete},
    };
    // A name known to the global table is settled here. If its type has no counterpart, as with
    // background commands, the answer is nullopt and the lookups below are not tried.
    if (const auto global = globalPermissionTypeFromKey(name))
        return fromGlobal.contains(*global) ? std::optional(fromGlobal.value(*global)) : std::nullopt;
    if (const auto it = otherSnake.constFind(name); it != otherSnake.constEnd())
        return *it;
    // Compares the name with that of each type from 0 up to `other`. This relies on the enum being
    // numbered without gaps and on `other` coming last; a type placed after it would not be found.
    for (int i = 0; i <= int(PermissionType::other); ++i)
        if (permissionTypeName(PermissionType(i)) == name)
            return PermissionType(i);
    return std::nullopt;
}

} // namespace tavrio
