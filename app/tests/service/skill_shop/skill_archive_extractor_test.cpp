/*
 * Builds real ZIP files with Python's zipfile or the zip program, passes them to the extractor and
 * compares the folder tree before and after. The fixture keeps the archives apart from the skills
 * folder, so a listing of the latter shows just what an extraction did. Outcomes come in three
 * kinds: a result with name and path, no value when no usable folder name or archive exists, and a
 * thrown base::Error for an archive that is refused or damaged. The helpers that spoil bytes are
 * run on a finished archive, between writing it and extracting it.
 */
#include "app/service/skill_shop/skill_archive_extractor.h"

#include "base/error.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace tavrio;
using base::test::wait;

namespace {

// Every path below `root`, relative, sorted: what a folder holds.
QStringList listing(const QString &root)
{
    QStringList out;
    // Hidden and System make dot-files and broken links show up too, so a leftover working folder
    // cannot go unnoticed. Linked folders are listed but not entered, as FollowSymlinks is not
    // set.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(root).relativeFilePath(it.next());
    // The iterator promises no order, and the lists are compared whole.
    out.sort();
    return out;
}

// Gives empty bytes for an unreadable file as well as for an empty one, so compare against content
// that is not empty.
QByteArray read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class SkillArchiveExtractorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(_dir.isValid());
        // The skills folder sits two levels below "space", which lets a test list "space" and
        // notice anything written beside or above the skills folder.
        _skills = _dir.filePath(QStringLiteral("space/skills/folder"));
        QDir().mkpath(_skills);
        // Archives go outside "space", so making one does not alter the listings taken there.
        QDir().mkpath(_dir.filePath(QStringLiteral("in")));
    }

    // An archive written by Python's zipfile: `entries` maps stored names to
    // their content; a name ending in "->" plus a target is a symbolic link.
    QString pythonZip(const QString &fileName, const QList<std::pair<QString, QByteArray>> &entries)
    {
        const QString path = _dir.filePath(QStringLiteral("in/") + fileName);
        QString script = QStringLiteral("import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1],'w')\n");
        for (const auto &[name, content] : entries) {
            // Names and contents travel as hex, so backslashes, quotes and Chinese text need no
            // escaping inside the Python source.
            const QString n = QString::fromLatin1(name.toUtf8().toHex());
            const QString c = QString::fromLatin1(content.toHex());
            // The link mark is looked for at the start of the content, and what follows it is the
            // target.
            if (content.startsWith("->")) {
                // System 3 is Unix, which puts the file mode in the upper 16 bits of
                // external_attr; 0o120777 is a symbolic link with full permissions. The slice [2:]
                // drops the "->", so the entry's data is the bare target.
                script += QStringLiteral("i=zipfile.ZipInfo(bytes.fromhex('%1').decode())\n"
                                         "i.create_system=3\ni.external_attr=(0o120777<<16)\n"
                                         "z.writestr(i,bytes.fromhex('%2')[2:])\n")
                              .arg(n, c);
            } else {
                // The name is stored as given, including "..", a leading slash or a drive letter.
                // A name ending in a slash makes a folder entry.
                script += QStringLiteral("z.writestr(bytes.fromhex('%1').decode(),bytes.fromhex('%2'))\n").arg(n, c);
            }
        }
        script += QStringLiteral("z.close()\n");
        QProcess p;
        p.start(QStringLiteral("python3"), {QStringLiteral("-c"), script, path});
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(p.waitForFinished(20000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return path;
    }

    QString shopOptionsTarget() const { return _skills; }

    QTemporaryDir _dir;
    QString _skills;
};

TEST_F(SkillArchiveExtractorTest, FolderNamesComeFromTheArchiveFileName)
{
    // Four characters are cut when the suffix is .zip or .ZIP, but not for the mixed .Zip. Both
    // kinds of slash end the folder part. The dotted names show what remains of odd files: "..zip"
    // less ".zip" is ".", "...zip" is "..", and ".zip" is empty.
    const std::pair<const char *, const char *> cases[] = {{"/tmp/my-skill.zip", "my-skill"},
                                                           {"/tmp/my-skill.ZIP", "my-skill"},
                                                           {"/tmp/my-skill.Zip", "my-skill.Zip"},
                                                           {"C:\\Users\\a\\pack.zip", "pack"},
                                                           {"..zip", "."},
                                                           {"...zip", ".."},
                                                           {"/tmp/.zip", ""}};
    for (const auto &[path, name] : cases)
        EXPECT_EQ(skillFolderNameOfArchive(QString::fromUtf8(path)), QString::fromUtf8(name)) << path;
}

TEST_F(SkillArchiveExtractorTest, ANestedTopFolderStaysAndTheZipToolsArchiveUnpacksWhole)
{
    // Made by the zip program: a folder my-skill inside the archive.
    const QString source = _dir.filePath(QStringLiteral("src"));
    QDir().mkpath(source + QStringLiteral("/my-skill/scripts"));
    QFile f(source + QStringLiteral("/my-skill/SKILL.md"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("# 技能\n");
    f.close();
    QFile g(source + QStringLiteral("/my-skill/scripts/run.sh"));
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write("echo hi\n");
    g.close();
    const QString archive = _dir.filePath(QStringLiteral("in/my-skill.zip"));
    QProcess zip;
    // Run from the source folder so that the stored names start with "my-skill/" and not with a
    // longer path.
    zip.setWorkingDirectory(source);
    zip.start(QStringLiteral("zip"), {QStringLiteral("-qr"), archive, QStringLiteral("my-skill")});
    ASSERT_TRUE(zip.waitForFinished(20000));
    ASSERT_EQ(zip.exitCode(), 0);

    // With nullopt in place of a name, the folder is named after the archive file.
    const auto result = wait(extractSkillArchiveAsync(archive, {_skills, std::nullopt}));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->name, QStringLiteral("my-skill"));
    EXPECT_EQ(result->path, QDir(_skills).absoluteFilePath(QStringLiteral("my-skill")));
    // The archive's own top folder is not merged with the one made for it, so my-skill appears
    // inside my-skill.
    EXPECT_EQ(listing(result->path),
              (QStringList{"my-skill", "my-skill/SKILL.md", "my-skill/scripts", "my-skill/scripts/run.sh"}));
    EXPECT_EQ(read(result->path + QStringLiteral("/my-skill/SKILL.md")), QByteArray("# 技能\n"));
}

TEST_F(SkillArchiveExtractorTest, AnExistingFolderIsReplacedAndAnArchiveWithoutSkillFileIsTaken)
{
    const QString old = _skills + QStringLiteral("/tool");
    QDir().mkpath(old + QStringLiteral("/stale"));
    QFile f(old + QStringLiteral("/stale/old.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // Covers the upper-case suffix, a folder entry and an empty file in one archive, none of which
    // is a SKILL.md.
    const QString archive = pythonZip(QStringLiteral("tool.ZIP"),
                                      {{"readme.txt", "新"}, {"empty/", ""}, {"z.bin", ""}});
    const auto result = wait(extractSkillArchiveAsync(archive, {_skills, std::nullopt}));
    ASSERT_TRUE(result);
    // The stale folder is gone: an install replaces the old folder and does not unpack over it.
    EXPECT_EQ(listing(old), (QStringList{"empty", "readme.txt", "z.bin"}));
    EXPECT_EQ(read(old + QStringLiteral("/readme.txt")), QByteArray("新"));
}

TEST_F(SkillArchiveExtractorTest, UnsafeEntriesAreRefusedBeforeAnythingIsWrittenOrRemoved)
{
    // What lies beside the skills folder, and an existing skill of the archive's name.
    const QString parent = _dir.filePath(QStringLiteral("space"));
    // The archive will be evil.zip, so this is the folder an accepted install would replace.
    const QString keep = _skills + QStringLiteral("/evil/keep.txt");
    QDir().mkpath(_skills + QStringLiteral("/evil"));
    QFile k(keep);
    ASSERT_TRUE(k.open(QIODevice::WriteOnly));
    k.write("keep");
    k.close();
    const QStringList before = listing(parent);
    // A good entry comes first in each archive, so an extractor that checked entries while writing
    // them would leave ok.txt behind. The backslash and drive forms must be refused on every
    // platform, though elsewhere than on Windows they are ordinary characters in a file name.
    const QList<std::pair<QString, QByteArray>> bad[] = {
        {{"ok.txt", "1"}, {"../escape.txt", "x"}},    {{"ok.txt", "1"}, {"a/../../escape.txt", "x"}},
        {{"ok.txt", "1"}, {"..\\escape.txt", "x"}},   {{"ok.txt", "1"}, {"/etc/escape.txt", "x"}},
        {{"ok.txt", "1"}, {"C:\\escape.txt", "x"}},   {{"ok.txt", "1"}, {"c:escape.txt", "x"}},
        {{"ok.txt", "1"}, {"link", "->/etc/passwd"}},
    };
    for (const auto &entries : bad) {
        const QString archive = pythonZip(QStringLiteral("evil.zip"), entries);
        try {
            wait(extractSkillArchiveAsync(archive, {_skills, std::nullopt}));
            ADD_FAILURE() << "accepted " << entries.last().first.toStdString();
        } catch (const base::Error &e) {
            // The bad entry is the last one, and the message has to name it.
            EXPECT_TRUE(e.message().contains(entries.last().first)) << e.message().toStdString();
        }
        // Compared within the loop, so a change is pinned to the archive that caused it.
        EXPECT_EQ(listing(parent), before) << entries.last().first.toStdString();
    }
    // The listing shows names alone; this checks that the file's content survived too.
    EXPECT_EQ(read(keep), QByteArray("keep"));
}

// A zip bomb and an archive of more entries than a skill holds, both written
// deflated by Python's zipfile, are refused before the skills folder changes.
TEST_F(SkillArchiveExtractorTest, AnArchiveThatInflatesOrHoldsTooManyEntriesIsRefusedUntouched)
{
    const QString parent = _dir.filePath(QStringLiteral("space"));
    const QStringList before = listing(parent);
    struct Case
    {
        const char *name;
        const char *entries; // Python: writes into the ZipFile z
        // The start of the expected message; what follows it is left open.
        QString refusal;
    };
    // The first holds 8 MiB of zero bytes, which deflate shrinks about a thousandfold. The second
    // adds 10001 entries to the SKILL.md written first, making 10002 against the limit of 10000.
    const Case cases[] = {
        {"bomb", "z.writestr('bomb.txt', bytes(8 << 20))", QStringLiteral("ZIP 条目压缩比异常: bomb.txt")},
        {"many", "[z.writestr('f/%d' % i, '') for i in range(10001)]",
         QStringLiteral("ZIP 条目数量 10002 超出上限 10000")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString archive = _dir.filePath(QStringLiteral("in/") + QLatin1String(c.name) + QStringLiteral(".zip"));
        QProcess p;
        p.start(QStringLiteral("python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1],'w',zipfile.ZIP_DEFLATED)\n"
                                "z.writestr('SKILL.md','# s')\n%1\nz.close()\n")
                     .arg(QLatin1String(c.entries)),
                 archive});
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        // Stays empty if nothing is thrown, and an empty text does not start with the refusal, so
        // a wrongly accepted archive fails the check below.
        QString error;
        try {
            wait(extractSkillArchiveAsync(archive, {_skills, std::nullopt}));
        } catch (const base::Error &e) {
            error = e.message();
        }
        EXPECT_TRUE(error.startsWith(c.refusal)) << error.toStdString();
        EXPECT_EQ(listing(parent), before);
    }
}

TEST_F(SkillArchiveExtractorTest, NamesThatAreNoSingleFolderGiveNothing)
{
    const QString parent = _dir.filePath(QStringLiteral("space"));
    const QStringList before = listing(parent);
    // These leave ".", ".." and an empty name. As a folder, the first would be the skills folder
    // itself and the second its parent, and replacing either would remove far more than one skill.
    for (const QString &file : {QStringLiteral("..zip"), QStringLiteral("...zip"), QStringLiteral(".zip")}) {
        const QString archive = pythonZip(file, {{"a.txt", "a"}});
        EXPECT_FALSE(wait(extractSkillArchiveAsync(archive, {_skills, std::nullopt}))) << file.toStdString();
    }
    // The shop names the folder after the skill, checked the same way.
    const QString archive = pythonZip(QStringLiteral("skill_1.zip"), {{"a.txt", "a"}});
    // An explicit name takes the place of the archive's and must be a single folder name as well.
    // An empty one is refused, with no fall back to "skill_1".
    for (const QString &name :
         {QStringLiteral(".."), QStringLiteral("."), QStringLiteral("a\\b"), QStringLiteral("a/b"), QString()})
        EXPECT_FALSE(wait(extractSkillArchiveAsync(archive, {_skills, name}))) << name.toStdString();
    EXPECT_EQ(listing(parent), before);
    // A missing archive gives no value, whereas a damaged one throws.
    EXPECT_FALSE(wait(extractSkillArchiveAsync(_dir.filePath(QStringLiteral("none.zip")), {_skills, std::nullopt})));
    // No skills folder yet: nothing is written anywhere.
    EXPECT_THROW(wait(extractSkillArchiveAsync(archive, {QString(), QStringLiteral("x")})), base::Error);
}

TEST_F(SkillArchiveExtractorTest, ADamagedArchiveFailsWithItsReason)
{
    const QString archive = _dir.filePath(QStringLiteral("in/broken.zip"));
    QFile f(archive);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Starts with the signature of a local file header but has no central directory, so the
    // archive cannot be opened at all.
    f.write("PK\x03\x04 not really a zip");
    f.close();
    try {
        wait(extractSkillArchiveAsync(archive, {_skills, std::nullopt}));
        ADD_FAILURE() << "accepted a damaged archive";
    } catch (const base::Error &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("ZIP 文件无法解析: "))) << e.message().toStdString();
    }
}

// Ways to spoil an archive holding scripts/big.txt of 4096 'x'.
void flipABodyByte(QByteArray &bytes)
{
    // Finds the entry's body by its run of 'x', so the entry must be stored uncompressed. The
    // length stays the same and the headers are untouched; only the checksum no longer fits.
    bytes[bytes.indexOf(QByteArray(64, 'x')) + 100] = 'y';
}

void spoilTheDeflateStream(QByteArray &bytes)
{
    // The entry's data follows its name in the local header.
    const qsizetype at = bytes.indexOf("scripts/big.txt") + 15;
    // The low three bits of 0xff announce a final block of the reserved type 3, which a decoder
    // must reject at once.
    for (qsizetype i = at; i < at + 8; ++i)
        bytes[i] = char(0xff);
}

void cutInHalf(QByteArray &bytes)
{
    // The central directory lies at the end of a ZIP file, so the cut removes it and opening fails
    // before any entry is read.
    bytes.truncate(bytes.size() / 2);
}

// An install that fails part way leaves the installed skill of that name as it
// was, and no half-unpacked folder beside it; the reason is Chinese whatever
// libzip says. Each archive holds a skill of the installed one's name whose
// bytes were spoiled after Python's zipfile wrote them.
TEST_F(SkillArchiveExtractorTest, AFailedInstallLeavesTheInstalledSkillAsItWas)
{
    const QString installed = _skills + QStringLiteral("/sameskill");
    QDir().mkpath(installed + QStringLiteral("/scripts"));
    for (const auto &[file, content] :
         {std::pair{"SKILL.md", QByteArray("# 已安装\n")}, std::pair{"scripts/run.sh", QByteArray("echo old\n")}}) {
        QFile f(installed + u'/' + QLatin1String(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // Lists the whole skills folder and not just this skill, so a half-unpacked folder left beside
    // it would show.
    const QStringList before = listing(_skills);
    const QByteArray skillFile = read(installed + QStringLiteral("/SKILL.md"));
    struct Case
    {
        const char *name;
        const char *compression; // Python's zipfile constant
        void (*spoil)(QByteArray &);
        QString reason;
    };
    // Each way of spoiling needs its compression: the flipped byte is found only in stored data,
    // and the invalid block only matters to a deflated entry. The first two fail at an entry, the
    // third while opening.
    const Case cases[] = {
        {"a stored entry whose CRC is wrong", "ZIP_STORED", flipABodyByte,
         QStringLiteral("ZIP 条目无法读取: scripts/big.txt: 数据校验失败（条目已损坏）")},
        {"a deflated entry whose data is spoiled", "ZIP_DEFLATED", spoilTheDeflateStream,
         QStringLiteral("ZIP 条目无法读取: scripts/big.txt: 压缩数据已损坏")},
        {"a truncated archive", "ZIP_STORED", cutInHalf, QStringLiteral("ZIP 文件无法解析: 不是ZIP文件")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The file name is the same in each case because it decides which installed skill would be
        // replaced.
        const QString archive = _dir.filePath(QStringLiteral("in/sameskill.zip"));
        QProcess p;
        // The spoiled entry stands between two sound ones, so SKILL.md can be unpacked before the
        // failure comes.
        p.start(QStringLiteral("python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1],'w',zipfile.%1)\n"
                                "z.writestr('SKILL.md','# 新\\n')\nz.writestr('scripts/big.txt',b'x'*4096)\n"
                                "z.writestr('z.txt','last')\nz.close()\n")
                     .arg(QLatin1String(c.compression)),
                 archive});
        ASSERT_TRUE(p.waitForFinished(20000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        QByteArray bytes = read(archive);
        c.spoil(bytes);
        QFile out(archive);
        // Truncate matters for the cut archive, whose new content is shorter than the file on
        // disk.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        out.close();

        QString error;
        try {
            wait(extractSkillArchiveAsync(archive, {_skills, std::nullopt}));
        } catch (const base::Error &e) {
            error = e.message();
        }
        EXPECT_EQ(error, c.reason);
        // Matches a word of three or more letters, a space and a lower-case word, as in an English
        // sentence. "ZIP" before Chinese text and a path such as scripts/big.txt do not match.
        static const QRegularExpression english(QStringLiteral("[A-Za-z]{3,} [a-z]{2,}"));
        EXPECT_FALSE(english.match(error).hasMatch()) << error.toStdString();
        EXPECT_EQ(listing(_skills), before);
        EXPECT_EQ(read(installed + QStringLiteral("/SKILL.md")), skillFile);
    }
    // A whole archive of the name still replaces it.
    const QString archive = pythonZip(QStringLiteral("sameskill.zip"), {{"SKILL.md", "# 新"}});
    ASSERT_TRUE(wait(extractSkillArchiveAsync(archive, {_skills, std::nullopt})));
    // The old scripts folder is gone as well, so the failed attempts did not block a full
    // replacement.
    EXPECT_EQ(listing(_skills), (QStringList{"sameskill", "sameskill/SKILL.md"}));
    EXPECT_EQ(read(installed + QStringLiteral("/SKILL.md")), QByteArray("# 新"));
}

} // namespace

namespace {

// A skill folder that is a link to a folder elsewhere is replaced as a link:
// what it pointed at stays whole, outside the skills folder.
TEST_F(SkillArchiveExtractorTest, AnInstalledSkillThatIsALinkIsReplacedWithoutEmptyingItsTarget)
{
    const QString outside = _dir.filePath(QStringLiteral("outside"));
    QDir().mkpath(outside);
    QFile kept(outside + QStringLiteral("/keep.txt"));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write("keep");
    kept.close();
    // The link stands under the very name that linked.zip will install.
    ASSERT_TRUE(QFile::link(outside, _skills + QStringLiteral("/linked")));
    const QString archive = pythonZip(QStringLiteral("linked.zip"), {{"SKILL.md", "# 新"}});
    const auto result = wait(extractSkillArchiveAsync(archive, {_skills, std::nullopt}));
    ASSERT_TRUE(result);
    // The result must be a real folder; unpacking through the link would have put SKILL.md into
    // the outside folder.
    EXPECT_FALSE(QFileInfo(result->path).isSymLink());
    EXPECT_EQ(listing(_skills), (QStringList{"linked", "linked/SKILL.md"}));
    // Nothing was removed from the link's target and nothing was added to it.
    EXPECT_EQ(listing(outside), QStringList{"keep.txt"});
    EXPECT_EQ(read(outside + QStringLiteral("/keep.txt")), QByteArray("keep"));
}

} // namespace
