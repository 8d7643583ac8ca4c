#include "agent/src/agent/tool/builtin/env_info_tool.h"
#include "agent/src/agent/tool/builtin/regular_file.h"

#include "agent/src/agent/tool/builtin/process_output.h"
#include "agent/src/agent/tool/builtin/read_size_limit.h"
#include "agent/src/persistence/entities/map_read.h"

#include "base/background.h"
#include "base/platform/local_roots.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>
#include <QUrl>

#include <memory>
#include <vector>

namespace agent {
namespace {

constexpr qint64 kVersionChars = 4096;

// Only a bare program name is looked up and run; anything else could name a path or a command line.
bool isBareName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9._+-]+$"));
    return pattern.match(name).hasMatch() && name != u"." && name != u"..";
}

QStringList listNames(const QStringList &names, int shown)
{
    QStringList lines{names.mid(0, shown).join(QStringLiteral(", "))};
    if (names.size() > shown)
        lines << QStringLiteral("... and %1 more").arg(names.size() - shown);
    return lines;
}

} // namespace

QString EnvInfoTool::description() const
{
    return QStringLiteral("获取系统环境信息，支持三种查询类型：\n\n"
                          "- \"system\"：返回操作系统类型、CPU 核心数、内存、Dart SDK 版本和工作目录。\n"
                          "- \"tools\"：检测已安装的开发工具及其版本（git、node、python、dart、flutter 等）。使用 "
                          "\"query\" 参数可检测指定工具。\n"
                          "- \"project\"：从 pubspec.yaml、package.json 或 Cargo.toml 解析当前项目信息。\n\n"
                          "用于在开始工作前了解开发环境。");
}

base::Json EnvInfoTool::inputJsonSchema() const
{
    return base::Json{
        {"type", "object"},
        {"properties",
         {{"info_type",
           {{"type", "string"}, {"enum", {"system", "tools", "project"}}, {"description", "要获取的环境信息类型。"}}},
          {"query",
           {{"type", "string"},
            {"description",
             "在 info_type 内的特定查询。\"tools\" 用于检测指定工具名称，\"project\" 用于指定项目目录路径。"}}}}},
        {"required", {"info_type"}}};
}

QCoro::Task<tool::ToolResult> EnvInfoTool::execute(base::Json arguments)
{
    const QString infoType = map_read::optText(arguments, "info_type").value_or(QString());
    const auto query = map_read::optText(arguments, "query");
    if (infoType.isEmpty())
        co_return tool::ToolResult::error(QStringLiteral("info_type is required"));
    if (infoType == u"system")
        co_return tool::ToolResult::success(_getSystemInfo());
    if (infoType == u"tools")
        co_return co_await _getToolsInfo(query);
    if (infoType == u"project")
        co_return co_await base::runInBackground([query] { return _getProjectInfo(query); });
    co_return tool::ToolResult::error(
        QStringLiteral("Unknown info_type: %1. Use \"system\", \"tools\", or \"project\".").arg(infoType));
}

QStringList EnvInfoTool::readPaths(const base::Json &arguments) const
{
    if (map_read::optText(arguments, "info_type").value_or(QString()) != u"project")
        return {};
    const auto query = map_read::optText(arguments, "query");
    return {query && !query->isEmpty() ? *query : QDir::currentPath()};
}

QString EnvInfoTool::_getSystemInfo()
{
    QStringList lines{QStringLiteral("## System Information"),
                      QString(),
                      QStringLiteral("OS: ") + QSysInfo::kernelType().toLower(),
                      QStringLiteral("OS Version: ") + QSysInfo::prettyProductName() + QStringLiteral(" (kernel ")
                          + QSysInfo::kernelVersion() + u')',
                      QStringLiteral("CPU Cores: %1").arg(QThread::idealThreadCount()),
                      QStringLiteral("Dart SDK: Qt ") + QString::fromLatin1(qVersion()),
                      QStringLiteral("Working Directory: ") + QDir::currentPath(),
                      QStringLiteral("Path Separator: \"%1\"").arg(base::platform::localSeparator()),
                      QStringLiteral("Locale: ") + QLocale::system().name()};
    const QString program = QCoreApplication::applicationFilePath();
    if (!program.isEmpty())
        lines << QStringLiteral("Script: ") + QUrl::fromLocalFile(program).toString();
    return lines.join(u'\n').trimmed();
}

QCoro::Task<std::optional<QString>> EnvInfoTool::_checkTool(QString name) const
{
    if (!isBareName(name))
        co_return std::nullopt;
    const QString program = QStandardPaths::findExecutable(name);
    if (program.isEmpty())
        co_return std::nullopt;
    // Only the first line of a version answer is shown.
    const ProcessOutput output = co_await ProcessOutput::run(program, {QStringLiteral("--version")}, std::nullopt,
                                                             checkLimit, std::nullopt, kVersionChars);
    if (output.outcome != ProcessOutput::Outcome::exited)
        co_return std::nullopt;
    if (output.exitCode != 0)
        co_return QStringLiteral("installed (version unknown)");
    co_return output.stdoutText.trimmed().section(u'\n', 0, 0).trimmed();
}

QCoro::Task<tool::ToolResult> EnvInfoTool::_getToolsInfo(std::optional<QString> query) const
{
    if (query && !query->isEmpty()) {
        if (!isBareName(*query))
            co_return tool::ToolResult::error(
                QStringLiteral("Invalid tool name: %1. Use a bare program name such as \"git\".").arg(*query));
        const auto version = co_await _checkTool(*query);
        co_return tool::ToolResult::success(version ? QStringLiteral("%1: installed (%2)").arg(*query, *version)
                                                    : QStringLiteral("%1: not found").arg(*query));
    }
    // Start every check at once, then take the answers in list order.
    std::vector<QCoro::Task<std::optional<QString>>> checks;
    for (const QString &tool : toolList)
        checks.push_back(_checkTool(tool));
    QStringList lines{QStringLiteral("## Installed Development Tools"), QString()};
    QStringList missing;
    for (qsizetype i = 0; i < qsizetype(checks.size()); ++i) {
        const auto version = co_await std::move(checks[i]);
        if (version)
            lines << QStringLiteral("- %1: %2").arg(toolList.at(i), *version);
        else
            missing << toolList.at(i);
    }
    if (!missing.isEmpty())
        lines << QString() << QStringLiteral("Not found: ") + missing.join(QStringLiteral(", "));
    co_return tool::ToolResult::success(lines.join(u'\n').trimmed());
}

tool::ToolResult EnvInfoTool::_getProjectInfo(const std::optional<QString> &query)
{
    const QString folder = query && !query->isEmpty() ? *query : QDir::currentPath();
    if (!QFileInfo(folder).isDir())
        return tool::ToolResult::error(QStringLiteral("Directory not found: ") + folder);
    QStringList lines{QStringLiteral("## Project Information"), QString(), QStringLiteral("Path: ") + folder};
    const struct
    {
        const char *file;
        const char *heading;
        QStringList (*parse)(const QString &);
    } files[] = {{"pubspec.yaml", "### Dart/Flutter Project", &EnvInfoTool::_parsePubspec},
                 {"package.json", "### Node.js Project", &EnvInfoTool::_parsePackageJson},
                 {"Cargo.toml", "### Rust Project", &EnvInfoTool::_parseCargoToml}};
    for (const auto &entry : files) {
        const QString name = QString::fromLatin1(entry.file);
        QFile file(folder + u'/' + name);
        if (!file.exists())
            continue;
        lines << QString() << QString::fromLatin1(entry.heading);
        if (const auto error = openRegularFile(file, QIODevice::ReadOnly)) {
            lines << QStringLiteral("Error reading %1: %2").arg(name, *error);
            continue;
        }
        // A manifest is parsed whole, so a huge one is named and left unread.
        const QByteArray bytes = file.read(kToolReadMaxBytes + 1);
        if (bytes.size() > kToolReadMaxBytes) {
            lines << QStringLiteral("Skipped %1: larger than the %2 bytes read").arg(name).arg(kToolReadMaxBytes);
            continue;
        }
        lines << entry.parse(QString::fromUtf8(bytes));
    }
    QStringList folders;
    QStringList plain;
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::NoSort);
    for (const QFileInfo &entry : entries)
        (entry.isDir() ? folders : plain) << entry.fileName();
    if (!folders.isEmpty())
        lines << QString() << QStringLiteral("### Directories") << listNames(folders, 20);
    if (!plain.isEmpty())
        lines << QString() << QStringLiteral("### Files") << listNames(plain, 20);
    return tool::ToolResult::success(lines.join(u'\n').trimmed());
}

QStringList EnvInfoTool::_parsePubspec(const QString &text)
{
    QString name;
    QString description;
    QString version;
    QStringList dependencies;
    bool inDependencies = false;
    for (const QString &raw : text.split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.startsWith(u"name:")) {
            name = line.mid(5).trimmed();
        } else if (line.startsWith(u"description:")) {
            description = line.mid(12).trimmed();
        } else if (line.startsWith(u"version:")) {
            version = line.mid(8).trimmed();
        } else if (line.startsWith(u"dependencies:")) {
            inDependencies = true;
        } else if (inDependencies) {
            if (line.isEmpty()) {
                inDependencies = false;
            } else if (raw.startsWith(u"  ") || raw.startsWith(u'\t')) {
                if (!line.startsWith(u'#')) {
                    const QString dependency = line.section(u':', 0, 0).trimmed();
                    if (!dependency.isEmpty())
                        dependencies << dependency;
                }
            } else {
                inDependencies = false;
            }
        }
    }
    QStringList lines;
    if (!name.isEmpty())
        lines << QStringLiteral("Name: ") + name;
    if (!description.isEmpty())
        lines << QStringLiteral("Description: ") + description;
    if (!version.isEmpty())
        lines << QStringLiteral("Version: ") + version;
    if (!dependencies.isEmpty()) {
        const QStringList shown = listNames(dependencies, 30);
        lines << QStringLiteral("Dependencies: ") + shown.first();
        lines << shown.mid(1);
    }
    return lines;
}

QStringList EnvInfoTool::_parsePackageJson(const QString &text)
{
    QStringList lines;
    const struct
    {
        const char *key;
        const char *label;
    } keys[] = {{"name", "Name: "}, {"description", "Description: "}, {"version", "Version: "}};
    for (const auto &key : keys) {
        const QRegularExpression expression(
            QStringLiteral("\"%1\"\\s*:\\s*\"([^\"]*)\"").arg(QString::fromLatin1(key.key)));
        const auto match = expression.match(text);
        if (match.hasMatch())
            lines << QString::fromLatin1(key.label) + match.captured(1);
    }
    return lines;
}

QStringList EnvInfoTool::_parseCargoToml(const QString &text)
{
    QStringList lines;
    for (const QString &raw : text.split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.startsWith(u"name = "))
            lines << QStringLiteral("Name: ") + line.mid(7).trimmed();
        else if (line.startsWith(u"version = "))
            lines << QStringLiteral("Version: ") + line.mid(10).trimmed();
        else if (line.startsWith(u"edition = "))
            lines << QStringLiteral("Edition: ") + line.mid(10).trimmed();
    }
    return lines;
}

} // namespace agent
