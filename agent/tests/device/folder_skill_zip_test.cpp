/*
 * Tests packing a skill folder into a ZIP and unpacking it again, with real archives in a
 * temporary home. writeArchive builds archives through libzip directly, so it can hold names and
 * links that packDirectoryToZip would not produce. The tests follow an archive from the analysis
 * of its shape, which picks the prefix to strip and the skill folders, to the files on disk. They
 * also hold unpackZip to all or nothing: the target is replaced as a whole or stays as it was.
 */
#include "agent/src/device/impl/folder_skill_zip.h"

#include "base/error.h"
#include "base/testing/temp_home.h"

#include <gtest/gtest.h>

#include <zip.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <list>

namespace agent {
namespace {

// One archive entry. When link is set, content holds the path the link points to.
struct FixtureEntry
{
    const char *name;
    QByteArray content;
    bool link = false;
};

// Writes an archive exactly as given, hostile names included.
void writeArchive(const QString &path, const std::vector<FixtureEntry> &entries)
{
    int code = 0;
    // Truncating lets a test write a second archive to the same path without keeping entries of
    // the first.
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(archive, nullptr);
    // libzip does not copy these buffers and reads them in zip_close, so the bytes must live until
    // then. A list also leaves its elements in place while it grows.
    std::list<QByteArray> keep;
    for (const FixtureEntry &entry : entries) {
        keep.push_back(entry.content);
        zip_source_t *source = zip_source_buffer(archive, keep.back().constData(), zip_uint64_t(keep.back().size()), 0);
        const zip_int64_t index = zip_file_add(archive, entry.name, source, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0) << entry.name;
        // Marks the entry as a symbolic link: the upper 16 bits hold the Unix mode, where octal
        // 0120000 is the link type and 0777 the permissions.
        if (entry.link)
            zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, (0120777u << 16));
    }
    // The archive is written to disk here, so write errors show up at this call and not when
    // entries are added.
    ASSERT_EQ(zip_close(archive), 0);
}

// Gives an empty array both for an empty file and for one that cannot be opened.
QByteArray readZipBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Lists files with paths relative to the folder, hidden ones included, but not empty folders.
// Sorting is needed because the iterator promises no order.
QStringList filesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// Builds entries from names alone, with a trailing slash marking a folder. The content stays
// empty, as the shape is read from the names.
std::vector<ZipEntry> entriesNamed(const QStringList &names)
{
    std::vector<ZipEntry> entries;
    for (const QString &name : names)
        entries.push_back({name, name.endsWith(u'/'), false, {}});
    return entries;
}

TEST(FolderSkillZipTest, TheArchiveShapeDecidesWhereSkillFoldersLand)
{
    struct Case
    {
        // Backslashes count as separators, so "b\SKILL.md" lies in folder b.
        QStringList names;
        ZipFormat format;
        // Relative to the target once the prefix is removed. An empty string means the target
        // itself is the skill, while an empty list means there is none.
        QStringList roots;
        // Cut from the front of entry names: without "pack/", "pack/a/SKILL.md" becomes
        // "a/SKILL.md" and its root is "a".
        QString prefix;
    } cases[] = {
        {{}, ZipFormat::flat, {}, {}},
        {{"readme.md", "tools/run.md"}, ZipFormat::flat, {}, {}},
        {{"SKILL.md", "tools/run.md"}, ZipFormat::flat, {""}, {}},
        {{"web/", "web/SKILL.md", "web/ref/a.md"}, ZipFormat::singleWrapped, {""}, "web/"},
        {{"pack/a/SKILL.md", "pack/b/SKILL.md", "pack/a/x.md"}, ZipFormat::multiSkill, {"a", "b"}, "pack/"},
        {{"a/SKILL.md", "b\\SKILL.md"}, ZipFormat::multiSkill, {"a", "b"}, ""},
        // The shallowest SKILL.md decides; the deeper one is content.
        {{"outer/inner/SKILL.md", "outer/inner/deep/x/SKILL.md"}, ZipFormat::singleWrapped, {""}, "outer/inner/"},
    };
    for (const Case &c : cases) {
        const ZipStructure got = analyzeZipStructure(entriesNamed(c.names));
        EXPECT_EQ(got.format, c.format) << c.names.join(u',').toStdString();
        EXPECT_EQ(got.skillRoots, c.roots) << c.names.join(u',').toStdString();
        EXPECT_EQ(got.stripPrefix, c.prefix) << c.names.join(u',').toStdString();
    }
}

TEST(FolderSkillZipTest, APackedFolderUnpacksIntoAFreshTargetWithItsSkills)
{
    base::test::TempHome home;
    const QString source = home.file(QStringLiteral("src/demo"));
    QDir().mkpath(source + QStringLiteral("/ref/deep"));
    {
        // The inner block closes both files at its end, so their bytes are on disk before packing
        // starts.
        QFile f(source + QStringLiteral("/SKILL.md"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("# 演示\n");
        QFile g(source + QStringLiteral("/ref/deep/a.bin"));
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        // Longer than 65536 bytes, so a copy that stopped after one block of that size would show
        // in the size check below.
        g.write(QByteArray(70000, 'x'));
    }
    {
        QFile outside(home.file(QStringLiteral("outside.txt")));
        ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
        outside.write("secret");
    }
    QFile::link(home.file(QStringLiteral("outside.txt")), source + QStringLiteral("/link.txt"));
    const QString zip = home.file(QStringLiteral("demo.zip"));
    packDirectoryToZip(source, zip);
    QStringList names;
    for (const ZipEntry &entry : readZipArchive(readZipBytes(zip)))
        names << entry.name;
    names.sort();
    // Folders get no entries, and a link is not followed out of the folder.
    EXPECT_EQ(names, (QStringList{"SKILL.md", "ref/deep/a.bin"}));

    const QString target = home.file(QStringLiteral("skills/demo"));
    QDir().mkpath(target);
    // Left from an earlier install. It is absent from the file list after unpacking, since the new
    // content replaces the folder instead of being merged into it.
    QFile stale(target + QStringLiteral("/stale.md"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    // For a single skill the returned path is the target folder itself.
    EXPECT_EQ(unpackZip(zip, target), QStringList{QDir(target).absolutePath()});
    EXPECT_EQ(filesUnder(target), (QStringList{"SKILL.md", "ref/deep/a.bin"}));
    EXPECT_EQ(readZipBytes(target + QStringLiteral("/ref/deep/a.bin")).size(), 70000);

    // Two skills in one wrapping folder land side by side; an archive without
    // any SKILL.md unpacks whole and names no skill.
    const QString multi = home.file(QStringLiteral("multi.zip"));
    writeArchive(multi, {{"pack/a/SKILL.md", "a"}, {"pack/b/SKILL.md", "b"}, {"pack/b/x/y.md", "y"}});
    const QString multiTarget = home.file(QStringLiteral("skills/multi"));
    EXPECT_EQ(unpackZip(multi, multiTarget), (QStringList{QDir(multiTarget).absoluteFilePath("a"),
                                                           QDir(multiTarget).absoluteFilePath("b")}));
    EXPECT_EQ(filesUnder(multiTarget), (QStringList{"a/SKILL.md", "b/SKILL.md", "b/x/y.md"}));
    const QString plain = home.file(QStringLiteral("plain.zip"));
    writeArchive(plain, {{"notes/a.md", "a"}, {"b.md", ""}});
    // The entry b.md has no bytes but must still become a file.
    EXPECT_TRUE(unpackZip(plain, home.file(QStringLiteral("skills/plain"))).isEmpty());
    EXPECT_EQ(filesUnder(home.file(QStringLiteral("skills/plain"))), (QStringList{"b.md", "notes/a.md"}));
}

TEST(FolderSkillZipTest, AnArchiveReachingOutsideItsTargetIsRefusedWholeAndTouchesNothing)
{
    struct Case
    {
        const char *hostile;
        bool link;
        // The message quotes the entry name as stored, with its backslashes unchanged.
        const char *message;
    } cases[] = {
        {"../escape.md", false, "ZIP 条目包含非法路径穿越: ../escape.md"},
        {"skill/../../escape.md", false, "ZIP 条目包含非法路径穿越: skill/../../escape.md"},
        {"skill\\..\\..\\escape.md", false, "ZIP 条目包含非法路径穿越: skill\\..\\..\\escape.md"},
        {"/tmp/escape.md", false, "ZIP 条目包含非法路径穿越: /tmp/escape.md"},
        {"C:/escape.md", false, "ZIP 条目包含非法路径穿越: C:/escape.md"},
        {"d:escape.md", false, "ZIP 条目包含非法路径穿越: d:escape.md"},
        {"skill/passwd", true, "ZIP 条目是符号链接，不允许解压: skill/passwd"},
    };
    for (const Case &c : cases) {
        // A new home for each case keeps files written by one from affecting the next.
        base::test::TempHome home;
        const QString zip = home.file(QStringLiteral("evil.zip"));
        // The hostile entry comes last: nothing before it may be written either.
        writeArchive(zip, {{"skill/SKILL.md", "ok"}, {c.hostile, c.link ? QByteArray("/etc/passwd") : "x", c.link}});
        const QString target = home.file(QStringLiteral("skills/web"));
        QDir().mkpath(target);
        QFile kept(target + QStringLiteral("/SKILL.md"));
        ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
        // Differs from the "ok" in the archive, so an overwritten file is noticed even though its
        // name is the same.
        kept.write("mine");
        kept.close();
        // Stays empty if unpackZip does not throw, which then fails the comparison with the
        // expected text.
        QString message;
        try {
            unpackZip(zip, target);
        } catch (const std::exception &e) {
            message = base::errorMessage(e);
        }
        EXPECT_EQ(message, QString::fromUtf8(c.message)) << c.hostile;
        EXPECT_EQ(filesUnder(target), QStringList{"SKILL.md"}) << c.hostile;
        EXPECT_EQ(readZipBytes(target + QStringLiteral("/SKILL.md")), QByteArray("mine")) << c.hostile;
        // Seen from skills/web, one step up leads to skills/escape.md and two steps up to
        // escape.md in the home, so both places are checked.
        EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("skills/escape.md"))));
        EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("escape.md"))));
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/escape.md")));
    }
}

TEST(FolderSkillZipTest, AnArchiveWhoseWriteFailsPartWayLeavesTheInstalledSkillAsItWas)
{
    base::test::TempHome home;
    const QString zip = home.file(QStringLiteral("broken.zip"));
    // "ref" is written as a file, so its folder entry below cannot be written.
    writeArchive(zip, {{"SKILL.md", "new"}, {"ref", "file"}, {"ref/a.md", "a"}});
    const QString target = home.file(QStringLiteral("skills/web"));
    // The installed skill has a subfolder that the archive lacks, so the check afterwards covers
    // more than the one file both have.
    QDir().mkpath(target + QStringLiteral("/docs"));
    QFile kept(target + QStringLiteral("/SKILL.md"));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write("mine");
    kept.close();
    QFile doc(target + QStringLiteral("/docs/b.md"));
    ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
    doc.close();
    QString message;
    try {
        unpackZip(zip, target);
    } catch (const std::exception &e) {
        message = base::errorMessage(e);
    }
    // Only the start is compared: the error has to name a path that begins with the target, and
    // the rest of the text is left open.
    EXPECT_TRUE(message.startsWith(QStringLiteral("写入文件失败: ") + QDir::toNativeSeparators(target)))
        << message.toStdString();
    EXPECT_EQ(filesUnder(target), (QStringList{"SKILL.md", "docs/b.md"}));
    EXPECT_EQ(readZipBytes(target + QStringLiteral("/SKILL.md")), QByteArray("mine"));
    // Nothing half-written stays beside it.
    const QDir skills(home.file(QStringLiteral("skills")));
    // Hidden entries are listed too, so a leftover working or backup folder would be found under
    // any name.
    EXPECT_EQ(skills.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"web"});

    // A whole one then replaces it.
    writeArchive(zip, {{"SKILL.md", "new"}, {"ref/a.md", "a"}});
    // The same target now takes the new content completely: docs/b.md is gone and SKILL.md reads
    // "new".
    EXPECT_EQ(unpackZip(zip, target), QStringList{QDir(target).absolutePath()});
    EXPECT_EQ(filesUnder(target), (QStringList{"SKILL.md", "ref/a.md"}));
    EXPECT_EQ(readZipBytes(target + QStringLiteral("/SKILL.md")), QByteArray("new"));
    EXPECT_EQ(skills.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"web"});
}

TEST(FolderSkillZipTest, OnlyPlainFolderNamesAreSkillFolders)
{
    // Refused are the empty name, the two dot names, both kinds of separator, and a colon, which
    // on Windows would make "C:x" a path on a drive.
    for (const char *bad : {"", ".", "..", "a/b", "a\\b", "C:x"})
        EXPECT_FALSE(isSingleFolderName(QString::fromUtf8(bad))) << bad;
    // Dots matter only when they are the whole name, so "a..b" and a leading dot pass, as do
    // non-ASCII names.
    for (const char *good : {"web", "网页助手", "a..b", ".hidden"})
        EXPECT_TRUE(isSingleFolderName(QString::fromUtf8(good))) << good;
}

} // namespace
} // namespace agent
