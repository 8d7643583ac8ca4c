/*
 * Packs a skill folder into a ZIP archive and unpacks a received one into a target folder.
 * Unpacking runs in a fixed order: readZipArchive loads all entries into memory within the size
 * bounds, analyzeZipStructure finds out from the SKILL.md positions how the skills are wrapped,
 * the entry names are checked, and only then are files written to a staged folder that replaces
 * the target at the end. Failures are thrown as base::Error, so reaching the end means the whole
 * archive was handled.
 */
#include "agent/src/device/impl/folder_skill_zip.h"

#include "agent/src/skill/folder/skill_folders.h"
#include "agent/src/skill/skill_archive_bounds.h"
#include "agent/src/utils/logger.h"

#include "base/error.h"

#include <zip.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <climits>
#include <list>
#include <memory>

namespace agent {

namespace {

Logger &log()
{
    static Logger logger(QStringLiteral("DeviceClient"));
    return logger;
}

// Archives may carry backslashes in entry names. Every check and split works on this form, so both
// spellings are treated alike.
QString slashed(const QString &name)
{
    QString copy = name;
    return copy.replace(u'\\', u'/');
}

bool hasDrivePart(const QString &name)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    return drive.match(name).hasMatch();
}

QString zipError(zip_t *archive)
{
    return QString::fromUtf8(zip_strerror(archive));
}

// zip_open reports a failure as a bare number, with no archive to ask for the text, so a temporary
// error object is built from the code.
QString zipErrorOf(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

struct ArchiveCloser
{
    void operator()(zip_t *archive) const
    {
        // zip_discard closes without writing, so an exception half way through packing does not
        // commit a partial archive.
        if (archive)
            zip_discard(archive);
    }
};

} // namespace

QString zipFormatName(ZipFormat format)
{
    switch (format) {
    case ZipFormat::flat: return QStringLiteral("flat");
    case ZipFormat::singleWrapped: return QStringLiteral("singleWrapped");
    case ZipFormat::multiSkill: return QStringLiteral("multiSkill");
    }
    return {};
}

// Accepts exactly one path component: "notes" passes, while "a/b", "..", "C:notes" and empty text
// do not.
bool isSingleFolderName(const QString &name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(u'\\')
           && !hasDrivePart(name);
}

void packDirectoryToZip(const QString &folder, const QString &zipFilePath)
{
    int code = 0;
    // An archive already at this path is emptied, not added to.
    zip_t *raw = zip_open(QFile::encodeName(zipFilePath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!raw)
        throw base::Error(QStringLiteral("无法创建 ZIP 文件: ") + zipErrorOf(code));
    std::unique_ptr<zip_t, ArchiveCloser> archive(raw);
    // libzip reads the buffers only when the archive is closed.
    std::list<QByteArray> contents;
    const QString base = QDir(folder).absolutePath();
    // Links are left out: one could carry a file from outside the folder to the peer.
    QDirIterator it(base, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw base::Error(QStringLiteral("读取文件失败: ") + path + QStringLiteral(": ") + file.errorString());
        // The contents of all files are held in memory together until zip_close below, so the
        // memory needed grows with the size of the folder.
        contents.push_back(file.readAll());
        // Names are relative to the folder and the folder's own name is left out, so a SKILL.md
        // directly inside it ends up at the root of the archive.
        const QString name = slashed(QDir(base).relativeFilePath(path));
        zip_source_t *source = zip_source_buffer(archive.get(), contents.back().constData(),
                                                 zip_uint64_t(contents.back().size()), 0);
        if (!source)
            throw base::Error(QStringLiteral("打包文件失败: ") + name + QStringLiteral(": ") + zipError(archive.get()));
        if (zip_file_add(archive.get(), name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            // A source belongs to the archive only once zip_file_add has succeeded; until then it
            // must be freed here.
            zip_source_free(source);
            throw base::Error(QStringLiteral("打包文件失败: ") + name + QStringLiteral(": ") + zipError(archive.get()));
        }
    }
    if (zip_close(archive.get()) < 0)
        throw base::Error(QStringLiteral("写入 ZIP 文件失败: ") + zipError(archive.get()));
    // A successful zip_close has already freed the archive, so the pointer is given up to keep the
    // closer from discarding it again. After a failed close it is still owned and gets discarded.
    archive.release();
    // An archive without entries is not written by libzip; the peer still expects a file.
    if (!QFileInfo::exists(zipFilePath)) {
        QFile empty(zipFilePath);
        // The smallest valid ZIP is this end record alone. The 18 bytes not listed are zero, which
        // states an archive with no entries.
        static const char endOfCentralDirectory[22] = {'P', 'K', 5, 6};
        if (!empty.open(QIODevice::WriteOnly) || empty.write(endOfCentralDirectory, 22) != 22)
            throw base::Error(QStringLiteral("写入 ZIP 文件失败: ") + empty.errorString());
    }
}

// Loads all entries, directories and links included; it marks links but leaves refusing them to
// the caller. The result owns its contents and does not depend on `bytes` after the return.
std::vector<ZipEntry> readZipArchive(const QByteArray &bytes)
{
    zip_error_t error;
    zip_error_init(&error);
    // libzip reads straight from `bytes` without copying, which holds because the archive is
    // closed before this method returns.
    zip_source_t *source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    if (!source) {
        const QString text = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        throw base::Error(QStringLiteral("ZIP 文件无法解析: ") + text);
    }
    zip_t *raw = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!raw) {
        const QString text = QString::fromUtf8(zip_error_strerror(&error));
        // Once opened, the archive owns the source; on failure it is still ours to free. The error
        // text is taken before the error object is finished.
        zip_source_free(source);
        zip_error_fini(&error);
        throw base::Error(QStringLiteral("ZIP 文件无法解析: ") + text);
    }
    zip_error_fini(&error);
    std::unique_ptr<zip_t, ArchiveCloser> archive(raw);
    // Sizes are checked as stated before anything is inflated, and only the
    // stated size is read: an archive cannot unpack past the bounds in memory.
    const SkillArchiveBounds bounds;
    std::vector<ZipEntry> entries;
    const zip_int64_t count = zip_get_num_entries(raw, 0);
    bounds.checkCount(count);
    qint64 statedTotal = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(raw, zip_uint64_t(i), 0, &stat) < 0 || !(stat.valid & ZIP_STAT_NAME))
            throw base::Error(QStringLiteral("ZIP 文件无法解析: ") + zipError(raw));
        ZipEntry entry;
        entry.name = QString::fromUtf8(stat.name);
        // ZIP has no separate directory type in the name list; a trailing slash marks one, and
        // either kind of slash is accepted.
        entry.isDirectory = entry.name.endsWith(u'/') || entry.name.endsWith(u'\\');
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        // For entries made on Unix the upper 16 bits hold the file mode. A mode of 0120777 masked
        // with 0170000 gives 0120000, a symbolic link; a plain file of 0100644 gives 0100000 and
        // is not marked.
        if (zip_file_get_external_attributes(raw, zip_uint64_t(i), 0, &system, &attributes) == 0
            && system == ZIP_OPSYS_UNIX && ((attributes >> 16) & 0170000) == 0120000)
            entry.isLink = true;
        // Directories and entries with no size, or a size of zero, skip the read and keep empty
        // content.
        if (!entry.isDirectory && (stat.valid & ZIP_STAT_SIZE) && stat.size > 0) {
            // Without a stated packed size the unpacked size is used, as if the entry were stored
            // uncompressed.
            const qint64 packed = (stat.valid & ZIP_STAT_COMP_SIZE) ? qint64(stat.comp_size) : qint64(stat.size);
            // The size is unsigned in the archive. Capping it at LLONG_MAX keeps a huge value from
            // turning negative in the conversion and slipping under a limit.
            bounds.checkStated(entry.name, qint64(std::min<zip_uint64_t>(stat.size, zip_uint64_t(LLONG_MAX))), packed,
                               statedTotal);
            zip_file_t *file = zip_fopen_index(raw, zip_uint64_t(i), 0);
            if (!file)
                throw base::Error(QStringLiteral("ZIP 条目无法读取: ") + entry.name + QStringLiteral(": ")
                                  + zipError(raw));
            entry.content.resize(qsizetype(stat.size));
            const zip_int64_t read = zip_fread(file, entry.content.data(), stat.size);
            zip_fclose(file);
            // Covers both a read error, reported as -1, and data that ends before the stated size.
            if (read != zip_int64_t(stat.size))
                throw base::Error(QStringLiteral("ZIP 条目无法读取: ") + entry.name);
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Judges the layout by the SKILL.md files nearest to the root. "SKILL.md" is flat; "pack/SKILL.md"
// is singleWrapped with prefix "pack/"; "pack/a/SKILL.md" with "pack/b/SKILL.md" is multiSkill
// with roots a and b and prefix "pack/". Empty text as a root stands for the target folder itself.
ZipStructure analyzeZipStructure(const std::vector<ZipEntry> &entries)
{
    QStringList names;
    for (const ZipEntry &entry : entries) {
        if (entry.isDirectory)
            continue;
        const QString name = slashed(entry.name);
        if (!name.isEmpty())
            names << name;
    }
    struct SkillFile
    {
        QStringList segments;
        qsizetype depth;
    };
    std::vector<SkillFile> skillFiles;
    for (const QString &name : names) {
        const QStringList segments = name.split(u'/');
        // The depth is the number of folders above the file: "a/b/SKILL.md" gives 2. A whole part
        // must match with the same case, so "MYSKILL.md" is not taken for one.
        const qsizetype depth = segments.indexOf(QStringLiteral("SKILL.md"));
        if (depth >= 0)
            skillFiles.push_back({segments, depth});
    }
    if (skillFiles.empty())
        return {};
    qsizetype d = skillFiles.front().depth;
    for (const SkillFile &file : skillFiles)
        d = std::min(d, file.depth);
    // A SKILL.md at the root makes the whole archive one skill, whatever lies deeper.
    if (d == 0)
        return {ZipFormat::flat, {QString()}, QString()};
    QStringList folders;
    const SkillFile *first = nullptr;
    for (const SkillFile &file : skillFiles) {
        // Deeper SKILL.md files are left as content of the skill that holds them and do not add a
        // root.
        if (file.depth != d)
            continue;
        if (!first)
            first = &file;
        const QString folder = file.segments.at(d - 1);
        if (!folders.contains(folder))
            folders << folder;
    }
    // Joins the first `count` folders above the first of the shallowest skill files, with a
    // closing slash. Several skills strip d - 1 folders to keep their own names; a single one
    // strips all d.
    auto prefixOf = [&](qsizetype count) {
        return count == 0 ? QString() : first->segments.mid(0, count).join(u'/') + u'/';
    };
    if (folders.size() >= 2)
        return {ZipFormat::multiSkill, folders, prefixOf(d - 1)};
    return {ZipFormat::singleWrapped, {QString()}, prefixOf(d)};
}

// Returns the absolute folders of the skills now in the target. The unpacking itself does not need
// a SKILL.md: files are written anyway, and only folders found to hold one are returned.
QStringList unpackZip(const QString &zipFile, const QString &targetFolder)
{
    QFile file(zipFile);
    if (!file.open(QIODevice::ReadOnly))
        throw base::Error(QStringLiteral("读取 ZIP 文件失败: ") + file.errorString());
    // Read whole below: an archive larger than all it may unpack to is refused unread.
    if (file.size() > base::kMaxSkillTotalBytes)
        throw base::Error(QStringLiteral("ZIP 文件过大: %1 字节，上限 %2")
                              .arg(file.size())
                              .arg(base::describeBytes(base::kMaxSkillTotalBytes)));
    const std::vector<ZipEntry> entries = readZipArchive(file.readAll());
    file.close();
    const ZipStructure structure = analyzeZipStructure(entries);
    QStringList quotedRoots;
    for (const QString &root : structure.skillRoots)
        quotedRoots << root;
    log().info(QStringLiteral("ZIP 结构分析: format=") + zipFormatName(structure.format)
               + QStringLiteral(", skillRoots=[") + quotedRoots.join(QStringLiteral(", "))
               + QStringLiteral("], stripPrefix=\"") + structure.stripPrefix + u'"');
    // Checked before anything is written: a refused archive costs nothing.
    for (const ZipEntry &entry : entries) {
        const QString name = slashed(entry.name);
        // Tested on the full name, before any prefix is cut. The ".." test looks for the two dots
        // anywhere, so "a/../b" is refused and so is a harmless name such as "v1..2.txt".
        if (name.contains(QStringLiteral("..")) || name.startsWith(u'/') || hasDrivePart(name))
            throw base::Error(QStringLiteral("ZIP 条目包含非法路径穿越: ") + entry.name);
        if (entry.isLink)
            throw base::Error(QStringLiteral("ZIP 条目是符号链接，不允许解压: ") + entry.name);
    }
    // Written beside the target and swapped in once whole: a write that fails
    // part way leaves the installed skill as it was.
    const QDir target(targetFolder);
    StagedSkillFolder staged(target.absolutePath());
    const QDir stage(staged.path());
    for (const ZipEntry &entry : entries) {
        QString name = slashed(entry.name);
        // With the prefix "pack/", "pack/a/run.py" is written as "a/run.py"; an entry outside the
        // prefix keeps its full name.
        if (!structure.stripPrefix.isEmpty() && name.startsWith(structure.stripPrefix))
            name = name.mid(structure.stripPrefix.size());
        // The entry of the wrapping folder itself, "pack/", has nothing left after the cut.
        if (name.isEmpty())
            continue;
        const QString destination = QDir::toNativeSeparators(stage.filePath(name));
        if (entry.isDirectory) {
            // Empty folders of foreign archives are kept as folders.
            QDir().mkpath(destination);
            continue;
        }
        // Many archives list no entries for their folders, so parents are made here. If that
        // fails, opening the file below reports it.
        QDir().mkpath(QFileInfo(destination).absolutePath());
        QFile out(destination);
        // write may only fill QFile's buffer; the flush brings out errors such as a full disk
        // while the staged folder can still be given up.
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(entry.content) != entry.content.size()
            || !out.flush())
            throw base::Error(QStringLiteral("写入文件失败: ") + QDir::toNativeSeparators(target.filePath(name))
                              + QStringLiteral(": ") + out.errorString());
    }
    staged.commit();
    QStringList skills;
    for (const QString &root : structure.skillRoots) {
        const QString folder = root.isEmpty() ? target.absolutePath() : target.absoluteFilePath(root);
        // Looked up in the target, so this must come after the commit. A root without a SKILL.md
        // file directly in it is left out of the answer.
        if (QFileInfo(QDir(folder).filePath(QStringLiteral("SKILL.md"))).isFile())
            skills << folder;
    }
    log().info(QStringLiteral("ZIP 解压完成: ") + QString::number(skills.size()) + QStringLiteral(" 个 skill, paths=[")
               + skills.join(QStringLiteral(", ")) + u']');
    return skills;
}

} // namespace agent
