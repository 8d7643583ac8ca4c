#pragma once

#include "app/service/ai/permission_request.h"
#include "base/json_util.h"

#include <functional>

namespace tavrio {

// How the calls of one gated tool are checked, declared where the tool is
// registered: its permission class, the key its rules are matched against, the
// sentence the user is asked and what a remembered approval covers.
class ToolPermission final
{
public:
    using Describe = std::function<QString(const base::Json &arguments)>;

    // A type alone: a path type is keyed by its "path", the shell by its
    // "command", anything else by the tool's name.
    ToolPermission(PermissionType type); // NOLINT(google-explicit-constructor): a type is a permission

    // The resolved "path", else the tool name (else the working folder for a listing).
    ToolPermission &keyedByPath();
    ToolPermission &keyedByListedFolder();
    // "title" when present, even empty; else the tool name.
    ToolPermission &keyedByTitle();
    // prefix + the id when present; else the prefix without its colon.
    ToolPermission &keyedById(const char *argument, QString prefix);
    ToolPermission &keyedAs(QString key);
    // The "command" line when not empty, else the tool name; the tool is a shell.
    ToolPermission &keyedByCommand();
    // prefix + the argument when not empty, else the tool name.
    ToolPermission &keyedByArgument(const char *argument, QString prefix);

    ToolPermission &describedAs(QString text);
    // prefix + the argument (a "path" resolved), or prefix + missing when absent.
    ToolPermission &describedWith(QString prefix, const char *argument, QString missing);
    ToolPermission &describedBy(Describe describe);

    // What "remember this folder" keeps: any call, the key's folder, the file's folder.
    ToolPermission &remembersAnyCall();
    ToolPermission &remembersKeyFolder();
    ToolPermission &remembersFileFolder();
    // A write into .git always asks, whatever a rule allows.
    ToolPermission &writesFiles();

    PermissionType type() const { return _type; }
    bool isShell() const { return _key == Key::command; }
    bool writes() const { return _writes; }

    // Throw std::invalid_argument when an argument they read has the wrong JSON type.
    QString key(const QString &name, const base::Json &arguments) const;
    QString description(const QString &name, const base::Json &arguments) const;
    // What "remember this" keeps for a note, task or document call: its title, else its id.
    QString titlePattern(const QString &name, const base::Json &arguments) const;
    QString folderPattern(const QString &name, const base::Json &arguments) const;

private:
    enum class Key { name, path, listedFolder, title, id, fixed, command, argument };
    enum class Folder { name, anyCall, keyFolder, fileFolder, command };

    ToolPermission &keyedBy(Key key, const char *argument, QString prefix = {});

    PermissionType _type;
    Key _key = Key::name;
    const char *_argument = nullptr;
    QString _prefix;
    Describe _describe;
    Folder _folder = Folder::name;
    bool _writes = false;
};

} // namespace tavrio
