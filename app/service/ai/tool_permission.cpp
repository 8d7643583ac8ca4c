#include "app/service/ai/tool_permission.h"

#include "app/service/ai/ai_logger.h"
#include "app/service/ai/command_permission.h"
#include "app/service/ai/function_args.h"
#include "app/service/ai/permission_rules.h"

#include <QRegularExpression>

namespace tavrio {

namespace {

QString resolvedUnlessEmpty(const QString &path)
{
    return path.isEmpty() ? QString() : PermissionRules::resolveAbsolutePath(path);
}

} // namespace

ToolPermission::ToolPermission(PermissionType type) : _type(type)
{
    if (PermissionRules::isPathType(type))
        keyedByPath();
    else if (type == PermissionType::bashCommand)
        keyedByCommand();
}

ToolPermission &ToolPermission::keyedBy(Key key, const char *argument, QString prefix)
{
    _key = key;
    _argument = argument;
    _prefix = std::move(prefix);
    return *this;
}

ToolPermission &ToolPermission::keyedByPath() { return keyedBy(Key::path, "path"); }

ToolPermission &ToolPermission::keyedByListedFolder() { return keyedBy(Key::listedFolder, "path"); }

ToolPermission &ToolPermission::keyedByTitle() { return keyedBy(Key::title, "title"); }

ToolPermission &ToolPermission::keyedById(const char *argument, QString prefix)
{
    return keyedBy(Key::id, argument, std::move(prefix));
}

ToolPermission &ToolPermission::keyedAs(QString key) { return keyedBy(Key::fixed, nullptr, std::move(key)); }

ToolPermission &ToolPermission::keyedByCommand()
{
    _folder = Folder::command;
    return keyedBy(Key::command, "command");
}

ToolPermission &ToolPermission::keyedByArgument(const char *argument, QString prefix)
{
    return keyedBy(Key::argument, argument, std::move(prefix));
}

ToolPermission &ToolPermission::describedAs(QString text)
{
    _describe = [text = std::move(text)](const base::Json &) -> QString { return text; };
    return *this;
}

ToolPermission &ToolPermission::describedWith(QString prefix, const char *argument, QString missing)
{
    const bool path = qstrcmp(argument, "path") == 0;
    _describe = [prefix = std::move(prefix), argument, missing = std::move(missing), path](const base::Json &args) -> QString {
        const auto value = textArg(args, argument);
        if (!value)
            return prefix + missing;
        return prefix + (path ? resolvedUnlessEmpty(*value) : *value);
    };
    return *this;
}

ToolPermission &ToolPermission::describedBy(Describe describe)
{
    _describe = std::move(describe);
    return *this;
}

ToolPermission &ToolPermission::remembersAnyCall()
{
    _folder = Folder::anyCall;
    return *this;
}

ToolPermission &ToolPermission::remembersKeyFolder()
{
    _folder = Folder::keyFolder;
    return *this;
}

ToolPermission &ToolPermission::remembersFileFolder()
{
    _folder = Folder::fileFolder;
    return *this;
}

ToolPermission &ToolPermission::writesFiles()
{
    _writes = true;
    return *this;
}

QString ToolPermission::key(const QString &name, const base::Json &args) const
{
    switch (_key) {
    case Key::name: return name;
    case Key::path: {
        const auto path = textArg(args, _argument);
        return path && !path->isEmpty() ? PermissionRules::resolveAbsolutePath(*path) : name;
    }
    case Key::listedFolder: {
        const auto path = textArg(args, _argument);
        return path && !path->isEmpty() ? PermissionRules::resolveAbsolutePath(*path)
                                        : PermissionRules::workingDirectory();
    }
    case Key::title: return textArg(args, _argument).value_or(name);
    case Key::id: {
        const auto id = textArg(args, _argument);
        return id ? _prefix + *id : _prefix.chopped(1);
    }
    case Key::fixed: return _prefix;
    case Key::command:
    case Key::argument: {
        const auto value = textArg(args, _argument);
        return value && !value->isEmpty() ? _prefix + *value : name;
    }
    }
    return name;
}

QString ToolPermission::description(const QString &name, const base::Json &args) const
{
    if (_describe)
        return _describe(args);
    return permissionTypeLabel(_type) + QStringLiteral(": ") + name;
}

QString ToolPermission::titlePattern(const QString &name, const base::Json &args) const
{
    const auto title = textArg(args, "title");
    if (title && !title->isEmpty())
        return QStringLiteral(".*") + QRegularExpression::escape(*title) + QStringLiteral(".*");
    if (_key == Key::id) {
        // The id comes from the model: escaped so it cannot widen the rule.
        if (const auto id = textArg(args, _argument))
            return u'^' + _prefix + QRegularExpression::escape(*id) + u'$';
    }
    return QRegularExpression::escape(name);
}

QString ToolPermission::folderPattern(const QString &name, const base::Json &args) const
{
    switch (_folder) {
    case Folder::name: return name;
    case Folder::anyCall: return QStringLiteral(".*");
    case Folder::keyFolder: {
        const QString k = key(name, args);
        return k == name ? name : PermissionRules::folderPattern(k);
    }
    case Folder::fileFolder: {
        const auto given = textArg(args, "path");
        const QString path = given && !given->isEmpty() ? PermissionRules::resolveAbsolutePath(*given)
                                                        : PermissionRules::workingDirectory();
        QString folder = PermissionRules::extractFolderPath(path);
        if (folder.endsWith(u'/'))
            folder.chop(1);
        // A file directly under a root would otherwise open the whole disk.
        if (folder.isEmpty() || (folder.size() == 2 && folder[1] == u':'))
            return PermissionRules::exactPattern(path);
        return PermissionRules::folderPattern(folder);
    }
    case Folder::command: {
        const QString command = textArg(args, "command").value_or(QString());
        if (command.isEmpty())
            return name;
        try {
            return CommandPermissionPatternBuilder::_buildPrefixPattern(CommandParser::parse(command));
        } catch (const std::exception &e) {
            AILogger::error(QStringLiteral("解析 bash 命令失败，使用简单模式"), QString::fromUtf8(e.what()),
                            std::nullopt, base::Json{{"command", base::toStd(command)}});
            return u'^' + QRegularExpression::escape(command.split(u' ').first()) + QStringLiteral(".*");
        }
    }
    }
    return name;
}

} // namespace tavrio
