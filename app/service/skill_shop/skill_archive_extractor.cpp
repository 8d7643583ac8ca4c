/*
 * Unpacks a skill's ZIP file into a folder of its own below the skills folder. The work has two
 * passes: the first walks the archive's directory, refuses bad paths, links and sizes and builds a
 * plan; the second writes the planned entries into a staged folder, which takes the skill's name
 * only when the last entry is complete. Byte limits are applied twice, to the sizes the archive
 * states and to the bytes that really come out. extractSkillArchive does this on the calling
 * thread, the async form moves it to a worker, and unpackSkillArchive turns exceptions into a hook
 * call.
 */
#include "app/service/skill_shop/skill_archive_extractor.h"

#include "agent/src/skill/folder/skill_folders.h"
#include "agent/src/skill/skill_archive_bounds.h"
#include "app/service/archive/space_archive_reader.h"

#include "base/error.h"
#include "base/safe_path.h"

#include <qcoro/qcorofuture.h>

#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>

#include <climits>
#include <memory>
#include <vector>

namespace tavrio {

namespace {

constexpr qint64 kSkillZipChunk = 256 * 1024;

struct SkillZipCloser
{
    void operator()(zip_t *archive) const
    {
        // zip_discard closes the archive without writing anything back to it.
        if (archive)
            zip_discard(archive);
    }
};

struct SkillZipEntryCloser
{
    void operator()(zip_file_t *file) const
    {
        if (file)
            zip_fclose(file);
    }
};

// libzip's own texts are English; the person reads the reason in Chinese.
QString archiveReason(zip_t *archive)
{
    return zipErrorText(zip_error_code_zip(zip_get_error(archive)));
}

QString entryReason(zip_file_t *file)
{
    return zipErrorText(zip_error_code_zip(zip_file_get_error(file)));
}

// Matches "C:/x" and also "C:x", which has no slash but still leaves the current folder on
// Windows.
bool skillZipHasDrive(const QString &name)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    return drive.match(name).hasMatch();
}

// For entries made on Unix the upper 16 bits of the attributes hold the file mode. Mode 0120777
// masked with 0170000 gives 0120000, a symbolic link; a plain file's 0100644 gives 0100000. An
// entry from another system, or one whose attributes cannot be read, does not count as a link.
bool isSkillZipLink(zip_t *archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    return zip_file_get_external_attributes(archive, index, 0, &system, &attributes) == 0 && system == ZIP_OPSYS_UNIX
           && ((attributes >> 16) & 0170000) == 0120000;
}

struct PlannedSkillEntry
{
    zip_uint64_t index;
    // As stored in the archive, for error messages; the cleaned form is in destination.
    QString name;
    QString destination; // below the skill folder, from its "/"; empty for the folder itself
    bool isDirectory;
};

} // namespace

// Both separators are split on, whatever the platform: "C:\dl\notes.zip" gives "notes". Just one
// suffix goes, so "a.zip.zip" gives "a.zip", and a path that ends in a separator gives an empty
// name.
QString skillFolderNameOfArchive(const QString &archivePath)
{
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    static const QRegularExpression suffix(QStringLiteral("\\.(zip|ZIP)$"));
    QString name = archivePath.split(separators).constLast();
    return name.remove(suffix);
}

// None means there is nothing to unpack: no such file, or a name that cannot be a folder. Every
// other refusal or failure is thrown as an error with a text for the person.
std::optional<SkillArchiveResult> extractSkillArchive(const QString &archivePath, const SkillArchiveOptions &options)
{
    if (!QFileInfo(archivePath).isFile())
        return std::nullopt;
    const QString name = options.folderName.value_or(skillFolderNameOfArchive(archivePath));
    // "..zip" would name the skills folder itself and "...zip" its parent.
    if (!base::isSafeName(name) || skillZipHasDrive(name))
        return std::nullopt;
    if (options.skillsDir.isEmpty())
        throw base::Error(QStringLiteral("技能文件夹尚未就绪"));
    // Clean, so the entries resolved inside it share its spelling.
    const QString target = QDir::cleanPath(QDir(options.skillsDir).absoluteFilePath(name));

    int code = 0;
    std::unique_ptr<zip_t, SkillZipCloser> archive(
        zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &code));
    if (!archive)
        throw base::Error(QStringLiteral("ZIP 文件无法解析: ") + zipErrorText(code));

    // Every entry is checked before anything is written: a refused archive costs nothing.
    agent::SkillArchiveBounds bounds;
    bounds.maxEntryBytes = options.maxEntryBytes;
    bounds.maxTotalBytes = options.maxTotalBytes;
    std::vector<PlannedSkillEntry> plan;
    qint64 statedTotal = 0;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    // Checked before the reserve below, so the stated count does not size an allocation
    // unexamined.
    bounds.checkCount(count);
    plan.reserve(size_t(std::max<zip_int64_t>(count, 0)));
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *raw = zip_get_name(archive.get(), zip_uint64_t(i), 0);
        if (!raw)
            throw base::Error(QStringLiteral("ZIP 文件无法解析: ") + archiveReason(archive.get()));
        const QString stored = QString::fromUtf8(raw);
        QString name = stored;
        // Done before the path tests, so that "\x" is caught as absolute and a name ending in a
        // backslash counts as a folder.
        name.replace(u'\\', u'/');
        // The test is for two dots anywhere, so a harmless name such as "a..b.txt" is refused as
        // well.
        if (name.contains(QStringLiteral("..")) || name.startsWith(u'/') || skillZipHasDrive(name))
            throw base::Error(QStringLiteral("ZIP 条目包含非法路径: ") + stored);
        if (isSkillZipLink(archive.get(), zip_uint64_t(i)))
            throw base::Error(QStringLiteral("ZIP 条目是符号链接，不允许解压: ") + stored);
        const bool isDirectory = name.endsWith(u'/');
        zip_stat_t stat;
        zip_stat_init(&stat);
        // An entry that states no size passes here and is held to the limits while it is written.
        if (!isDirectory && zip_stat_index(archive.get(), zip_uint64_t(i), 0, &stat) == 0
            && (stat.valid & ZIP_STAT_SIZE)) {
            const qint64 packed = (stat.valid & ZIP_STAT_COMP_SIZE) ? qint64(stat.comp_size) : qint64(stat.size);
            // Sizes are unsigned 64-bit in libzip; without the cap, a value of 2^63 or more would
            // turn negative in qint64.
            bounds.checkStated(stored, qint64(std::min<zip_uint64_t>(stat.size, zip_uint64_t(LLONG_MAX))), packed,
                               statedTotal);
        }
        while (name.endsWith(u'/'))
            name.chop(1);
        QString destination;
        if (!name.isEmpty()) {
            const auto inside = base::resolveInside(target, name);
            if (!inside)
                throw base::Error(QStringLiteral("ZIP 条目包含非法路径: ") + stored);
            destination = *inside;
        }
        // Only the part below the target is kept, so it can be joined to the staged folder: target
        // "/s/foo" and destination "/s/foo/a/b.md" leave "/a/b.md".
        plan.push_back({zip_uint64_t(i), stored, destination.mid(target.size()), isDirectory});
    }

    // A plain file of that name is refused here, before the staged folder is made.
    const QFileInfo existing(target);
    if (existing.exists() && !existing.isDir())
        throw base::Error(QStringLiteral("无法创建目标文件夹: ") + target);
    // The new skill is unpacked into a folder of its own: a damaged entry, a
    // lying size or a full disk found on the way leaves the installed skill
    // of that name as it was.
    agent::StagedSkillFolder fresh(target);
    qint64 written = 0;
    QByteArray buffer(kSkillZipChunk, Qt::Uninitialized);
    for (const PlannedSkillEntry &entry : plan) {
        if (entry.destination.isEmpty())
            continue;
        const QString destination = fresh.path() + entry.destination;
        if (entry.isDirectory) {
            // Folders are made in the staged folder, but the messages name the final place, which
            // is the one the person knows.
            if (!QDir().mkpath(destination))
                throw base::Error(QStringLiteral("无法创建文件夹: ") + target + entry.destination);
            continue;
        }
        // An archive need not list its folders, so each file makes sure of its own parent.
        const QString parent = QFileInfo(destination).absolutePath();
        if (!QDir().mkpath(parent))
            throw base::Error(QStringLiteral("无法创建文件夹: ")
                              + QFileInfo(target + entry.destination).absolutePath());
        // Opened by index, not name, so two entries of the same name are each read. Opening the
        // output with Truncate then lets the later one replace the earlier.
        std::unique_ptr<zip_file_t, SkillZipEntryCloser> in(zip_fopen_index(archive.get(), entry.index, 0));
        if (!in)
            throw base::Error(QStringLiteral("ZIP 条目无法读取: ") + entry.name + QStringLiteral(": ")
                              + archiveReason(archive.get()));
        QFile out(destination);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw base::Error(QStringLiteral("写入文件失败: ") + target + entry.destination + QStringLiteral(": ")
                              + out.errorString());
        qint64 entryBytes = 0;
        for (;;) {
            const zip_int64_t read = zip_fread(in.get(), buffer.data(), zip_uint64_t(buffer.size()));
            if (read < 0)
                throw base::Error(QStringLiteral("ZIP 条目无法读取: ") + entry.name + QStringLiteral(": ")
                                  + entryReason(in.get()));
            if (read == 0)
                break;
            entryBytes += read;
            written += read;
            // Counts the bytes really unpacked and runs before the write, so a chunk that breaks a
            // limit does not reach the disk. A 300000-byte entry may come as 262144 and then 37856
            // bytes, with both totals checked after each read.
            bounds.checkWritten(entry.name, entryBytes, written);
            if (out.write(buffer.constData(), read) != read)
                throw base::Error(QStringLiteral("写入文件失败: ") + target + entry.destination + QStringLiteral(": ")
                                  + out.errorString());
        }
        // QFile buffers its writes, so a full disk may show only here; closing in the destructor
        // would not report it.
        if (!out.flush())
            throw base::Error(QStringLiteral("写入文件失败: ") + target + entry.destination + QStringLiteral(": ")
                              + out.errorString());
    }

    // Whole: it takes the skill's name.
    fresh.commit();
    return SkillArchiveResult{name, target};
}

QCoro::Task<std::optional<SkillArchiveResult>> extractSkillArchiveAsync(QString archivePath,
                                                                        SkillArchiveOptions options)
{
    // The worker hands back the error text: exceptions do not cross the future.
    struct Outcome
    {
        std::optional<SkillArchiveResult> result;
        // When set, result is none; when both are none, the archive was not one to unpack.
        std::optional<QString> error;
    };
    // Path and options are captured by copy because the worker runs on another thread.
    const Outcome outcome = co_await QtConcurrent::run([archivePath, options]() -> Outcome {
        try {
            return {extractSkillArchive(archivePath, options), std::nullopt};
        } catch (const std::exception &e) {
            return {std::nullopt, base::errorMessage(e)};
        }
    });
    // Thrown again on the awaiting side with the same text; the original exception type is lost.
    if (outcome.error)
        throw base::Error(*outcome.error);
    co_return outcome.result;
}

// For callers that want no exception from a failed unpack: the result is none and the hook, if
// given, receives the text.
QCoro::Task<std::optional<SkillArchiveResult>> unpackSkillArchive(QString archivePath, QString skillsDir,
                                                                  SkillArchiveErrorHook onError)
{
    // These cases return none without calling the hook, so none alone does not mean that an error
    // was reported.
    if (!QFileInfo(archivePath).isFile() || !base::isSafeName(skillFolderNameOfArchive(archivePath)))
        co_return std::nullopt;
    try {
        // No folder name is passed, so the skill is named after the archive, the same name the
        // check above has tested.
        co_return co_await extractSkillArchiveAsync(archivePath, {skillsDir, std::nullopt});
    } catch (const std::exception &e) {
        if (onError)
            onError(base::errorMessage(e));
    }
    co_return std::nullopt;
}

} // namespace tavrio
