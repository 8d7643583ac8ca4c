#include "app/service/ai/fs_functions.h"

#include "app/service/ai/chat_functions.h"
#include "app/service/ai/function_args.h"
#include "app/service/ai/permission_rules.h"
#include "base/background.h"
#include "base/console.h"
#include "base/platform/process_tree.h"
#include "base/signal_within.h"
#include "base/utf8_cut.h"

#include "agent/src/agent/tool/builtin/line_match.h"
#include "agent/src/agent/tool/builtin/regular_file.h"
#include "agent/src/agent/tool/builtin/text_file_reader.h"
#include "agent/src/agent/tool/tool_path_scope.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cerrno>
#include <cmath>
#include <dirent.h>
#include <functional>
#include <memory>
#include <stdexcept>

namespace tavrio {

namespace {

qsizetype &outputCap()
{
    static qsizetype cap = FsFunctions::defaultOutputCap;
    return cap;
}

std::chrono::milliseconds &timeoutUnit()
{
    static std::chrono::milliseconds unit{1000};
    return unit;
}

base::Json json(const QString &text)
{
    return base::toStd(text);
}

FunctionResult failure(const char *name, const QString &error)
{
    return FunctionResult::failure(QString::fromLatin1(name), error);
}

FunctionResult guarded(const char *name, const char *prefix, const std::exception &e)
{
    const QString error = QString::fromUtf8(prefix) + QString::fromUtf8(e.what());
    base::printLine(error);
    return failure(name, error);
}

[[noreturn]] void raise(const QString &text)
{
    throw std::runtime_error(text.toStdString());
}

enum class Charset { utf8, ascii, latin1 };

// Registered names and aliases of the character sets offered; anything else is UTF-8.
Charset charsetOf(const std::optional<QString> &name)
{
    if (!name)
        return Charset::utf8;
    static const QSet<QString> ascii = {"us-ascii",
                                        "ascii",
                                        "us",
                                        "iso646-us",
                                        "ascii7",
                                        "646",
                                        "cp367",
                                        "csascii",
                                        "ibm367",
                                        "ansi_x3.4-1968",
                                        "ansi_x3.4-1986",
                                        "iso-ir-6",
                                        "iso_646.irv:1983",
                                        "iso_646.irv:1991",
                                        "default"};
    static const QSet<QString> latin1 = {"iso-8859-1",      "iso8859-1",   "iso8859_1", "iso_8859_1", "iso_8859-1",
                                         "iso_8859-1:1987", "latin1",      "l1",        "ibm819",     "ibm-819",
                                         "cp819",           "csisolatin1", "819",       "8859_1",     "iso-ir-100"};
    const QString lower = name->toLower();
    if (ascii.contains(lower))
        return Charset::ascii;
    if (latin1.contains(lower))
        return Charset::latin1;
    return Charset::utf8;
}

QString decode(const QByteArray &bytes, Charset charset)
{
    if (charset == Charset::utf8) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = decoder.decode(bytes);
        if (decoder.hasError())
            raise(QStringLiteral("内容不是有效的 UTF-8 编码"));
        return text;
    }
    if (charset == Charset::ascii)
        for (const char c : bytes)
            if (static_cast<unsigned char>(c) > 0x7f)
                raise(QStringLiteral("内容不是有效的 US-ASCII 编码"));
    return QString::fromLatin1(bytes);
}

QByteArray encode(const QString &text, Charset charset)
{
    if (charset == Charset::utf8) {
        QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
        QByteArray bytes = encoder.encode(text);
        if (encoder.hasError())
            raise(QStringLiteral("内容无法以 UTF-8 编码"));
        return bytes;
    }
    const char16_t limit = charset == Charset::ascii ? 0x7f : 0xff;
    for (const QChar c : text)
        if (c.unicode() > limit)
            raise(charset == Charset::ascii ? QStringLiteral("内容无法以 US-ASCII 编码")
                                            : QStringLiteral("内容无法以 ISO-8859-1 编码"));
    return text.toLatin1();
}

QString localTime(const QDateTime &time)
{
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QString canonicalFolder(const QString &folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? folder : canonical;
}

QFileInfoList entriesOf(const QString &folder)
{
    return QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// QDir reads a folder it cannot open as an empty one; opening it first tells
// the two apart, so the model is not told an unreadable folder is empty.
void requireOpenable(const QString &folder)
{
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        raise(qt_error_string(errno) + QStringLiteral(": ") + folder);
    ::closedir(dir);
}

// A walk stays inside the folder it was allowed for: links that lead out of it
// are not followed, files whose other names may lie elsewhere and the keys
// folder are not read.
bool leavesWalk(const QFileInfo &entry, const QString &root)
{
    return agent::ToolPathScope::isWalkBarrier(entry, root);
}

// Keeps the last `cap` characters of an output that grows piece by piece;
// it is cut back only at twice the cap, so a flood costs one copy per cap.
struct TailText
{
    QString text;
    bool truncated = false;
    void append(const QString &piece)
    {
        text += piece;
        if (text.size() > 2 * outputCap())
            cut();
    }
    void cut()
    {
        if (text.size() > outputCap()) {
            text = text.right(outputCap());
            truncated = true;
        }
    }
};

// The file's text, of which no more is read than the answer holds: a large
// file gives its last `cap` characters (its end is usually what matters), a
// file that tells no size (of /proc) its first ones.
base::Json readBounded(const QString &resolved, Charset charset, qsizetype cap)
{
    QFile file(resolved);
    if (const auto error = agent::openRegularFile(file, QIODevice::ReadOnly))
        raise(*error);
    // Four bytes a character at most: what `cap` characters take in any of the sets.
    const qint64 window = 4 * qint64(cap);
    const qint64 size = file.size();
    const bool tail = size > window;
    if (tail && !file.seek(size - window))
        raise(file.errorString());
    QByteArray bytes = file.read(window + (tail ? 0 : 1));
    if (file.error() != QFileDevice::NoError)
        raise(file.errorString());
    const bool head = !tail && bytes.size() > window;
    if (head)
        bytes.chop(1);
    // A window that starts or ends inside a character leaves that one out.
    if (tail && charset == Charset::utf8)
        bytes.remove(0, base::utf8TailBytes(bytes));
    if (head && charset == Charset::utf8)
        bytes.truncate(base::wholeUtf8Prefix(bytes));
    const QString text = decode(bytes, charset);
    const bool cutHere = text.size() > cap;
    const QString kept = !cutHere ? text : head ? text.left(cap) : text.right(cap);
    if (!tail && !head) {
        base::Json data{{"path", json(resolved)}, {"content", json(kept)}, {"size", text.size()}};
        if (cutHere)
            data["truncated"] = true;
        return data;
    }
    // The whole text was not read, so its length is not known: the size is the file's.
    base::Json data{{"path", json(resolved)}, {"content", json(kept)}, {"size", tail ? size : bytes.size()}};
    data["truncated"] = true;
    data["message"] = json(tail ? QStringLiteral("文件过大（%1 字节），只读取了最后 %2 个字符，前面约 %3 字节未读取")
                                      .arg(size)
                                      .arg(kept.size())
                                      .arg(size - window)
                                : QStringLiteral("这个文件没有给出大小，只读取了前 %1 个字符").arg(kept.size()));
    return data;
}

QCoro::Task<FunctionResult> readFile(base::Json args)
{
    const auto path = textArg(args, "path");
    if (!path)
        co_return failure("read_file", QStringLiteral("path 参数不能为空"));
    const Charset charset = charsetOf(textArg(args, "encoding"));
    try {
        const QString resolved = FsFunctions::_resolvePath(*path);
        const QFileInfo info(resolved);
        if (info.exists() && !info.isFile() && !info.isDir())
            co_return failure("read_file", agent::notRegularFileText(resolved));
        if (!info.isFile())
            co_return failure("read_file", QStringLiteral("文件不存在: ") + resolved);
        base::Json data = co_await base::runInBackground(
            [resolved, charset, cap = outputCap()] { return readBounded(resolved, charset, cap); });
        co_return FunctionResult::success(QStringLiteral("read_file"), std::move(data));
    } catch (const std::exception &e) {
        co_return guarded("read_file", "读取文件失败: ", e);
    }
}

QCoro::Task<FunctionResult> writeFile(base::Json args)
{
    const auto path = textArg(args, "path");
    const auto content = textArg(args, "content");
    if (!path || !content)
        co_return failure("write_file", QStringLiteral("path 和 content 参数不能为空"));
    const Charset charset = charsetOf(textArg(args, "encoding"));
    const bool createDir = boolArg(args, "createDir").value_or(false);
    try {
        const QString resolved = FsFunctions::_resolvePath(*path);
        const QString parent = QFileInfo(resolved).path();
        if (createDir && !QFileInfo(parent).isDir() && !QDir().mkpath(parent))
            raise(QStringLiteral("无法创建目录: ") + parent);
        const QByteArray bytes = encode(*content, charset);
        QFile file(resolved);
        if (const auto error = agent::openRegularFile(file, QIODevice::WriteOnly | QIODevice::Truncate))
            raise(*error);
        if (file.write(bytes) != bytes.size() || !file.flush())
            raise(file.errorString());
        co_return FunctionResult::success(QStringLiteral("write_file"),
                                          {{"path", json(resolved)}, {"size", content->size()}});
    } catch (const std::exception &e) {
        co_return guarded("write_file", "写入文件失败: ", e);
    }
}

constexpr qsizetype kMaxListedItems = 1000;

// What a listing found: its items only while they may still be shown, and
// every entry counted.
struct Listing
{
    base::Json folders = base::Json::array();
    base::Json files = base::Json::array();
    qsizetype folderCount = 0;
    qsizetype fileCount = 0;
    bool shows() const { return folderCount + fileCount <= kMaxListedItems; }
};

// Links are followed, but a folder already walked (by its canonical path) is not entered again.
void walk(const QString &folder, const QString &root, bool recursive, const std::optional<QString> &pattern,
          QSet<QString> &visited, Listing &listing)
{
    requireOpenable(folder);
    for (const QFileInfo &entry : entriesOf(folder)) {
        if (agent::ToolPathScope::isForbidden(canonicalFolder(entry.filePath()))
            || (entry.isSymLink() && leavesWalk(entry, root)))
            continue;
        const QString path = FsFunctions::_normalizePath(entry.filePath());
        if (entry.isFile()) {
            if (FsFunctions::_matchesPattern(path, pattern.value_or(QString()))) {
                ++listing.fileCount;
                if (listing.shows())
                    listing.files.push_back({{"path", json(path)}, {"type", "file"}, {"name", json(entry.fileName())}});
            }
        } else if (entry.isDir()) {
            if (!pattern) {
                ++listing.folderCount;
                if (listing.shows())
                    listing.folders.push_back(
                        {{"path", json(path)}, {"type", "directory"}, {"name", json(entry.fileName())}});
            }
            if (recursive && !visited.contains(canonicalFolder(path))) {
                visited.insert(canonicalFolder(path));
                walk(path, root, recursive, pattern, visited, listing);
            }
        }
    }
}

QCoro::Task<FunctionResult> listFiles(base::Json args)
{
    const auto path = textArg(args, "path");
    const auto pattern = textArg(args, "pattern");
    const bool recursive = boolArg(args, "recursive").value_or(false);
    try {
        const QString folder = path ? FsFunctions::_resolvePath(*path)
                                    : FsFunctions::_normalizePath(QDir::currentPath());
        if (!QFileInfo(folder).isDir())
            co_return failure("list_files", QStringLiteral("目录不存在: ") + folder);
        // A tree of many folders takes its time to walk: off the event loop.
        base::Json data = co_await base::runInBackground([folder, recursive, pattern] {
            Listing listing;
            QSet<QString> visited{canonicalFolder(folder)};
            walk(folder, canonicalFolder(folder), recursive, pattern, visited, listing);
            const qsizetype count = listing.folderCount + listing.fileCount;
            base::Json data{{"path", json(folder)},
                            {"count", count},
                            {"directories", listing.folderCount},
                            {"files", listing.fileCount}};
            if (!listing.shows()) {
                data["truncated"] = true;
                data["message"] = json(QStringLiteral("文件数量过多 (%1 项)，仅显示统计信息").arg(count));
            } else {
                base::Json items = std::move(listing.folders);
                for (auto &file : listing.files)
                    items.push_back(std::move(file));
                data["items"] = std::move(items);
            }
            return data;
        });
        co_return FunctionResult::success(QStringLiteral("list_files"), std::move(data));
    } catch (const std::exception &e) {
        co_return guarded("list_files", "列出文件失败: ", e);
    }
}

QCoro::Task<FunctionResult> deleteFile(base::Json args)
{
    const auto path = textArg(args, "path");
    if (!path)
        co_return failure("delete_file", QStringLiteral("path 参数不能为空"));
    try {
        // A link is removed itself, never the file it points at.
        const QFileInfo written(QDir::cleanPath(QDir(QDir::currentPath()).absoluteFilePath(*path)));
        const QString resolved = FsFunctions::_resolvePath(written.path()) + u'/' + written.fileName();
        if (!QFileInfo(resolved).isFile())
            co_return failure("delete_file", QStringLiteral("文件不存在: ") + resolved);
        QFile file(resolved);
        if (!file.remove())
            raise(file.errorString());
        co_return FunctionResult::success(QStringLiteral("delete_file"), {{"path", json(resolved)}});
    } catch (const std::exception &e) {
        co_return guarded("delete_file", "删除文件失败: ", e);
    }
}

QCoro::Task<FunctionResult> fileExists(base::Json args)
{
    const auto path = textArg(args, "path");
    if (!path)
        co_return failure("file_exists", QStringLiteral("path 参数不能为空"));
    try {
        const QString resolved = FsFunctions::_resolvePath(*path);
        const QFileInfo info(resolved);
        const char *type = info.isDir() ? "directory" : info.isFile() ? "file" : "not_found";
        co_return FunctionResult::success(
            QStringLiteral("file_exists"),
            {{"path", json(resolved)}, {"exists", info.isDir() || info.isFile()}, {"type", type}});
    } catch (const std::exception &e) {
        co_return guarded("file_exists", "检查文件失败: ", e);
    }
}

QCoro::Task<FunctionResult> getFileInfo(base::Json args)
{
    const auto path = textArg(args, "path");
    if (!path)
        co_return failure("get_file_info", QStringLiteral("path 参数不能为空"));
    try {
        const QString resolved = FsFunctions::_resolvePath(*path);
        const QFileInfo info(resolved);
        const QString modified = localTime(info.lastModified());
        const QString accessed = localTime(info.fileTime(QFileDevice::FileAccessTime));
        if (info.isFile())
            co_return FunctionResult::success(QStringLiteral("get_file_info"), {{"path", json(resolved)},
                                                                                {"type", "file"},
                                                                                {"size", info.size()},
                                                                                {"modified", json(modified)},
                                                                                {"accessed", json(accessed)}});
        if (info.isDir())
            co_return FunctionResult::success(QStringLiteral("get_file_info"), {{"path", json(resolved)},
                                                                                {"type", "directory"},
                                                                                {"modified", json(modified)},
                                                                                {"accessed", json(accessed)}});
        co_return failure("get_file_info", QStringLiteral("文件不存在: ") + resolved);
    } catch (const std::exception &e) {
        co_return guarded("get_file_info", "获取文件信息失败: ", e);
    }
}

// A line of a match shows at most 2000 characters of itself, around the
// match, and all the matches together at most the answer's budget.
constexpr agent::LineWindow kGrepLineWindow{2000, 200, 4096};
constexpr qint64 kGrepBudgetChars = 64 * 1024;
// Files are read in pieces this long; a longer line is matched a piece at a time.
constexpr qint64 kGrepPieceBytes = 1024 * 1024;

struct GrepSearch
{
    QString pattern;
    std::optional<QRegularExpression> expression;
    bool recursive = true;
    bool caseSensitive = true;
    std::optional<QString> includePattern;
    qint64 maxResults = 100;
    base::Json matches = base::Json::array();
    qint64 count = 0;
    qint64 chars = 0;
    bool budgetHit = false;
    QSet<QString> visited;
    QString root; // canonical; the walk never leaves it

    bool full() const { return count >= maxResults || chars >= kGrepBudgetChars; }

    // Where the first match in `text` starts, or -1.
    qsizetype matchAt(const QString &text) const
    {
        if (expression) {
            const QRegularExpressionMatch m = expression->match(text);
            return m.hasMatch() ? m.capturedStart() : -1;
        }
        return text.indexOf(pattern, 0, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
    }

    void searchInFile(const QString &path)
    {
        if (full())
            return;
        if (!FsFunctions::_matchesPattern(path, includePattern.value_or(QString())))
            return;
        agent::TextFileReader reader(path, agent::TextFileReader::Breaks::any, kGrepPieceBytes);
        if (!reader.open())
            return;
        // A file that turns out not to be text counts none of its lines.
        base::Json found = base::Json::array();
        qint64 foundChars = 0;
        while (!reader.failed()) {
            if (count + qint64(found.size()) >= maxResults || chars + foundChars >= kGrepBudgetChars) {
                budgetHit = budgetHit || chars + foundChars >= kGrepBudgetChars;
                break;
            }
            const qint64 index = reader.lineIndex();
            const agent::LineScan scan = agent::scanLine(
                reader, [this](const QString &text) { return matchAt(text); }, kGrepLineWindow);
            if (!scan.lineRead)
                break;
            if (!scan.match)
                continue;
            const QString content = scan.match->shown.trimmed() + scan.match->cutNote();
            foundChars += content.size();
            found.push_back({{"file", json(path)}, {"line", index + 1}, {"content", json(content)}});
        }
        if (reader.failed())
            return;
        count += qint64(found.size());
        chars += foundChars;
        for (auto &match : found)
            matches.push_back(std::move(match));
    }

    void searchDirectory(const QString &folder)
    {
        if (full())
            return;
        const QFileInfo info(folder);
        if (info.exists() && !info.isFile() && !info.isDir())
            raise(agent::notRegularFileText(folder));
        if (!info.isDir())
            raise(QStringLiteral("目录不存在: ") + folder);
        if (!info.isReadable())
            raise(QStringLiteral("无法读取目录: ") + folder);
        for (const QFileInfo &entry : entriesOf(folder)) {
            if (full())
                return;
            if (leavesWalk(entry, root))
                continue;
            const QString path = FsFunctions::_normalizePath(entry.filePath());
            if (entry.isFile()) {
                searchInFile(path);
            } else if (entry.isDir() && recursive) {
                // A link back to a folder already walked would never end.
                const QString canonical = canonicalFolder(path);
                if (visited.contains(canonical))
                    continue;
                visited.insert(canonical);
                searchDirectory(path);
            }
        }
    }
};

QCoro::Task<FunctionResult> grep(base::Json args)
{
    const auto pattern = textArg(args, "pattern");
    if (!pattern)
        co_return failure("grep", QStringLiteral("pattern 参数不能为空"));
    GrepSearch search;
    search.pattern = *pattern;
    const auto path = textArg(args, "path");
    search.recursive = boolArg(args, "recursive").value_or(true);
    search.caseSensitive = boolArg(args, "caseSensitive").value_or(true);
    search.includePattern = textArg(args, "includePattern");
    search.maxResults = intArg(args, "maxResults").value_or(100);
    try {
        const QString root = path ? FsFunctions::_resolvePath(*path) : QDir::currentPath();
        QRegularExpression::PatternOptions options = QRegularExpression::DotMatchesEverythingOption;
        if (!search.caseSensitive)
            options |= QRegularExpression::CaseInsensitiveOption;
        QRegularExpression expression(search.pattern, options);
        // A pattern that is no valid expression is searched for as plain text.
        if (expression.isValid())
            search.expression = expression;
        // Reading and matching many files takes its time: off the event loop.
        const GrepSearch done = co_await base::runInBackground([search, root]() mutable {
            if (QFileInfo(root).isFile()) {
                search.searchInFile(root);
            } else {
                search.root = canonicalFolder(root);
                search.visited.insert(search.root);
                search.searchDirectory(root);
            }
            return search;
        });
        base::Json data{
            {"pattern", json(done.pattern)}, {"path", json(root)}, {"count", done.count}, {"matches", done.matches}};
        if (done.budgetHit) {
            data["truncated"] = true;
            data["message"] = json(QStringLiteral("匹配内容超过 %1 个字符的上限，只返回了前 %2 个匹配，请缩小搜索范围")
                                       .arg(kGrepBudgetChars)
                                       .arg(done.count));
        }
        co_return FunctionResult::success(QStringLiteral("grep"), std::move(data));
    } catch (const std::exception &e) {
        co_return guarded("grep", "搜索失败: ", e);
    }
}

QCoro::Task<FunctionResult> bash(base::Json args)
{
    const auto command = textArg(args, "command");
    if (!command)
        co_return FunctionResult::success(QStringLiteral("bash"),
                                          {{"success", false}, {"error", "command 参数不能为空"}});
    const auto workingDir = textArg(args, "workingDir");
    const qint64 timeout = intArg(args, "timeout").value_or(30);
    try {
        // The process belongs to this call until it ends: on the way out (a
        // result, an error, or the call itself dropped while it waits) the
        // handlers are cut, what it started is killed, and it goes with
        // deleteLater, so no handler of ours outlives the frame.
        const QString marker = base::platform::newProcessTreeMarker();
        QList<QMetaObject::Connection> handlers;
        const std::unique_ptr<QProcess, std::function<void(QProcess *)>> process(new QProcess,
                                                                                 [&handlers, marker](QProcess *p) {
            for (const QMetaObject::Connection &handler : handlers)
                QObject::disconnect(handler);
            if (p->state() != QProcess::NotRunning)
                base::platform::killProcessTree(p->processId(), marker);
            p->deleteLater();
        });
        // The root of a tree of its own, so a time-out ends everything the command
        // started, also what left its process group.
        base::platform::setOwnProcessTree(*process, marker);
        if (workingDir) {
            if (!QFileInfo(*workingDir).isDir())
                raise(QStringLiteral("工作目录不存在: ") + *workingDir);
            process->setWorkingDirectory(*workingDir);
        }
        auto out = std::make_shared<TailText>();
        auto err = std::make_shared<TailText>();
        auto outDecoder = std::make_shared<QStringDecoder>(QStringDecoder::Utf8);
        auto errDecoder = std::make_shared<QStringDecoder>(QStringDecoder::Utf8);
        QProcess *p = process.get();
        const auto drain = [p, out, err, outDecoder, errDecoder] {
            out->append(outDecoder->decode(p->readAllStandardOutput()));
            err->append(errDecoder->decode(p->readAllStandardError()));
        };
        handlers << QObject::connect(p, &QProcess::readyReadStandardOutput, p, drain);
        handlers << QObject::connect(p, &QProcess::readyReadStandardError, p, drain);
        // Below the reaper the input pipe stays open until the end: closing it ends the tree.
        const base::platform::ProcessTreeLaunch launch = base::platform::processTreeLaunch(
            QStringLiteral("/bin/sh"), {QStringLiteral("-c"), *command});
        process->start(launch.program, launch.arguments);
        // A start that failed at once has no started signal left to wait for.
        if (process->state() == QProcess::Starting)
            co_await base::signalWithin(p, &QProcess::stateChanged, std::chrono::seconds(30));
        // A quick command may have ended already by the time this goes on.
        if (process->error() == QProcess::FailedToStart || process->state() == QProcess::Starting)
            raise(process->errorString());
        const auto limit = std::chrono::milliseconds(qMax<qint64>(0, timeout) * timeoutUnit().count());
        qint64 exitCode = 0;
        // Resumed from the event loop, never inside the process's emission, and once.
        const auto finished = [p](std::chrono::milliseconds within) -> QCoro::Task<bool> {
            if (p->state() == QProcess::NotRunning)
                co_return true;
            co_return co_await base::signalWithin(p, &QProcess::finished, within);
        };
        if (!co_await finished(limit)) {
            base::platform::killProcessTree(process->processId(), marker);
            co_await finished(std::chrono::seconds(5));
            exitCode = -1;
        } else {
            exitCode = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
        }
        drain();
        out->cut();
        err->cut();
        base::Json data{{"command", json(*command)},
                        {"exitCode", exitCode},
                        {"stdout", json(out->text)},
                        {"stderr", json(err->text)}};
        if (out->truncated || err->truncated)
            data["truncated"] = true;
        if (exitCode != 0)
            data["success"] = false;
        co_return FunctionResult::success(QStringLiteral("bash"), std::move(data));
    } catch (const std::exception &e) {
        co_return FunctionResult::success(
            QStringLiteral("bash"), {{"command", json(*command)},
                                     {"success", false},
                                     {"error", json(QStringLiteral("执行命令失败: ") + QString::fromUtf8(e.what()))}});
    }
}

// The sentences the user is asked for a listing and a search.
QString describeListing(const base::Json &args)
{
    const auto path = textArg(args, "path");
    QString place = path && !path->isEmpty() && *path != u"."
                        ? PermissionRules::resolveAbsolutePath(*path)
                        : QStringLiteral("当前目录 (") + PermissionRules::resolveAbsolutePath(QStringLiteral("."))
                              + u')';
    if (const auto pattern = textArg(args, "pattern"))
        place += QStringLiteral(" (模式: ") + *pattern + u')';
    if (boolArg(args, "recursive").value_or(false))
        place += QStringLiteral(" (递归)");
    return QStringLiteral("列出目录: ") + place;
}

QString describeGrep(const base::Json &args)
{
    const auto path = textArg(args, "path");
    return QStringLiteral("搜索内容: ") + textArg(args, "pattern").value_or(QString()) + QStringLiteral(" 在 ")
           + (path ? (path->isEmpty() ? QString() : PermissionRules::resolveAbsolutePath(*path))
                   : QStringLiteral("当前目录"));
}

} // namespace

QString FsFunctions::_normalizePath(QString path)
{
    return path.replace(u'\\', u'/');
}

QString FsFunctions::_resolvePath(const QString &path)
{
    // The same resolution as the permission key, so a rule checked is the path acted on.
    return _normalizePath(PermissionRules::resolveAbsolutePath(path));
}

bool FsFunctions::_matchesPattern(const QString &filePath, const QString &pattern)
{
    if (pattern.isEmpty())
        return true;
    const QString name = QFileInfo(filePath).fileName();
    QString expression = pattern;
    expression.replace(u'.', QStringLiteral("\\.")).replace(u'*', QStringLiteral(".*")).replace(u'?', u'.');
    const QRegularExpression re(expression, QRegularExpression::CaseInsensitiveOption);
    if (!re.isValid())
        raise(QStringLiteral("文件匹配模式无效: ") + re.errorString());
    return re.match(name).hasMatch();
}

void FsFunctions::setOutputCapForTesting(qsizetype cap)
{
    outputCap() = cap;
}

void FsFunctions::setTimeoutUnitForTesting(std::chrono::milliseconds unit)
{
    timeoutUnit() = unit;
}

void FsFunctions::registerTools()
{
    const auto add = [](const char *name, const char *description, base::Json parameters, ToolPermission permission,
                        QCoro::Task<FunctionResult> (*run)(base::Json)) {
        ChatFunctions::registerTool(
            {ToolSet::fs,
             {QString::fromLatin1(name), QString::fromUtf8(description), std::move(parameters)},
             std::move(permission),
             [run](base::Json arguments, ToolCallContext) { return run(std::move(arguments)); }});
    };
    const auto pathProperty = [] { return property("string", "文件路径（绝对路径或相对路径）"); };
    const auto encodingProperty = [] { return property("string", "文件编码，默认 utf-8", "utf-8"); };
    const auto file = [](PermissionType type, const char *verb, const char *missing) {
        return ToolPermission(type)
            .describedWith(QString::fromUtf8(verb), "path", QString::fromUtf8(missing))
            .remembersFileFolder();
    };
    add("read_file", "读取文件内容（需要读取权限）",
        functionSchema({{"path", pathProperty()}, {"encoding", encodingProperty()}}, {"path"}),
        file(PermissionType::fileRead, "读取文件: ", "未知文件"), readFile);
    add("write_file", "写入文件内容（需要写入权限）",
        functionSchema({{"path", pathProperty()},
                        {"content", property("string", "要写入的内容")},
                        {"encoding", encodingProperty()},
                        {"createDir", property("boolean", "是否自动创建父目录", false)}},
                       {"path", "content"}),
        file(PermissionType::fileWrite, "写入文件: ", "未知文件").writesFiles(), writeFile);
    add("list_files", "列出目录中的文件（需要列表权限）",
        functionSchema({{"path", property("string", "目录路径（绝对路径或相对路径），默认为当前目录")},
                        {"pattern", property("string", "文件匹配模式，如 *.cpp, **/*.json")},
                        {"recursive", property("boolean", "是否递归列出子目录", false)}}),
        ToolPermission(PermissionType::directoryList)
            .keyedByListedFolder()
            .describedBy(describeListing)
            .remembersKeyFolder(),
        listFiles);
    add("delete_file", "删除文件（需要删除权限，默认禁用）", functionSchema({{"path", pathProperty()}}, {"path"}),
        file(PermissionType::fileDelete, "删除文件: ", "未知文件").writesFiles(), deleteFile);
    add("file_exists", "检查文件或目录是否存在",
        functionSchema({{"path", property("string", "文件或目录路径")}}, {"path"}),
        file(PermissionType::fileRead, "检查文件: ", "未知路径"), fileExists);
    add("get_file_info", "获取文件信息（大小、修改时间等）",
        functionSchema({{"path", property("string", "文件路径")}}, {"path"}),
        file(PermissionType::fileRead, "获取文件信息: ", "未知路径"), getFileInfo);
    add("grep", "在文件中搜索内容（需要搜索权限）",
        functionSchema({{"pattern", property("string", "搜索模式（支持正则表达式）")},
                        {"path", property("string", "搜索路径（文件或目录）")},
                        {"recursive", property("boolean", "是否递归搜索子目录", true)},
                        {"caseSensitive", property("boolean", "是否区分大小写", true)},
                        {"includePattern", property("string", "文件包含模式，如 *.cpp, *.json")},
                        {"maxResults", property("number", "最大返回结果数", 100)}},
                       {"pattern"}),
        ToolPermission(PermissionType::fileRead).describedBy(describeGrep), grep);
    add("bash", "执行 shell 命令（需要命令执行权限，默认禁用）",
        functionSchema({{"command", property("string", "要执行的命令")},
                        {"workingDir", property("string", "工作目录，默认为当前目录")},
                        {"timeout", property("number", "超时时间（秒），默认30秒", 30)}},
                       {"command"}),
        ToolPermission(PermissionType::bashCommand)
            .describedWith(QStringLiteral("执行命令: "), "command", QStringLiteral("未知命令")),
        bash);
}

} // namespace tavrio
