#include "app/service/archive/zip_import_service.h"
#include "app/tests/service/archive/archive_test_support.h"
#include "base/testing/wait.h"
#include "local_store/src/database/local_database.h"

#include <QRegularExpression>
#include <QTemporaryDir>

namespace tavrio::test {

using base::test::wait;

namespace {

// Archives as another tool makes them: Python's zipfile, then bytes changed by hand.
const char *kReportScript = R"PY(
import os, struct, sys, zipfile
out = sys.argv[1]
os.chdir(out)
def note(i, title='"t"'):
    return '{"uuid":"e0000000-0000-4000-8000-%012d","title":%s,"noteType":"richtext","top":false,"favorite":false,"deleted":false}' % (i, title)
def manifest(n):
    return '{"version":"1.0.0","dataStats":{"noteCount":%d}}' % n
with zipfile.ZipFile('badrow.zip', 'w', zipfile.ZIP_DEFLATED) as z:
    for i in range(13):
        z.writestr('notes/note_%d.json' % i, note(i, '7' if i == 5 else '"笔记%d"' % i))
    z.writestr('manifest.json', manifest(13))
with zipfile.ZipFile('damaged.zip', 'w', zipfile.ZIP_STORED) as z:
    for i in range(3):
        z.writestr('notes/note_%d.json' % i, note(100 + i, '"DAMAGE%d"' % i))
    z.writestr('manifest.json', manifest(3))
b = open('damaged.zip', 'rb').read()
open('damaged.zip', 'wb').write(b.replace(b'DAMAGE1', b'DAMAGF1'))
with zipfile.ZipFile('link.zip', 'w') as z:
    info = zipfile.ZipInfo('notes/note_x.json')
    info.create_system = 3
    info.external_attr = (0o120777 << 16)
    z.writestr(info, '/etc/passwd')
    z.writestr('manifest.json', manifest(1))
with zipfile.ZipFile('whole.zip', 'w', zipfile.ZIP_DEFLATED) as z:
    for i in range(20):
        z.writestr('notes/note_%d.json' % i, note(i) + ' ' * 400)
    z.writestr('manifest.json', manifest(20))
with zipfile.ZipFile('latin1.zip', 'w', zipfile.ZIP_DEFLATED) as z:
    for i in range(4):
        z.writestr('notes/note_%d.json' % i, note(200 + i, '"caf\xe9"' if i == 2 else '"笔记"').encode('latin-1', 'replace')
                   if i == 2 else note(200 + i))
    z.writestr('manifest.json', manifest(4))
b = open('whole.zip', 'rb').read()
open('truncated.zip', 'wb').write(b[:len(b) // 2])
)PY";

// Three letters or more in a row outside entry names: English met in the dialog.
bool hasEnglish(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("notes/note_[^ ：（]*")));
    text.remove(QStringLiteral("ZIP"));
    text.remove(QStringLiteral("JSON"));
    text.remove(QStringLiteral("UTF-8"));
    return text.contains(QRegularExpression(QStringLiteral("[A-Za-z]{3,}")));
}

} // namespace

class ArchiveReportTest : public ArchiveTest
{
protected:
    void SetUp() override
    {
        ArchiveTest::SetUp();
        ASSERT_TRUE(corpus.isValid());
        const ProgramRun made = runProgram(QStringLiteral("python3"),
                                           {QStringLiteral("-c"), QString::fromUtf8(kReportScript), corpus.path()});
        ASSERT_EQ(made.code, 0) << made.out.toStdString();
        wait(local_store::LocalDatabase::getInstance(databasePath()));
    }
    qint64 notesWritten() const
    {
        return sqlValue(databasePath(), QStringLiteral("SELECT COUNT(*) FROM zolt_note;")).toLongLong();
    }
    QTemporaryDir corpus;
};

TEST_F(ArchiveReportTest, CountsAreTheRowsWrittenAndEverySkipSaysWhyInChinese)
{
    struct Row
    {
        const char *file;
        qint64 written;
        const char *skippedItem; // the entry the result lists as left out
        const char *reasonStart;
    };
    const Row rows[] = {
        {"badrow.zip", 12, "笔记 notes/note_5.json", "数据行无法读取（"},
        {"damaged.zip", 2, "笔记 notes/note_1.json", "数据校验失败"},
        {"latin1.zip", 3, "笔记 notes/note_2.json", "不是有效的UTF-8文本"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.file);
        const qint64 before = notesWritten();
        const ZipImportResult result = importFrom(corpus.filePath(QString::fromLatin1(row.file)));
        ASSERT_TRUE(result.isSuccess) << result.errorMessage.value_or(QString()).toStdString();
        EXPECT_EQ(notesWritten() - before, row.written);
        EXPECT_EQ(result.stats.noteCount, row.written);
        ASSERT_EQ(result.skipped.size(), 1);
        EXPECT_EQ(result.skipped.front().item, QString::fromUtf8(row.skippedItem));
        EXPECT_TRUE(result.skipped.front().reason.startsWith(QString::fromUtf8(row.reasonStart)))
            << result.skipped.front().reason.toStdString();
        if (QString::fromLatin1(row.file) == QLatin1String("damaged.zip"))
            EXPECT_FALSE(hasEnglish(result.skipped.front().reason)) << result.skipped.front().reason.toStdString();
        // A second import of the same archive writes nothing new and says the same.
        const ZipImportResult again = importFrom(corpus.filePath(QString::fromLatin1(row.file)));
        EXPECT_EQ(notesWritten() - before, row.written);
        EXPECT_EQ(again.skipped, result.skipped);
    }
}

TEST_F(ArchiveReportTest, RefusedArchivesSayWhyInChineseAndWriteNothing)
{
    struct Row
    {
        const char *file;
        const char *message;
    };
    const Row rows[] = {
        {"link.zip", "无效的ZIP文件：包含链接条目: notes/note_x.json"},
        {"truncated.zip", "无效的ZIP文件："},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.file);
        const ZipImportResult result = importFrom(corpus.filePath(QString::fromLatin1(row.file)));
        EXPECT_FALSE(result.isSuccess);
        const QString message = result.errorMessage.value_or(QString());
        EXPECT_TRUE(message.startsWith(QString::fromUtf8(row.message))) << message.toStdString();
        EXPECT_GT(message.size(), QStringLiteral("无效的ZIP文件：").size()) << "the reason follows";
        EXPECT_FALSE(hasEnglish(message)) << message.toStdString();
        EXPECT_EQ(notesWritten(), 0);
    }
}

} // namespace tavrio::test
