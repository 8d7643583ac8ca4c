// The file methods of DeviceRpcHandler. Every path a peer names is checked
// against the device's allowed roots first: without that, any device on the
// network could read, overwrite or delete any file this user can.
#include "agent/src/device/impl/device_rpc_handler.h"

#include "agent/src/agent/entity/agent_rpc_requests.h"
#include "agent/src/agent/rpc/agent_rpc_methods.h"
#include "agent/src/agent/tool/builtin/read_size_limit.h"
#include "agent/src/device/impl/file_transfer_token_manager.h"
#include "agent/src/device/impl/folder_skill_zip.h"
#include "agent/src/device/impl/partial_file.h"
#include "agent/src/entity/binary_chunk_frame.h"
#include "agent/src/rpc/rpc_stream.h"
#include "agent/src/service/employee_manager.h"
#include "agent/src/service/global_skill_manager.h"
#include "agent/src/service/skill_manager.h"
#include "agent/src/utils/logger.h"

#include "base/background.h"
#include "base/date_time.h"
#include "base/error.h"
#include "base/input_bounds.h"

#include <qcoro/qcorotimer.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

namespace agent {

using base::Json;
namespace m = agent_rpc_method;

namespace {

// Used by readFileStream when the request names no positive whole chunkSize. A file of 150000
// bytes then leaves as frames of 65536, 65536 and 18928 bytes.
constexpr qint64 defaultStreamChunk = 65536;
// Told to the peer as expiresIn in both ticket answers. The token manager is not handed this
// number, so a lifetime changed there has to be repeated here.
constexpr int ticketSeconds = 300;

// A missing key and a value that is not text both throw, so the caller gets an exception rather
// than an answer with an error field. An empty text passes and is left to the checks that follow.
QString requiredText(const Json &params, const char *key)
{
    const auto it = params.find(key);
    if (it == params.end() || !it->is_string())
        throw base::Error(QStringLiteral("缺少参数: ") + QLatin1String(key));
    return base::fromStd(it->get<std::string>());
}

QString fileNameOf(const QString &path)
{
    // Both separators count, whatever system this runs on, and the later one wins: "C:\docs/a.txt"
    // gives "a.txt". lastIndexOf gives -1 for a separator that does not occur, so a bare name
    // comes back whole, while a path ending in a separator gives an empty text.
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return cut < 0 ? path : path.mid(cut + 1);
}

Json entryOf(const QFileInfo &info, const QString &path)
{
    // The name is cut from the path that is sent along, not asked of info, so the two agree. The
    // size of a folder depends on the file system, so folders report 0.
    return Json{{"name", base::toStd(fileNameOf(path))},
                {"path", base::toStd(path)},
                {"isDirectory", info.isDir()},
                {"size", info.isDir() ? 0 : info.size()},
                {"modified", base::toStd(DeviceRpcHandler::formatModified(info.lastModified().toMSecsSinceEpoch()))}};
}

// Names that differ in case alone, such as "A.txt" and "a.txt", compare as equal here. The caller
// sorts with stable_sort so that such entries keep the order in which they were read.
bool foldersFirstByName(const QFileInfo &a, const QFileInfo &b)
{
    if (a.isDir() != b.isDir())
        return a.isDir();
    return a.fileName().toLower() < b.fileName().toLower();
}

// The top of this device for a peer: the root folders that exist, by their
// label, else their last part, else (two sharing it) their whole path.
Json rootEntries(const QList<FileAccessRoots::RootFolder> &roots)
{
    struct Shown
    {
        QFileInfo info;
        QString name;
    };
    QList<Shown> folders;
    // Counts the last parts of the folders without a label. All counts must be complete before the
    // second loop names anything, or the first of two folders sharing a last part would get the
    // short name.
    QHash<QString, int> uses;
    for (const auto &root : roots) {
        const QFileInfo info(root.path);
        if (!info.isDir())
            continue;
        folders << Shown{info, root.label};
        if (root.label.isEmpty())
            ++uses[info.fileName()];
    }
    for (Shown &folder : folders) {
        if (!folder.name.isEmpty())
            continue;
        // The root "/" has no last part and falls back to its path. With /a/docs and /b/docs both
        // unlabelled, uses holds 2 for "docs" and both show their whole path; with /a/docs alone
        // it shows "docs".
        const QString last = folder.info.fileName();
        folder.name = last.isEmpty() || uses.value(last) > 1 ? QDir::cleanPath(folder.info.absoluteFilePath()) : last;
    }
    std::stable_sort(folders.begin(), folders.end(),
                     [](const Shown &a, const Shown &b) { return a.name.toLower() < b.name.toLower(); });
    Json items = Json::array();
    for (const Shown &folder : folders) {
        // The path stays the full one, so a peer can send it back to listDirectory as it is. Only
        // the name is replaced, because entryOf would have cut it from the path and lost the
        // label.
        Json entry = entryOf(folder.info, QDir::cleanPath(folder.info.absoluteFilePath()));
        entry["name"] = base::toStd(folder.name);
        items.push_back(std::move(entry));
    }
    return items;
}

// The flag is the key under which the calling method reports its outcome, "exists" or "success",
// so a refusal has the same shape as that method's other negative answers.
Json refused(const char *flag, const QString &path)
{
    return Json{{flag, false}, {"error", base::toStd(pathNotAllowedMessage(path))}};
}

Json success()
{
    return Json{{"success", true}};
}

QString describe(const std::exception &e)
{
    return base::errorMessage(e);
}

Logger &fileLog()
{
    static Logger logger(QStringLiteral("DeviceRpcHandler"));
    return logger;
}

// The name and config of the skill behind an id: a live global skill first,
// else a live employee skill.
struct SkillSource
{
    QString name;
    std::optional<QString> config;
};

// Both arguments are taken by value because the coroutine suspends at its lookups, and a reference
// to something of the caller's could be gone when it resumes. A row whose deleted is 1 counts as
// not found, so a deleted global skill still lets an employee skill with the same id answer.
QCoro::Task<std::optional<SkillSource>> skillSourceOf(DeviceServices services, QString skillId)
{
    if (const auto global = co_await services.globalSkills.getSkill(skillId); global && global->deleted != 1) {
        fileLog().info(QStringLiteral("通过 skillId 从 GlobalSkill 找到: name=") + global->name);
        co_return SkillSource{global->name, global->config};
    }
    if (const auto skill = co_await services.skills.getSkillIncludingDeleted(skillId); skill && skill->deleted != 1) {
        fileLog().info(QStringLiteral("通过 skillId 从员工 Skill 找到: name=") + skill->name);
        co_return SkillSource{skill->name, skill->config};
    }
    co_return std::nullopt;
}

// Gives nothing for a config that is absent, empty, malformed or has no usable folder_path, so the
// caller needs a single test. Absent, null and empty values are normal and pass silently; the
// malformed ones are logged.
std::optional<QString> configFolderPath(const std::optional<QString> &config)
{
    if (!config || config->isEmpty())
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(config->toUtf8(), &error);
    // False for text that does not parse and also for valid JSON of another kind, such as [1]. The
    // parse error tells the two apart in the log.
    if (!document.isObject()) {
        fileLog().warn(
            QStringLiteral("解析 skill config 失败: ")
            + (error.error != QJsonParseError::NoError ? error.errorString() : QStringLiteral("不是 JSON 对象")));
        return std::nullopt;
    }
    const QJsonValue value = document.object().value(QStringLiteral("folder_path"));
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString()) {
        fileLog().warn(QStringLiteral("解析 skill config 失败: folder_path 不是文本"));
        return std::nullopt;
    }
    if (value.toString().isEmpty())
        return std::nullopt;
    return value.toString();
}

// The hash reads from the open file piece by piece, so a large file is not held in memory. The
// result is 64 lowercase hex digits, hence never empty, which getFileInfo relies on to recognise a
// failure.
QString sha256Of(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw base::Error(QStringLiteral("读取文件失败: ") + file.errorString());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace

QString DeviceRpcHandler::formatFileSize(qint64 bytes)
{
    auto one = [](double value, const char *unit) -> QString {
        // Rounds to one decimal before formatting: 1280 bytes are 1.25 KB, 12.5 rounds to 13, and
        // the text is "1.3 KB".
        return QString::number(std::round(value * 10.0) / 10.0, 'f', 1) + QLatin1String(unit);
    };
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" B");
    if (bytes < 1048576)
        return one(bytes / 1024.0, " KB");
    if (bytes < 1073741824)
        return one(bytes / 1048576.0, " MB");
    return one(bytes / 1073741824.0, " GB");
}

QString DeviceRpcHandler::formatModified(qint64 msecsSinceEpoch)
{
    return base::DateTime::fromMs(msecsSinceEpoch).toIso8601();
}

// Brings the allowed roots in line with the work paths the employees have now. It does not throw
// when the store fails: the roots stay as they were and the handler waiting for it goes on to
// check against them.
QCoro::Task<void> DeviceRpcHandler::refreshWorkFolders()
{
    QList<AiEmployeeEntity> employees;
    try {
        employees = co_await _services.employees.getEmployees();
    } catch (const std::exception &e) {
        // Keep the last reading: a store hiccup must not open or close folders by itself.
        qWarning().noquote() << "DeviceRpcHandler: reading work folders failed:" << base::errorMessage(e);
        co_return;
    }
    QStringList folders;
    for (const AiEmployeeEntity &employee : employees) {
        if (employee.workPath && !employee.workPath->isEmpty())
            folders << *employee.workPath;
    }
    // The whole list is handed over in one call after the reading has succeeded, so no check can
    // meet a half-built set. Employees without a work path add nothing to it.
    _fileRoots.setWorkFolders(folders);
}

DeviceRpcHandler::MethodTable DeviceRpcHandler::fileMethods()
{
    // Wrapping the finished table, instead of calling the refresh in the handlers, means that a
    // method added to _fileMethodTable gets it without further work.
    MethodTable t = _fileMethodTable();
    for (auto &[name, handler] : t) {
        // The old handler is moved into the capture before the new one is assigned over it. this
        // and inner live in the closure, not in the coroutine's frame, so the table entry and this
        // object must both stay alive until the returned task has finished.
        handler = [this, inner = std::move(handler)](Json params) -> QCoro::Task<Json> {
            co_await refreshWorkFolders();
            co_return co_await inner(std::move(params));
        };
    }
    return t;
}

// The bare handlers, without the refresh that fileMethods puts in front of them. A refused path or
// a failed operation is returned as an answer with an error text, while a missing parameter leaves
// requiredText as an exception.
DeviceRpcHandler::MethodTable DeviceRpcHandler::_fileMethodTable()
{
    MethodTable t;
    t.emplace_back(m::checkPathExists, [this](Json params) -> QCoro::Task<Json> {
        const QString path = requiredText(params, "path");
        if (!_fileRoots.allows(path))
            co_return refused("exists", path);
        const QFileInfo info(path);
        if (info.isDir())
            co_return Json{{"exists", true}, {"isDirectory", true}};
        // Both tests follow links, so a link whose target is gone is neither a folder nor a file
        // and is reported as not existing.
        co_return Json{{"exists", info.isFile()}, {"isDirectory", false}};
    });
    t.emplace_back(m::listDirectory, [this](Json params) -> QCoro::Task<Json> {
        const QString path = requiredText(params, "path");
        if (!_fileRoots.allows(path)) {
            // Explorers start at "/": where this device does not share it, the
            // folders it does share are its top level.
            if (path == u"/")
                co_return Json{{"items", rootEntries(_fileRoots.rootFolders())}};
            // The items key is present, though empty, in the failing answers too, so a caller can
            // walk the list before it looks at the error.
            co_return Json{{"items", Json::array()}, {"error", base::toStd(pathNotAllowedMessage(path))}};
        }
        if (!QFileInfo(path).isDir())
            co_return Json{{"items", Json::array()}, {"error", "目录不存在"}};
        // Has to come before the folder is read, so that the listing shows it as the sweep leaves
        // it.
        _partials.sweepFolder(path);
        // Without Hidden and System, Qt would leave out dot files and, on Unix, broken links and
        // special files. A peer could then find a folder listed as empty that is not.
        QList<QFileInfo> entries = QDir(path).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden
                                                            | QDir::System);
        std::stable_sort(entries.begin(), entries.end(), foldersFirstByName);
        Json items = Json::array();
        for (const QFileInfo &entry : entries) {
            const QString entryPath = QDir(path).filePath(entry.fileName());
            // On Unix a file name may itself end in a backslash. fileNameOf takes that for a
            // separator and gives an empty text, and an entry without a name is of no use to the
            // peer.
            if (fileNameOf(entryPath).isEmpty())
                continue;
            items.push_back(entryOf(entry, entryPath));
        }
        co_return Json{{"items", std::move(items)}};
    });
    t.emplace_back(m::getFileInfo, [this](Json params) -> QCoro::Task<Json> {
        const QString path = requiredText(params, "path");
        if (!_fileRoots.allows(path))
            co_return refused("exists", path);
        const QFileInfo info(path);
        if (!info.exists())
            co_return Json{{"exists", false}};
        // The sender checks what arrived before it renames: its upload is still alive.
        if (partial_file::isPartial(path))
            _partials.written(path);
        Json entry = entryOf(info, path);
        entry["exists"] = true;
        // Asked for by a transfer that checks what arrived end to end; a peer
        // of an earlier version leaves it out and is checked by size alone.
        const auto wanted = params.find("sha256");
        if (wanted != params.end() && wanted->is_boolean() && wanted->get<bool>() && info.isFile()) {
            // Hashing reads the whole file, so it runs off the event loop, with its own copy of
            // the path. An exception becomes an empty text, which no real digest can be.
            const QString digest = co_await base::runInBackground([path]() -> QString {
                try {
                    return sha256Of(path);
                } catch (const std::exception &) {
                    return {};
                }
            });
            // The entry keeps exists and size when hashing fails, so the peer can tell a file that
            // could not be read from one that is not there.
            if (digest.isEmpty())
                entry["error"] = base::toStd(QStringLiteral("无法计算文件的 SHA-256: ") + path);
            else
                entry["sha256"] = base::toStd(digest);
        }
        co_return entry;
    });
    t.emplace_back(m::createDirectory, [this](Json params) -> QCoro::Task<Json> {
        const QString path = requiredText(params, "path");
        if (!_fileRoots.allows(path))
            co_return refused("success", path);
        // mkpath also creates missing parents and succeeds when the folder is already there, so
        // repeating the request does no harm.
        if (!QDir().mkpath(path))
            co_return Json{{"success", false}, {"error", base::toStd(QStringLiteral("无法创建目录: ") + path)}};
        co_return success();
    });
    t.emplace_back(m::deleteFile, [this](Json params) -> QCoro::Task<Json> {
        const QString path = requiredText(params, "path");
        if (!_fileRoots.allowsChange(path))
            co_return refused("success", path);
        const QFileInfo info(path);
        bool done = false;
        // The link test must stay ahead of isDir, which follows links. A link to a folder is
        // removed here as a link; in the branch below, removeRecursively would work on the
        // contents of the folder it points to. A broken link is caught here as well.
        if (info.isFile() || info.isSymLink())
            done = QFile::remove(path);
        else if (info.isDir())
            done = QDir(path).removeRecursively();
        else
            co_return Json{{"success", false}, {"error", "路径不存在"}};
        if (!done)
            co_return Json{{"success", false}, {"error", base::toStd(QStringLiteral("删除失败: ") + path)}};
        // Both records are dropped only once the deletion has succeeded, so a path that is still
        // there keeps its entries. The first call is the counterpart of the addFile that
        // packSkillFolder makes for its archive.
        _fileRoots.removeFile(path);
        _partials.settled(path);
        co_return success();
    });
    t.emplace_back(m::renameFile, [this](Json params) -> QCoro::Task<Json> {
        const QString oldPath = requiredText(params, "oldPath");
        const QString newPath = requiredText(params, "newPath");
        // A rename takes something away from one place and puts it in another, so both ends need
        // the right to change. The refusal names the end that failed.
        if (!_fileRoots.allowsChange(oldPath))
            co_return refused("success", oldPath);
        if (!_fileRoots.allowsChange(newPath))
            co_return refused("success", newPath);
        if (!QFileInfo::exists(oldPath))
            co_return Json{{"success", false}, {"error", "路径不存在"}};
        // A whole upload takes its target's place in one step, over what was there.
        if (partial_file::isPartial(oldPath) && QFileInfo(oldPath).isFile() && !QFileInfo(newPath).isDir()) {
            QString error;
            if (!partial_file::commit(oldPath, newPath, &error))
                co_return Json{
                    {"success", false},
                    {"error", base::toStd(QStringLiteral("重命名失败: ") + oldPath + QStringLiteral(": ") + error)}};
            // Not reached when the commit fails: the upload then stays on record and the peer can
            // try the rename again.
            _partials.settled(oldPath);
            co_return success();
        }
        // Unlike the commit above, QDir::rename does not replace an existing file, so an ordinary
        // rename onto a taken name is answered as a failure.
        if (!QDir().rename(oldPath, newPath))
            co_return Json{{"success", false}, {"error", base::toStd(QStringLiteral("重命名失败: ") + oldPath)}};
        co_return success();
    });
    t.emplace_back(m::readFile, [this](Json params) -> QCoro::Task<Json> {
        const auto request = ReadFileRequest::fromMap(params);
        if (!_fileRoots.allows(request.path))
            co_return refused("success", request.path);
        // Reading and encoding a chunk (512 KiB for the file explorer) is kept off the UI thread.
        auto job = [request]() -> Json {
            // This body runs on another thread. It works on its copy of the request and touches no
            // member of the handler; formatFileSize is static.
            const QFileInfo info(request.path);
            if (!info.isFile())
                return Json{{"success", false}, {"error", base::toStd(QStringLiteral("文件不存在: ") + request.path)}};
            const qint64 size = info.size();
            QFile file(request.path);
            if (!file.open(QIODevice::ReadOnly))
                return Json{{"success", false},
                            {"error", base::toStd(QStringLiteral("读取文件失败: ") + file.errorString())}};
            // Naming either an offset or a limit makes this a ranged read. An offset of 0 alone
            // therefore fetches the first chunk of a file that a whole read would refuse as too
            // large.
            if (!request.offset && !request.limit) {
                // A whole read larger than a chunk is refused as too large, whatever the caller allows.
                const qint64 limit = std::min(request.maxBytes.value_or(kToolReadMaxBytes),
                                              base::kMaxLanFileChunkBytes);
                // The answer carries fileSize beside the error, so the caller can go on with
                // ranged reads without asking again.
                if (size > limit)
                    return Json{{"success", false},
                                {"error", base::toStd(QStringLiteral("文件过大: ") + formatFileSize(size)
                                                      + QStringLiteral("，超过限制: ") + formatFileSize(limit))},
                                {"fileSize", size}};
                const QByteArray bytes = file.readAll();
                return Json{{"success", true},        {"contentBase64", bytes.toBase64().toStdString()},
                            {"fileSize", size},       {"offset", 0},
                            {"length", bytes.size()}, {"truncated", false}};
            }
            // An offset past the end becomes the file size, which gives a successful answer with
            // no bytes and truncated false. A negative one becomes 0.
            const qint64 start = std::clamp<qint64>(request.offset.value_or(0), 0, size);
            // At most one chunk per answer; "truncated" tells the caller to read on.
            const qint64 count = std::min(request.limit.value_or(size - start), base::kMaxLanFileChunkBytes);
            // For 1000 bytes with offset 900 and limit 500, the sum 1400 is cut to 1000 and 100
            // bytes are read. The count was capped first, so a huge limit cannot overflow the sum.
            const qint64 end = std::clamp<qint64>(start + count, start, size);
            if (!file.seek(start))
                return Json{{"success", false},
                            {"error", base::toStd(QStringLiteral("读取文件失败: ") + file.errorString())}};
            const QByteArray bytes = file.read(end - start);
            // truncated follows from the bytes really read, not from those asked for, so a short
            // read also tells the caller to continue. The next offset is offset plus length.
            return Json{{"success", true},        {"contentBase64", bytes.toBase64().toStdString()},
                        {"fileSize", size},       {"offset", start},
                        {"length", bytes.size()}, {"truncated", start + bytes.size() < size}};
        };
        co_return co_await base::runInBackground(job);
    });
    t.emplace_back(m::writeFile, [this](Json params) -> QCoro::Task<Json> {
        const auto request = WriteFileRequest::fromMap(params);
        if (!_fileRoots.allowsChange(request.path))
            co_return refused("success", request.path);
        // By default Qt skips characters that are not Base64 and would write altered content. With
        // this option such a text fails as a whole.
        const auto decoded = QByteArray::fromBase64Encoding(request.contentBase64.toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            co_return Json{{"success", false}, {"error", "写入文件失败: Base64 内容无效"}};
        // The limit applies to the decoded bytes, not to the longer Base64 text. It is checked
        // before the file is opened, because opening with Truncate would already have emptied an
        // existing file.
        if (decoded.decoded.size() > base::kMaxLanFileChunkBytes)
            co_return Json{{"success", false},
                           {"error", base::toStd(QStringLiteral("写入文件失败: 一次写入 %1 字节，超过上限 %2")
                                                     .arg(decoded.decoded.size())
                                                     .arg(base::describeBytes(base::kMaxLanFileChunkBytes)))}};
        // Lets the first write go into a folder that does not exist yet. If the folder cannot be
        // made, the open below fails and reports it.
        QDir().mkpath(QFileInfo(request.path).absolutePath());
        QFile file(request.path);
        // A file larger than one write arrives as a first request without append, which empties
        // the target, and further ones with append. The position is not part of the request, so
        // the caller must send them in order.
        const auto mode = QIODevice::WriteOnly | (request.append ? QIODevice::Append : QIODevice::Truncate);
        const QByteArray bytes = decoded.decoded;
        if (partial_file::isPartial(request.path))
            _partials.written(request.path);
        if (!file.open(mode) || file.write(bytes) != bytes.size())
            co_return Json{{"success", false},
                           {"error", base::toStd(QStringLiteral("写入文件失败: ") + file.errorString())}};
        co_return Json{{"success", true}, {"bytesWritten", bytes.size()}};
    });
    t.emplace_back(m::downloadFile, [this](Json params) -> QCoro::Task<Json> {
        const auto request = DownloadFileRequest::fromMap(params);
        if (!_fileRoots.allows(request.path))
            co_return refused("success", request.path);
        const QFileInfo info(request.path);
        if (!info.isFile())
            co_return Json{{"success", false}, {"error", base::toStd(QStringLiteral("文件不存在: ") + request.path)}};
        try {
            const auto token = FileTransferTokenManager::generateDownloadToken(request.path);
            // The endpoint callback is optional. Without it the ticket is still issued, with an
            // empty hostIp and a hostPort of 0.
            const auto [ip, port] = _hostEndpoint ? _hostEndpoint() : std::pair<QString, int>{QString(), 0};
            co_return Json{{"success", true},
                           {"token", base::toStd(token.token)},
                           {"expiresIn", ticketSeconds},
                           {"fileSize", info.size()},
                           {"fileName", base::toStd(fileNameOf(request.path))},
                           {"hostIp", base::toStd(ip)},
                           {"hostPort", port}};
        } catch (const std::exception &e) {
            co_return Json{{"success", false},
                           {"error", base::toStd(QStringLiteral("生成下载链接失败: ") + describe(e))}};
        }
    });
    t.emplace_back(m::uploadFile, [this](Json params) -> QCoro::Task<Json> {
        const auto request = UploadFileRequest::fromMap(params);
        // The ticket lets the host write this path later, so the path is checked now.
        if (!_fileRoots.allowsChange(request.path))
            co_return refused("success", request.path);
        try {
            // Unlike the download ticket, this one needs no existing file. The caller's overwrite
            // choice is bound into the ticket, since the writing takes place later and outside
            // this handler.
            const auto token = FileTransferTokenManager::generateUploadToken(request.path, request.overwrite);
            const auto [ip, port] = _hostEndpoint ? _hostEndpoint() : std::pair<QString, int>{QString(), 0};
            co_return Json{{"success", true},
                           {"token", base::toStd(token.token)},
                           {"expiresIn", ticketSeconds},
                           {"hostIp", base::toStd(ip)},
                           {"hostPort", port}};
        } catch (const std::exception &e) {
            co_return Json{{"success", false},
                           {"error", base::toStd(QStringLiteral("生成上传链接失败: ") + describe(e))}};
        }
    });
    t.emplace_back(m::packSkillFolder, [this](Json params) -> QCoro::Task<Json> {
        const QString folderPath = requiredText(params, "folderPath");
        const QString skillId = base::stringMember(params, "skillId").value_or(QString());
        // Only folders inside the roots are packed, or any folder of this
        // user could be fetched as an archive.
        auto usable = [this](const QString &path) { return QFileInfo(path).isDir() && _fileRoots.allows(path); };
        // Four places are tried and the first usable one wins: the path as given, the same below
        // _skillsDir, the skill's name below _skillsDir, and the folder_path of its config. An
        // empty folder means that nothing has been found so far.
        QString folder;
        if (usable(folderPath))
            folder = folderPath;
        if (folder.isEmpty()) {
            // filePath returns an absolute path unchanged, so this second try finds something new
            // for relative ones, such as "pdf".
            const QString joined = QDir(_skillsDir).filePath(folderPath);
            fileLog().info(QStringLiteral("Skill 文件夹绝对路径不存在, 尝试拼接 skillsDir: ") + joined);
            if (usable(joined))
                folder = joined;
        }
        std::optional<SkillSource> source;
        // The skill is looked up only when both path tries failed and an id was sent. source
        // outlives this block because the config step below needs the same record.
        if (folder.isEmpty() && !skillId.isEmpty()) {
            source = co_await skillSourceOf(_services, skillId);
            if (source && !source->name.isEmpty()) {
                const QString joined = QDir(_skillsDir).filePath(source->name);
                fileLog().info(QStringLiteral("通过 skillId 解析路径: skillsDir/") + source->name
                               + QStringLiteral(" → ") + joined);
                if (usable(joined))
                    folder = joined;
            }
        }
        if (folder.isEmpty() && source) {
            if (const auto configured = configFolderPath(source->config)) {
                if (usable(*configured)) {
                    folder = *configured;
                    fileLog().info(QStringLiteral("通过 config.folder_path 找到源路径: ") + folder);
                } else {
                    fileLog().info(QStringLiteral("config.folder_path 路径不存在: ") + *configured);
                }
            }
        }
        if (folder.isEmpty()) {
            fileLog().warn(QStringLiteral("Skill 文件夹不存在: folderPath=") + folderPath + QStringLiteral(", skillId=")
                           + skillId);
            co_return Json{{"success", false}, {"error", base::toStd(QStringLiteral("文件夹不存在: ") + folderPath)}};
        }
        try {
            // Qt replaces the X letters with a unique text, so two requests for the same skill do
            // not write to the same archive.
            QTemporaryDir temp(QDir(QDir::tempPath()).filePath(QStringLiteral("skill_pack_XXXXXX")));
            if (!temp.isValid())
                throw base::Error(QStringLiteral("无法创建临时文件夹: ") + temp.errorString());
            // The peer fetches the archive afterwards.
            temp.setAutoRemove(false);
            // cleanPath drops a trailing separator, without which "/skills/pdf/" would have an
            // empty file name instead of "pdf".
            const QString folderName = QFileInfo(QDir::cleanPath(folder)).fileName();
            // The id comes from the peer, so only its last part is used: "team/42" gives "42.zip",
            // which stays inside the temporary folder.
            const QString zipFilePath = QDir(temp.path())
                                            .filePath((skillId.isEmpty() ? folderName : fileNameOf(skillId))
                                                      + QStringLiteral(".zip"));
            packDirectoryToZip(folder, zipFilePath);
            const qint64 zipSize = QFileInfo(zipFilePath).size();
            // Size and digest are taken from the finished archive and before it is made reachable.
            // If either step throws, no root entry is left behind.
            const QString digest = sha256Of(zipFilePath);
            // The archive alone becomes reachable for the streamed read.
            _fileRoots.addFile(zipFilePath);
            fileLog().info(QStringLiteral("Skill 文件夹打包完成: ") + folderPath + QStringLiteral(" → ") + zipFilePath
                           + QStringLiteral(" (") + formatFileSize(zipSize) + u')');
            co_return Json{{"success", true},
                           {"zipFilePath", base::toStd(zipFilePath)},
                           {"zipSize", zipSize},
                           {"sha256", base::toStd(digest)},
                           {"skillId", base::toStd(skillId)},
                           {"folderName", base::toStd(folderName)}};
        } catch (const std::exception &e) {
            fileLog().error(QStringLiteral("Skill 文件夹打包失败: ") + describe(e));
            co_return Json{{"success", false}, {"error", base::toStd(QStringLiteral("打包失败: ") + describe(e))}};
        }
    });
    return t;
}

namespace {

// Shared between pumpFile and the stream's cancel callback, so the flag stays valid whichever of
// them ends first. It is a plain bool without a lock, so the callback has to run on the thread
// that pumps.
struct StreamJob
{
    QString path;
    QString requestId;
    QString toDeviceId;
    qint64 chunkSize = defaultStreamChunk;
    bool cancelled = false;
};

// Reads the file one chunk per event-loop turn, so a large file neither blocks
// the loop nor piles up in the connection's buffer.
QCoro::Task<void> pumpFile(std::shared_ptr<RpcStream> stream, std::shared_ptr<StreamJob> job, BinaryChannel *channel)
{
    // Nobody awaits this coroutine, so it holds its own shares of stream and job. The channel is a
    // bare pointer and must outlive the pump.
    QFile file(job->path);
    try {
        if (!file.open(QIODevice::ReadOnly))
            throw base::Error(QStringLiteral("读取文件失败: ") + file.errorString());
        // The length is fixed at the start: bytes appended later are not sent, and a file that
        // shrinks meanwhile ends in the empty read below, which is reported as an error. An empty
        // file skips the loop, sends no frame and finishes with fileSize 0.
        const qint64 length = file.size();
        qint64 offset = 0;
        while (offset < length) {
            file.seek(offset);
            const QByteArray bytes = file.read(std::min(length - offset, job->chunkSize));
            if (bytes.isEmpty())
                throw base::Error(QStringLiteral("读取文件失败: ") + file.errorString());
            offset += bytes.size();
            const bool isLast = offset >= length;
            const QByteArray frame = buildBinaryFrame(isLast, bytes, job->requestId, job->toDeviceId);
            qInfo().noquote() << "[RPC-HANDLER] sending binary frame: to=" + job->toDeviceId + ", req=" + job->requestId
                                     + ", len=" + QString::number(bytes.size())
                                     + ", last=" + (isLast ? "true" : "false");
            if (channel->isConnected()) {
                qInfo().noquote() << "[CLIENT-SEND-BIN] sending " + QString::number(frame.size()) + " bytes";
                channel->sendBinaryMessage(frame);
            }
            // The event carries no text because the bytes travel as a binary frame; it only tells
            // the stream's reader that a chunk has been handled.
            stream->add(RpcStreamEvent::ofChunk(QString()));
            if (job->cancelled)
                co_return;
            // A sleep of zero still returns to the event loop once, which lets the connection
            // write and a cancel arrive. That is why the flag is tested again afterwards.
            if (!isLast)
                co_await QCoro::sleepFor(std::chrono::milliseconds(0));
            if (job->cancelled)
                co_return;
        }
        file.close();
        stream->add(RpcStreamEvent::done(Json{{"fileSize", length}, {"fileName", base::toStd(fileNameOf(job->path))}}));
        stream->close();
    } catch (...) {
        // With no caller to catch it, an exception can reach the peer only through the stream. The
        // error has to be added before the stream is closed.
        stream->addError(std::current_exception());
        stream->close();
    }
}

} // namespace

// The checks run before a stream exists, so a bad request is thrown straight to the caller;
// failures after that arrive through the stream. The request id and the sender's device id are put
// on each frame so that it can be matched to its call.
std::shared_ptr<RpcStream> DeviceRpcHandler::readFileStream(Json params)
{
    auto job = std::make_shared<StreamJob>();
    job->path = requiredText(params, "path");
    job->requestId = base::stringMember(params, "_requestId").value_or(QString());
    job->toDeviceId = base::stringMember(params, "_fromDeviceId").value_or(QString());
    // Zero, negative and non-integer values keep the default, since a chunk size of 0 would read
    // nothing. Larger ones are cut to the cap for one chunk.
    if (const auto it = params.find("chunkSize");
        it != params.end() && it->is_number_integer() && it->get<qint64>() > 0)
        job->chunkSize = std::min(it->get<qint64>(), base::kMaxLanFileChunkBytes);
    qInfo().noquote() << "[RPC-HANDLER] methodReadFileStream: path=" + job->path + ", requestId=" + job->requestId
                             + ", toDeviceId=" + job->toDeviceId + ", _deviceId=" + deviceId;
    if (!_fileRoots.allows(job->path))
        throw base::Error(pathNotAllowedMessage(job->path));
    if (!QFileInfo(job->path).isFile())
        throw base::Error(QStringLiteral("文件不存在: ") + job->path);
    qInfo().noquote() << "[RPC-HANDLER] lanClient=" + QString(_binaryChannel ? "exists" : "null") + ", isConnected="
                             + (_binaryChannel ? (_binaryChannel->isConnected() ? "true" : "false") : "null");
    if (!_binaryChannel || !_binaryChannel->isConnected())
        throw base::Error(QStringLiteral("LanClient 未连接，无法发送二进制数据"));
    auto stream = RpcStream::create();
    // Must be set before the pump starts. The callback holds the job and not the stream, since a
    // stream owning a callback that owns the stream would never be freed.
    stream->setOnCancel([job] { job->cancelled = true; });
    // A QCoro task starts at once and keeps running when its result is dropped. The first chunk is
    // therefore handled before this call returns, and a file that fits in one chunk is already
    // finished, so the stream must keep events added before anyone listens.
    pumpFile(stream, job, _binaryChannel);
    return stream;
}

} // namespace agent
