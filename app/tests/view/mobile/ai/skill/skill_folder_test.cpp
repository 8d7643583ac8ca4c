/*
 * Checks how skill zips become skill folders, and the small rules that recognise a skill folder
 * and read its configuration. The archive fixture builds its input in a temporary directory by
 * running the zip tool or Python, then waits for the asynchronous unpack hook and collects both
 * its result and the errors it reported. The tests compare that outcome with what is left on disk,
 * so a refusal also has to leave existing folders untouched. Size caps other than the defaults are
 * tried by calling the extractor directly, where a refusal arrives as an exception. The
 * configuration and naming rules need no archive and run from plain tables.
 */
#include "app/service/ai/skill_folder.h"
#include "app/service/skill_shop/skill_archive_extractor.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace tavrio::test {
namespace {

using base::test::wait;

// Folders and hidden entries are listed as well as files, so any stray leftover makes a comparison
// fail. QDirIterator promises no order, hence the sort before the list is compared.
QStringList listing(const QString &root)
{
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(root).relativeFilePath(it.next());
    out.sort();
    return out;
}

void writeFile(const QString &path, const QByteArray &bytes = "x")
{
    // QFile::open does not create missing parent folders, so they are made first.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // ASSERT_TRUE returns only from this helper, which is why it must return void; the calling
    // test carries on after a failure here.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class SkillArchiveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, so no test sees an empty skills path.
        if (QStandardPaths::findExecutable(QStringLiteral("zip")).isEmpty())
            GTEST_SKIP() << "the zip tool is not installed";
        skills = dir.filePath(QStringLiteral("device/skills/folder"));
        QDir().mkpath(skills);
    }

    // The folder `tree` (relative path -> content) zipped by the zip tool, as `archive`.
    QString zipTree(const QString &archive, const QList<std::pair<QString, QByteArray>> &tree)
    {
        // Each archive name has its own source folder, so files written for one archive do not end
        // up in another one.
        const QString root = dir.filePath(QStringLiteral("src-") + archive);
        for (const auto &[path, content] : tree)
            writeFile(root + u'/' + path, content);
        const QString out = dir.filePath(archive);
        QProcess zip;
        // Zipping "." from inside the root stores names relative to it: SKILL.md lands at the top
        // of the archive rather than below a src- folder.
        zip.setWorkingDirectory(root);
        zip.start(QStringLiteral("zip"), {QStringLiteral("-qr"), out, QStringLiteral(".")});
        // waitForFinished is false on a timeout and also when the tool could not start, so the
        // exit code counts only after a real finish.
        EXPECT_TRUE(zip.waitForFinished(20000) && zip.exitCode() == 0) << zip.readAllStandardError().toStdString();
        return out;
    }

    // Entries stored under exactly these names, which the zip tool would tidy.
    QString rawZip(const QString &archive, const QStringList &names)
    {
        const QString out = dir.filePath(archive);
        QProcess python;
        // With -c, Python puts "-c" in argv[0], so argv[1] is the archive and argv[2:] are the
        // entry names. Names SKILL.md and C:/absolute.txt give two entries, each holding "x".
        QStringList args{QStringLiteral("-c"),
                         QStringLiteral("import sys,zipfile\nwith zipfile.ZipFile(sys.argv[1],'w') as z:\n"
                                        " for n in sys.argv[2:]: z.writestr(n,'x')"),
                         out};
        args << names;
        python.start(QStringLiteral("python3"), args);
        EXPECT_TRUE(python.waitForFinished(20000) && python.exitCode() == 0);
        return out;
    }

    // The two fields together tell three endings apart: a result without errors is success, no
    // result with an error is a refusal, and no result without errors means there was nothing to
    // unpack.
    struct Outcome
    {
        std::optional<SkillArchiveResult> result;
        QStringList errors;
    };
    Outcome unpack(const QString &archive)
    {
        Outcome out;
        // The callback writes into the local `out` by reference, so the task has to be waited for
        // before this function returns.
        out.result = wait(unpackSkillArchive(archive, skills, [&out](const QString &e) { out.errors << e; }));
        return out;
    }

    // Holds the sources, the archives and the skill folders; QTemporaryDir removes them all when
    // the fixture is destroyed.
    QTemporaryDir dir;
    QString skills;
};

TEST_F(SkillArchiveTest, ArchivesBecomeSkillFoldersNamedByTheirFileAndReplaceAnEarlierFolder)
{
    const QList<std::pair<QString, QByteArray>> tree{{QStringLiteral("SKILL.md"), "# 写作"},
                                                     {QStringLiteral("refs/说明.txt"), "内容"}};
    struct Case
    {
        const char *archive;
        const char *folder;
    };
    // Only a lower- or upper-case suffix is taken off; "Zip" stays in the name.
    for (const Case c : {Case{"demo.zip", "demo"}, Case{"demo.Zip", "demo.Zip"}, Case{"写作.ZIP", "写作"}}) {
        SCOPED_TRACE(c.archive);
        const QString folder = QDir(skills).filePath(QString::fromUtf8(c.folder));
        // A file that is not in the archive is planted first. Merging into the earlier folder
        // would leave old.txt behind and fail the listing below.
        writeFile(folder + QStringLiteral("/old.txt"));
        const Outcome out = unpack(zipTree(QString::fromUtf8(c.archive), tree));
        // Has to be an ASSERT, because the result is dereferenced right after it.
        ASSERT_TRUE(out.result) << out.errors.join(u'|').toStdString();
        EXPECT_TRUE(out.errors.isEmpty());
        EXPECT_EQ(out.result->name, QString::fromUtf8(c.folder));
        EXPECT_EQ(out.result->path, folder);
        // Paths are joined with "/", and the earlier folder's files are gone.
        EXPECT_FALSE(out.result->path.contains(u'\\'));
        // The expected list is in sorted order: upper-case "S" comes before "r", and the folder
        // "refs" before the file inside it.
        EXPECT_EQ(listing(folder),
                  (QStringList{QStringLiteral("SKILL.md"), QStringLiteral("refs"), QStringLiteral("refs/说明.txt")}));
        QFile md(folder + QStringLiteral("/SKILL.md"));
        ASSERT_TRUE(md.open(QIODevice::ReadOnly));
        EXPECT_EQ(md.readAll(), QByteArray("# 写作"));
    }
}

// Goes from escaping entry names to the cap for one entry, the cap for the whole archive, the
// inputs that are ignored silently, and finally a missing destination.
TEST_F(SkillArchiveTest, EntriesLeavingTheFolderAndOversizeArchivesAreRefusedWithNothingWritten)
{
    // evil.zip would unpack into the folder "evil", so this file sits exactly where a successful
    // run would replace things. Its survival shows that the names are checked before the old
    // folder is deleted.
    const QString kept = QDir(skills).filePath(QStringLiteral("evil/keep.txt"));
    // The zip tool stores "../" as given; absolute and drive names it would
    // tidy, so Python writes those.
    const QString parentRoot = dir.filePath(QStringLiteral("parent/in"));
    writeFile(parentRoot + QStringLiteral("/SKILL.md"));
    writeFile(dir.filePath(QStringLiteral("parent/outside.txt")));
    QProcess tool;
    tool.setWorkingDirectory(parentRoot);
    // The tool runs inside parent/in, so "../outside.txt" names a real file one level up and is
    // stored with its dots.
    tool.start(QStringLiteral("zip"), {QStringLiteral("-q"), dir.filePath(QStringLiteral("parent.zip")),
                                       QStringLiteral("SKILL.md"), QStringLiteral("../outside.txt")});
    ASSERT_TRUE(tool.waitForFinished(20000) && tool.exitCode() == 0);
    // The second member names an archive when the zip tool's parent.zip is to be used; otherwise
    // Python writes the entry. In "a/../../outside.txt" one step down is followed by two up, which
    // ends one level above the folder even though the name does not start with dots.
    const std::pair<QString, QString> hostile[] = {
        {QStringLiteral("../outside.txt"), QStringLiteral("evil.zip")},
        {QStringLiteral("a/../../outside.txt"), QString()},
        {QStringLiteral("/tmp/absolute.txt"), QString()},
        {QStringLiteral("C:/absolute.txt"), QString()},
    };
    for (const auto &[bad, byTool] : hostile) {
        SCOPED_TRACE(bad.toStdString());
        writeFile(kept);
        const QString archive = dir.filePath(QStringLiteral("evil.zip"));
        // QFile::copy does not overwrite an existing file, so the archive of the previous round
        // must go first.
        QFile::remove(archive);
        if (byTool.isEmpty())
            rawZip(QStringLiteral("evil.zip"), {QStringLiteral("SKILL.md"), bad});
        else
            QFile::copy(dir.filePath(QStringLiteral("parent.zip")), archive);
        const Outcome out = unpack(archive);
        EXPECT_FALSE(out.result);
        ASSERT_EQ(out.errors.size(), 1);
        EXPECT_TRUE(out.errors[0].startsWith(QStringLiteral("ZIP 条目包含非法路径: "))) << out.errors[0].toStdString();
        // Refused before anything is deleted or written.
        EXPECT_EQ(listing(QDir(skills).filePath(QStringLiteral("evil"))), QStringList{QStringLiteral("keep.txt")});
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("device/skills/outside.txt"))));
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/absolute.txt")));
    }

    // One entry over the per-entry cap: 65 MB of zeros packs into little.
    const QString big = dir.filePath(QStringLiteral("src-big/huge.bin"));
    QDir().mkpath(QFileInfo(big).path());
    {
        // The inner block closes the file at its end, so all buffered bytes are on disk before the
        // zip tool reads it.
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray chunk(1 << 20, '\0');
        for (int i = 0; i < 65; ++i)
            f.write(chunk);
    }
    QProcess zip;
    zip.setWorkingDirectory(QFileInfo(big).path());
    zip.start(QStringLiteral("zip"),
              {QStringLiteral("-q"), dir.filePath(QStringLiteral("big.zip")), QStringLiteral("huge.bin")});
    ASSERT_TRUE(zip.waitForFinished(60000) && zip.exitCode() == 0);
    QFile::remove(big);
    // The archive itself stays under 1 MiB while its entry unpacks to 65 MiB, so the refusal must
    // come from the unpacked size and not from the size of the zip file.
    ASSERT_LT(QFileInfo(dir.filePath(QStringLiteral("big.zip"))).size(), 1 << 20);
    const Outcome huge = unpack(dir.filePath(QStringLiteral("big.zip")));
    EXPECT_FALSE(huge.result);
    ASSERT_EQ(huge.errors.size(), 1);
    EXPECT_TRUE(huge.errors[0].startsWith(QStringLiteral("ZIP 条目过大: huge.bin"))) << huge.errors[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir(skills).filePath(QStringLiteral("big"))));

    // Many small entries over the total cap are refused the same way.
    const QString many = zipTree(QStringLiteral("many.zip"), {{QStringLiteral("a.txt"), QByteArray(3000, 'a')},
                                                              {QStringLiteral("b.txt"), QByteArray(3000, 'b')}});
    // Each entry of 3000 bytes passes the 4000 limit, but both together make 6000, over the total
    // of 5000. Only the sum can cause this refusal.
    SkillArchiveOptions small{skills, std::nullopt};
    small.maxEntryBytes = 4000;
    small.maxTotalBytes = 5000;
    try {
        // Called directly, the extractor throws, whereas the hook used by unpack() passes its
        // message to the error callback.
        extractSkillArchive(many, small);
        ADD_FAILURE() << "an archive over the total cap was unpacked";
    } catch (const std::exception &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("ZIP 解压后总大小超出上限"))) << e.what();
    }
    EXPECT_FALSE(QFileInfo::exists(QDir(skills).filePath(QStringLiteral("many"))));
    // The total cap is inclusive: 3000 + 3000 is exactly 6000 and unpacks.
    small.maxTotalBytes = 6000;
    EXPECT_TRUE(extractSkillArchive(many, small));

    // Nothing to unpack is no failure: the hook stays quiet.
    for (const QString &quiet : {dir.filePath(QStringLiteral("none.zip")), dir.filePath(QStringLiteral(".zip"))}) {
        // Only the second path is created. none.zip covers a file that does not exist, and ".zip"
        // one whose name leaves nothing for a folder once the suffix is taken off.
        if (quiet.endsWith(QStringLiteral("/.zip")))
            writeFile(quiet);
        const Outcome out = unpack(quiet);
        EXPECT_FALSE(out.result);
        EXPECT_TRUE(out.errors.isEmpty()) << quiet.toStdString();
    }
    // No skill folder yet is one.
    const QString ok = zipTree(QStringLiteral("ok.zip"), {{QStringLiteral("SKILL.md"), "x"}});
    QStringList errors;
    EXPECT_FALSE(wait(unpackSkillArchive(ok, QString(), [&errors](const QString &e) { errors << e; })));
    EXPECT_EQ(errors.size(), 1);
}

TEST(SkillFolderRulesTest, EntryFileConfigurationsAndNames)
{
    QTemporaryDir dir;
    struct Folder
    {
        const char *name;
        const char *entry; // made inside it; ending in "/" makes a folder
        bool holds;
    };
    // The entry file name is matched without regard to case, and a folder of that name counts too,
    // as the "sub" row shows.
    const Folder folders[] = {
        {"upper", "SKILL.md", true},   {"mixed", "skill.MD", true},   {"sub", "Skill.md/", true},
        {"yaml", "skill.yaml", false}, {"other", "README.md", false},
    };
    for (const Folder &f : folders) {
        const QString root = dir.filePath(QString::fromUtf8(f.name));
        const QString entry = QString::fromUtf8(f.entry);
        if (entry.endsWith(u'/'))
            QDir().mkpath(root + u'/' + entry);
        else
            writeFile(root + u'/' + entry);
        EXPECT_EQ(wait(skill_folder::holdsEntryFile(root)), f.holds) << f.name;
    }
    // An empty path and a missing folder both answer false instead of failing.
    EXPECT_FALSE(wait(skill_folder::holdsEntryFile(QString())));
    EXPECT_FALSE(wait(skill_folder::holdsEntryFile(dir.filePath(QStringLiteral("missing")))));

    struct Config
    {
        std::optional<QString> text;
        std::optional<base::Json> object;      // read as an object only
        std::optional<base::Json> arrayObject; // with arrays accepted
    };
    const base::Json folder = {{"folder_path", "/s/写作"}};
    // With arrays accepted, the first element is taken if it is an object: the two-element row
    // yields its folder_path object and ignores {"x":1}. "[]" and "[1]" have no such element and
    // give nothing either way.
    const Config configs[] = {
        {std::nullopt, std::nullopt, std::nullopt},
        {QString(), std::nullopt, std::nullopt},
        {QStringLiteral(R"({"folder_path":"/s/写作"})"), folder, folder},
        {QStringLiteral(R"([{"folder_path":"/s/写作"},{"x":1}])"), std::nullopt, folder},
        {QStringLiteral("[]"), std::nullopt, std::nullopt},
        {QStringLiteral("[1]"), std::nullopt, std::nullopt},
        {QStringLiteral("42"), std::nullopt, std::nullopt},
        {QStringLiteral("not json"), std::nullopt, std::nullopt},
    };
    for (const Config &c : configs) {
        SCOPED_TRACE(c.text.value_or(QStringLiteral("<none>")).toStdString());
        EXPECT_EQ(skill_folder::parseSkillConfig(c.text), c.object);
        EXPECT_EQ(skill_folder::parseSkillConfig(c.text, true), c.arrayObject);
    }
    // Compared as exact text, so the JSON must stay compact and keep non-ASCII characters
    // unescaped.
    EXPECT_EQ(skill_folder::folderConfig(QStringLiteral("/s/写作")), QStringLiteral(R"({"folder_path":"/s/写作"})"));
    EXPECT_EQ(skill_folder::folderPathOf(QStringLiteral(R"({"folder_path":"/p"})")), QStringLiteral("/p"));
    EXPECT_EQ(skill_folder::folderPathOf(QStringLiteral(R"({"other":"/p"})")), QString());
    // Trailing separators are ignored and backslashes separate like slashes: "/a/b/" gives "b" and
    // "C:\s\写作" gives "写作". A path made only of separators has no name.
    for (const auto &[path, name] :
         {std::pair{"/a/b/", "b"}, {"C:\\s\\写作", "写作"}, {"/a/b", "b"}, {"//", ""}, {"", ""}})
        EXPECT_EQ(skill_folder::folderNameOf(QString::fromUtf8(path)), QString::fromUtf8(name)) << path;
}

} // namespace
} // namespace tavrio::test
