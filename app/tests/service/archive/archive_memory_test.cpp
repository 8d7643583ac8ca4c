#include "app/service/archive/space_archive_reader.h"
#include "app/service/note/note_service_impl.h"
#include "app/tests/service/archive/archive_test_support.h"
#include "base/platform/freed_memory.h"
#include "base/testing/resident_memory.h"
#include "base/testing/wait.h"
#include "local_store/src/database/local_database.h"

#include <QFileInfo>

#include <cstdio>
#include <functional>

namespace tavrio::test {

using base::test::wait;

namespace {

// One note of about `megabytes` of numbered lines, as a long imported
// Markdown file makes it, in an archive as the export writes it.
const char *kBigNoteScript = R"PY(
import json, sys, zipfile
target = int(sys.argv[2]) << 20
paragraphs, size, i = [], 0, 0
while size < target:
    text = '第 %d 行：这是一份很长的会议纪要，记录每一项讨论与后续安排 abcdefghij' % i
    paragraphs.append({"type": "paragraph", "text": text})
    size += len(text.encode()) * 2 + 30
    i += 1
content = json.dumps(paragraphs, ensure_ascii=False, separators=(',', ':'))
note = {"uuid": "e0000000-0000-4000-8000-000000000042", "title": "纪要", "noteType": "richtext",
        "noteContent": content, "textContent": '\n'.join(p["text"] for p in paragraphs),
        "top": False, "favorite": False, "deleted": False,
        "createTime": "2024-01-01T00:00:00.000", "updateTime": "2024-01-01T00:00:00.000"}
body = json.dumps(note, ensure_ascii=False, separators=(',', ':')).encode()
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('notes/note_' + note["uuid"] + '.json', body)
    z.writestr('manifest.json', '{"version":"1.0.0","dataStats":{"noteCount":1}}')
print(len(body))
)PY";

} // namespace

// The peak over what the process held before `run`, in kB; -1 where the
// system does not say.
qint64 peakOf(const std::function<void()> &run)
{
    base::releaseFreedMemory(0);
    const qint64 before = base::test::residentKb();
    if (before < 0 || !base::test::resetPeakResident())
        return -1;
    run();
    return base::test::peakResidentKb() - before;
}

// A large note entry passes through the import in a bounded number of copies
// of its unpacked size, measured against the store's own merge of that row
// (the one a synchronisation that receives it makes).
TEST_F(ArchiveTest, LargeEntryImportsInABoundedNumberOfCopies)
{
    const QString zip = home.file(QStringLiteral("big.zip"));
    const ProgramRun made = runProgram(
        QStringLiteral("python3"),
        {QStringLiteral("-c"), QString::fromUtf8(kBigNoteScript), zip, QStringLiteral("24")});
    ASSERT_EQ(made.code, 0) << made.out.toStdString();
    const qint64 unpacked = made.out.trimmed().toLongLong();
    ASSERT_GT(unpacked, 20 << 20);
    base::returnLargeBlocksOnFree();

    // The row merged straight into a space that never held it, as a
    // synchronisation that receives it merges it.
    const QString other = QStringLiteral("direct");
    wait(local_store::LocalDatabase::getInstance(addSpace(other, other)));
    qint64 merged = -1;
    {
        const auto archive = SpaceArchiveReader::open(zip);
        std::vector<base::Json> rows;
        rows.push_back(base::parseJson(archive->read(archive->entries().front())));
        merged = peakOf([&] { wait(NoteServiceImpl::getInstance(other).mergeRows(std::move(rows))); });
    }

    wait(local_store::LocalDatabase::getInstance(databasePath()));
    ZipImportResult result;
    const qint64 imported = peakOf([&] { result = importFrom(zip); });
    ASSERT_TRUE(result.isSuccess) << result.errorMessage.value_or(QString()).toStdString();
    EXPECT_EQ(result.stats.noteCount, 1);
    if (imported < 0 || merged < 0)
        GTEST_SKIP() << "this system does not say what a process holds";
    const auto copies = [unpacked](qint64 kb) { return double(kb) * 1024 / double(unpacked); };
    std::printf("[ memory ] archive %lld kB, entry %lld kB unpacked: the import peaks at %.1f copies over its "
                "start, the store's merge of the row alone at %.1f\n",
                QFileInfo(zip).size() / 1024, unpacked / 1024, copies(imported), copies(merged));
    // Most of the peak is the store's merge of the row (its merge state, the
    // record, the table and version rows it writes); the import adds the row
    // it read, and no copy per step.
    EXPECT_LT(copies(imported), 13.0);
    EXPECT_LT(copies(imported - merged), 2.5);
}

} // namespace tavrio::test
