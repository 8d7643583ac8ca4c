#include "agent/src/agent/tool/builtin/content_search_tool.h"
#include "agent/src/agent/tool/builtin/regular_file.h"

#include "agent/src/agent/tool/builtin/line_match.h"
#include "agent/src/agent/tool/builtin/text_file_reader.h"
#include "agent/src/agent/tool/permission_path.h"
#include "agent/src/agent/tool/tool_answer_bound.h"
#include "agent/src/agent/tool/tool_path_scope.h"
#include "agent/src/persistence/entities/map_read.h"
#include "agent/src/utils/logger.h"

#include "base/background.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace agent {
namespace {

Logger &log()
{
    static Logger logger(QStringLiteral("ContentSearchTool"));
    return logger;
}

constexpr qint64 kCharBudget = 30720;
constexpr int kMaxNames = 200;
// A file is read in pieces this long: a line longer than a piece (minified
// code, a dump on one line) is searched a piece at a time.
constexpr qint64 kPieceBytes = 1024 * 1024;
// A matching line shows at most 2000 characters of itself, around its first
// match; each piece of a long line is searched with 4096 of the one before.
constexpr LineWindow kLineWindow{2000, 200, 4096};

const QSet<QString> &skippedExtensions()
{
    static const QSet<QString> set{".png",   ".jpg",  ".jpeg", ".gif",   ".bmp", ".ico", ".webp", ".mp3",  ".mp4",
                                   ".avi",   ".mov",  ".wav",  ".flac",  ".zip", ".tar", ".gz",   ".rar",  ".7z",
                                   ".exe",   ".dll",  ".so",   ".dylib", ".pdf", ".doc", ".docx", ".xls",  ".xlsx",
                                   ".class", ".jar",  ".pyc",  ".o",     ".obj", ".ttf", ".otf",  ".woff", ".woff2",
                                   ".jks",   ".wasm", ".pdb",  ".bin",   ".lock"};
    return set;
}

struct Search
{
    QString path;
    QString pattern;
    QString searchType;
    std::optional<QString> filePattern;
    qint64 maxResults = 100;
    bool caseSensitive = true;
    bool recursive = true;
};

QRegularExpression contentExpression(const Search &search)
{
    return QRegularExpression(search.pattern, search.caseSensitive ? QRegularExpression::NoPatternOption
                                                                   : QRegularExpression::CaseInsensitiveOption);
}

QRegularExpression nameExpression(const QString &glob)
{
    return QRegularExpression(ContentSearchTool::_globToRegex(glob), QRegularExpression::CaseInsensitiveOption);
}

QString trimEnd(QString text)
{
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

QDirIterator::IteratorFlags walk(bool recursive)
{
    return recursive ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags;
}

// The matches of one file and what they count against the budget.
struct Matches
{
    QStringList lines;
    qint64 chars = 0;
    bool budgetHit = false;
};

// Searches the lines of one file a piece at a time, within what `found`
// already holds; the failure text when the file cannot be read or decoded.
std::optional<QString> searchLines(const QString &file, const QString &shownPath, const QRegularExpression &expression,
                                   qint64 maxResults, Matches &found)
{
    TextFileReader reader(file, TextFileReader::Breaks::any, kPieceBytes);
    if (!reader.open())
        return reader.error();
    for (;;) {
        if (found.lines.size() >= maxResults || found.chars >= kCharBudget) {
            found.budgetHit = true;
            return std::nullopt;
        }
        const qint64 index = reader.lineIndex();
        const auto matchStart = [&](const QString &text) {
            const QRegularExpressionMatch m = expression.match(text);
            return m.hasMatch() ? m.capturedStart() : qsizetype(-1);
        };
        const LineScan scan = scanLine(reader, matchStart, kLineWindow);
        if (reader.failed())
            return reader.error();
        if (!scan.lineRead)
            return std::nullopt;
        if (!scan.match)
            continue;
        const QString line = QStringLiteral("%1:%2: %3").arg(shownPath).arg(index + 1).arg(scan.match->text());
        found.lines << line;
        found.chars += line.size() + 1;
    }
}

tool::ToolResult searchFolder(const Search &search)
{
    const QRegularExpression expression = contentExpression(search);
    if (!expression.isValid())
        return tool::ToolResult::error(QStringLiteral("正则表达式语法错误: ") + expression.errorString());
    std::optional<QRegularExpression> names;
    if (search.filePattern && !search.filePattern->isEmpty()) {
        names = nameExpression(*search.filePattern);
        if (!names->isValid())
            return tool::ToolResult::error(QStringLiteral("搜索内容失败: ") + names->errorString());
    }
    Matches found;
    int filesWithMatches = 0;
    const QString root = PermissionPath::canonical(search.path);
    QDirIterator it(search.path, QDir::Files | QDir::NoSymLinks | QDir::Hidden | QDir::System, walk(search.recursive));
    while (it.hasNext()) {
        const QString file = it.next();
        if (found.lines.size() >= search.maxResults || found.chars >= kCharBudget)
            break;
        // The keys folder and files whose other names may lie outside the folder stay unread.
        if (ToolPathScope::isWalkBarrier(it.fileInfo(), root))
            continue;
        const QString fileName = it.fileName();
        const qsizetype dot = fileName.lastIndexOf(u'.');
        if (dot >= 0 && skippedExtensions().contains(fileName.mid(dot).toLower()))
            continue;
        if (names && !names->match(fileName).hasMatch())
            continue;
        // A file that turns out unreadable counts none of its lines.
        Matches trial{QStringList(), found.chars, false};
        const qint64 room = search.maxResults - found.lines.size();
        if (const auto error = searchLines(file, file, expression, room, trial)) {
            log().debug(QStringLiteral("skipping unreadable file: %1, error: %2").arg(file, *error));
            continue;
        }
        if (!trial.lines.isEmpty())
            ++filesWithMatches;
        found.lines << trial.lines;
        found.chars = trial.chars;
        found.budgetHit = found.budgetHit || trial.budgetHit;
    }
    const QStringList &results = found.lines;
    if (results.isEmpty())
        return tool::ToolResult::success(QStringLiteral("未找到匹配 \"%1\" 的内容").arg(search.pattern));
    QString content = QStringLiteral("在 %1 个文件中找到 %2 个匹配:\n").arg(filesWithMatches).arg(results.size())
                      + results.join(u'\n');
    if (results.size() >= search.maxResults)
        content += QStringLiteral(
                       "\n[结果已截断] 已达到 %1 行上限。建议: 使用更精确的 pattern 或 filePattern 缩小搜索范围。")
                       .arg(search.maxResults);
    else if (found.budgetHit)
        content += QStringLiteral(
            "\n[结果已截断] 输出超过 30KB 限制。建议: 使用更精确的 pattern 或 filePattern 缩小搜索范围。");
    return tool::ToolResult::success(trimEnd(content));
}

tool::ToolResult searchFile(const Search &search)
{
    const QRegularExpression expression = contentExpression(search);
    if (!expression.isValid())
        return tool::ToolResult::error(QStringLiteral("正则表达式语法错误: ") + expression.errorString());
    Matches found;
    if (const auto error = searchLines(search.path, search.path, expression, search.maxResults, found))
        return tool::ToolResult::error(QStringLiteral("读取文件失败: ") + *error);
    const QStringList &results = found.lines;
    if (results.isEmpty())
        return tool::ToolResult::success(
            QStringLiteral("在文件 %1 中未找到匹配 \"%2\" 的内容").arg(search.path, search.pattern));
    QString content = QStringLiteral("在文件 %1 中找到 %2 个匹配:\n").arg(search.path).arg(results.size())
                      + results.join(u'\n');
    if (results.size() >= search.maxResults)
        content += QStringLiteral("\n[结果已截断] 已达到 %1 行上限。建议: 使用更精确的 pattern 缩小搜索范围。")
                       .arg(search.maxResults);
    return tool::ToolResult::success(trimEnd(content));
}

tool::ToolResult searchNames(const Search &search)
{
    const QRegularExpression names = nameExpression(search.pattern);
    if (!names.isValid())
        return tool::ToolResult::error(QStringLiteral("文件名模式语法错误: ") + names.errorString());
    QStringList paths;
    bool truncated = false;
    QDirIterator it(search.path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    walk(search.recursive));
    const QString root = PermissionPath::canonical(search.path);
    while (it.hasNext()) {
        const QString entry = it.next();
        if (!names.match(it.fileName()).hasMatch())
            continue;
        if (ToolPathScope::isForbidden(PermissionPath::canonical(entry)))
            continue;
        paths << entry;
        if (paths.size() >= kMaxNames) {
            truncated = true;
            break;
        }
    }
    if (paths.isEmpty())
        return tool::ToolResult::success(QStringLiteral("未找到匹配 \"%1\" 的文件").arg(search.pattern));
    std::sort(paths.begin(), paths.end());
    QString content = QStringLiteral("找到 %1 个匹配文件:\n").arg(paths.size()) + paths.join(u'\n');
    if (truncated)
        content += QStringLiteral(
            "\n[结果已截断] 已达到 200 条上限，可能还有更多匹配。建议: 使用更具体的 pattern 缩小搜索范围。");
    return tool::ToolResult::success(trimEnd(content));
}

tool::ToolResult runSearch(const Search &search)
{
    const QFileInfo info(search.path);
    if (search.searchType == u"file") {
        if (!info.isDir())
            return tool::ToolResult::error(QStringLiteral("目录不存在: ") + search.path);
        return searchNames(search);
    }
    if (info.isFile())
        return searchFile(search);
    if (info.isDir())
        return searchFolder(search);
    if (info.exists())
        return tool::ToolResult::error(notRegularFileText(search.path));
    return tool::ToolResult::error(QStringLiteral("路径不存在: ") + search.path);
}

} // namespace

QString ContentSearchTool::description() const
{
    return QStringLiteral(
        "搜索工具，支持两种模式：1) content（默认）- 在文件内容中搜索文本或正则表达式，返回匹配行及文件路径和行号；2) "
        "file - 按文件名模式搜索文件，返回匹配的文件路径列表。");
}

base::Json ContentSearchTool::inputJsonSchema() const
{
    return base::Json{
        {"type", "object"},
        {"properties",
         {{"path", {{"type", "string"}, {"description", "要搜索的文件或目录路径"}}},
          {"pattern",
           {{"type", "string"},
            {"description",
             "搜索模式。content 模式下为文本或正则表达式；file 模式下为文件名通配符（如 \"*.dart\"、\"test_*.py\"）"}}},
          {"searchType",
           {{"type", "string"},
            {"enum", {"content", "file"}},
            {"description", "搜索类型。content: 在文件内容中搜索（默认）；file: 按文件名搜索"}}},
          {"filePattern",
           {{"type", "string"},
            {"description",
             "可选的 glob 模式用于过滤文件（如 \"*.dart\"）。仅 content 模式有效。默认：搜索所有文本文件"}}},
          {"maxResults", {{"type", "integer"}, {"description", "最大返回匹配行数。默认：100"}}},
          {"caseSensitive", {{"type", "boolean"}, {"description", "是否区分大小写。默认：true"}}},
          {"recursive", {{"type", "boolean"}, {"description", "是否递归搜索子目录。默认：true"}}}}},
        {"required", {"path", "pattern"}}};
}

QString ContentSearchTool::_globToRegex(const QString &glob)
{
    static const QString special = QStringLiteral(".()[]{}+^$|\\");
    QString regex = QStringLiteral("^");
    for (const QChar c : glob) {
        if (c == u'*')
            regex += QStringLiteral(".*");
        else if (c == u'?')
            regex += u'.';
        else if (special.contains(c))
            regex += u'\\' + QString(c);
        else
            regex += c;
    }
    return regex + u'$';
}

QCoro::Task<tool::ToolResult> ContentSearchTool::execute(base::Json arguments)
{
    Search search;
    search.path = map_read::optText(arguments, "path").value_or(QString());
    search.pattern = map_read::optText(arguments, "pattern").value_or(QString());
    search.searchType = map_read::optText(arguments, "searchType").value_or(QStringLiteral("content"));
    search.filePattern = map_read::optText(arguments, "filePattern");
    search.maxResults = map_read::optInt(arguments, "maxResults").value_or(100);
    search.caseSensitive = map_read::optBool(arguments, "caseSensitive").value_or(true);
    search.recursive = map_read::optBool(arguments, "recursive").value_or(true);
    if (search.path.isEmpty())
        co_return tool::ToolResult::error(QStringLiteral("参数错误: path 不能为空"));
    if (search.pattern.isEmpty())
        co_return tool::ToolResult::error(QStringLiteral("参数错误: pattern 不能为空"));
    co_return co_await base::runInBackground([search] { return runSearch(search); });
}

} // namespace agent
