#include "app/service/archive/zip_import_service.h"
#include "app/service/assets/zolt_web_assets_file_manager.h"
#include "app/tests/service/archive/archive_test_support.h"
#include "base/testing/wait.h"
#include "local_store/src/database/local_database.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>

namespace tavrio::test {

using base::test::wait;

namespace {

// Builds the corpus: every archive breaks one rule, except the last, which
// is sound and meets a link planted where its asset goes.
const char *kCorpusScript = R"PY(
import os, struct, subprocess, sys, zipfile, zlib
out = sys.argv[1]
asset = sys.argv[2]
os.chdir(out)
M = '{"version":"1.0.0","dataStats":{"noteCount":1,"fileCount":1}}'
NOTE = '{"uuid":"%s","title":"t","noteType":"richtext","deleted":false}'
def make(name, entries, method=zipfile.ZIP_DEFLATED):
    with zipfile.ZipFile(name, 'w', method) as z:
        for n, data in entries:
            z.writestr(zipfile.ZipInfo(n) if isinstance(n, str) else n, data)
def patch(name, old, new):
    b = open(name, 'rb').read()
    assert b.count(old) >= 1, (name, old)
    open(name, 'wb').write(b.replace(old, new))
make('traverse.zip', [('../../x', 'x'), ('manifest.json', M)])
make('inner.zip', [('notes/../../x.json', '{}'), ('manifest.json', M)])
make('absolute.zip', [('/etc/x', 'x'), ('manifest.json', M)])
make('drive.zip', [('C:\\x', 'x'), ('manifest.json', M)])
d = zipfile.ZipInfo('../d/'); d.external_attr = (0o40755 << 16) | 0x10
make('folder.zip', [(d, ''), ('manifest.json', M)])
os.makedirs('tree/notes', exist_ok=True)
open('tree/manifest.json', 'w').write(M)
if not os.path.lexists('tree/notes/note_x.json'):
    os.symlink('/etc/passwd', 'tree/notes/note_x.json')
subprocess.check_call(['zip', '-qy', '../link.zip', 'notes/note_x.json', 'manifest.json'], cwd='tree')
os.remove('tree/notes/note_x.json')
open('tree/notes/note_x.json', 'w').write(NOTE % 'e0000000-0000-0000-0000-000000000001')
subprocess.check_call(['zip', '-qe', '-P', 'pw', '../encrypted.zip', 'notes/note_x.json', 'manifest.json'], cwd='tree')
def deflate(data):
    c = zlib.compressobj(9, zlib.DEFLATED, -15)
    return c.compress(data) + c.flush()
def rawzip(name, entries):
    # Entries (name, crc, size, deflated bytes) written as given, so a body
    # need not be compressed here to stand for what it inflates to.
    out, central = bytearray(), bytearray()
    for n, crc, size, data in entries:
        n = n.encode()
        central += struct.pack('<IHHHHHHIIIHHHHHII', 0x02014b50, 20, 20, 0, 8, 0, 0x21, crc, len(data), size,
                               len(n), 0, 0, 0, 0, 0, len(out)) + n
        out += struct.pack('<IHHHHHIIIHH', 0x04034b50, 20, 0, 8, 0, 0x21, crc, len(data), size, len(n), 0) + n + data
    start = len(out)
    out += central + struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, len(entries), len(entries), len(central), start, 0)
    open(name, 'wb').write(out)
# 1 GiB of zeros: one fully flushed deflate block of 1 MiB repeated, then
# the final empty block; no gigabyte goes through the compressor.
chunk = bytes(1 << 20)
c = zlib.compressobj(9, zlib.DEFLATED, -15)
block = c.compress(chunk) + c.flush(zlib.Z_FULL_FLUSH)
crc = 0
for _ in range(1024):
    crc = zlib.crc32(chunk, crc)
small = lambda n, data: (n, zlib.crc32(data), len(data), deflate(data))
rawzip('bomb.zip', [small('files/meta/b.json', b'{"uuid":"b","name":"b.bin"}'),
                    ('files/content/b.bin', crc, 1 << 30, block * 1024 + b'\x03\x00'),
                    small('manifest.json', M.encode())])
body = (NOTE % 'e0000000-0000-0000-0000-000000000002').encode() + b' ' * 3000
make('lying.zip', [('notes/note_lie.json', body), ('manifest.json', M)])
patch('lying.zip', struct.pack('<I', len(body)), struct.pack('<I', 100))
make('overlap.zip', [('notes/note_aaaa.json', NOTE % 'e0000000-0000-0000-0000-000000000003'),
                     ('notes/note_bbbb.json', NOTE % 'e0000000-0000-0000-0000-000000000004'), ('manifest.json', M)])
b = bytearray(open('overlap.zip', 'rb').read())
cd = b.find(b'PK\x01\x02', b.find(b'PK\x01\x02') + 4)  # the second central record
struct.pack_into('<I', b, cd + 42, 0)  # points at the first entry's local header
open('overlap.zip', 'wb').write(bytes(b))
with zipfile.ZipFile('large.zip', 'w', zipfile.ZIP_STORED) as z:
    z.writestr('files/content/r.bin', os.urandom(101 << 20))
    z.writestr('manifest.json', M)
for name, size in (('exact.zip', 104857600), ('over.zip', 104857601)):
    with open(name, 'wb') as f:
        f.truncate(size)
make('v2.zip', [('manifest.json', '{"version":"2.0.0"}')])
make('whole.zip', [('notes/note_%d.json' % i, NOTE % ('e0000000-0000-0000-0000-%012d' % i)) for i in range(40)]
     + [('manifest.json', M)])
b = open('whole.zip', 'rb').read()
open('half.zip', 'wb').write(b[:len(b) // 2])
make('nomanifest.zip', [('notes/note_n.json', NOTE % 'e0000000-0000-0000-0000-000000000005')])
make('bigmanifest.zip', [('manifest.json', '{"version":"1.0.0","pad":"' + 'x' * (2 << 20) + '"}')])
make('nonutf8.zip', [('notes/note_Q\u00e9Q.json', NOTE % 'e0000000-0000-0000-0000-000000000006'), ('manifest.json', M)])
patch('nonutf8.zip', 'Q\u00e9Q'.encode(), b'Q\xff\xfe\xfdQ'[:4])
make('rawname.zip', [('notes/note_QabQ.json', NOTE % 'e0000000-0000-0000-0000-000000000007'), ('manifest.json', M)])
patch('rawname.zip', b'QabQ', b'Q\xff\x01Q')
c = zipfile.ZipInfo('notes/note_c\u00e9.json'); c.comment = 'C\u00e9C'.encode()
make('badcomment.zip', [(c, NOTE % 'e0000000-0000-0000-0000-000000000008'), ('manifest.json', M)])
patch('badcomment.zip', 'C\u00e9C'.encode(), b'C\xff\xfeC')
# The same in a ZIP64 archive, whose directory the ZIP64 end record places.
make('zip64name.zip', [('notes/note_Z\u00e9Z.json', NOTE % 'e0000000-0000-0000-0000-000000000009'), ('manifest.json', M)])
patch('zip64name.zip', 'Z\u00e9Z'.encode(), b'Z\xff\xfeZ')
b = open('zip64name.zip', 'rb').read()
e = b.rfind(b'PK\x05\x06')
_, _, _, n, total, cdsize, cdoff, _ = struct.unpack('<IHHHHIIH', b[e:e + 22])
open('zip64name.zip', 'wb').write(b[:e] + struct.pack('<IQHHIIQQQQ', 0x06064b50, 44, 45, 45, 0, 0, n, total, cdsize, cdoff)
                                  + struct.pack('<IIQI', 0x07064b50, 0, e, 1)
                                  + struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, 0xFFFF, 0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0))
make('planted.zip', [('files/meta/%s.json' % asset, '{"uuid":"%s","name":"a.txt"}' % asset),
                     ('files/content/%s.bin' % asset, 'from the archive'), ('manifest.json', M)])
)PY";

struct CorpusRow
{
    const char *file;
    const char *expected; // empty: the import succeeds
    // What the dialog shows when the archive is chosen; empty: its manifest.
    const char *chosen;
};

const CorpusRow kRows[] = {
    {"traverse.zip", "无效的ZIP文件", "无效的ZIP文件：条目名可能指向导入目录之外: ../../x"},
    {"inner.zip", "无效的ZIP文件", "无效的ZIP文件：条目名可能指向导入目录之外: notes/../../x.json"},
    {"absolute.zip", "无效的ZIP文件", "无效的ZIP文件：条目名可能指向导入目录之外: /etc/x"},
    {"drive.zip", "无效的ZIP文件", "无效的ZIP文件：条目名可能指向导入目录之外: C:\\x"},
    {"folder.zip", "无效的ZIP文件", "无效的ZIP文件：条目名可能指向导入目录之外: ../d/"},
    {"link.zip", "无效的ZIP文件", "无效的ZIP文件：包含链接条目: notes/note_x.json"},
    {"encrypted.zip", "无效的ZIP文件", "无效的ZIP文件：包含加密条目: notes/note_x.json"},
    {"bomb.zip", "无效的ZIP文件", "无效的ZIP文件：压缩比异常（疑似压缩炸弹）: files/content/b.bin"},
    {"lying.zip", "", ""},
    {"overlap.zip", "无效的ZIP文件", "无效的ZIP文件：ZIP文件结构不一致（文件可能已截断、损坏或含有重名条目）"},
    {"large.zip", "文件过大（最大100MB）", "文件过大（最大100MB）"},
    {"exact.zip", "无效的ZIP文件：不是ZIP文件", "无效的ZIP文件：不是ZIP文件"},
    {"over.zip", "文件过大（最大100MB）", "文件过大（最大100MB）"},
    {"v2.zip", "不兼容的版本: 2.0.0", ""},
    {"nomanifest.zip", "无法读取清单文件", "无法读取ZIP文件清单，请确认文件格式正确"},
    {"bigmanifest.zip", "无效的ZIP文件", "无效的ZIP文件：清单文件过大: manifest.json"},
    // Said to be UTF-8 and not, then not said to be; a comment said to be UTF-8 and not.
    {"nonutf8.zip", "无效的ZIP文件", "无效的ZIP文件：条目名不是有效的UTF-8文本: notes/note_Q\\xFF\\xFE\\xFD.json"},
    {"rawname.zip", "无效的ZIP文件", "无效的ZIP文件：条目名不是有效的UTF-8文本: notes/note_Q\\xFF\\x01Q.json"},
    {"badcomment.zip", "无效的ZIP文件", "无效的ZIP文件：条目注释不是有效的UTF-8文本: notes/note_cé.json"},
    {"zip64name.zip", "无效的ZIP文件", "无效的ZIP文件：条目名不是有效的UTF-8文本: notes/note_Z\\xFF\\xFEZ.json"},
    {"half.zip", "无效的ZIP文件", "无效的ZIP文件：ZIP文件不完整（文件末尾的目录缺失，可能未复制或下载完整）"},
};

// Every file and link under a folder with what it holds, the database files aside.
QString listing(const QString &root)
{
    QStringList lines;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        if (path.contains(QStringLiteral("tavrio_local.db")))
            continue;
        QString what = QStringLiteral("dir");
        if (info.isSymLink()) {
            what = QStringLiteral("link ") + info.symLinkTarget();
        } else if (info.isFile()) {
            QFile f(path);
            what = f.open(QIODevice::ReadOnly)
                       ? QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex())
                       : QStringLiteral("unreadable");
        }
        lines << path.mid(root.size()) + u' ' + what;
    }
    lines.sort();
    return lines.join(u'\n');
}

qint64 peakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

} // namespace

TEST_F(ArchiveTest, HostileArchivesAreRefusedBeforeAnyWrite)
{
    seedSpace(2, 1);
    QTemporaryDir corpus;
    ASSERT_TRUE(corpus.isValid());
    const QString asset = newUuid();
    const ProgramRun made = runProgram(QStringLiteral("python3"),
                                       {QStringLiteral("-c"), QString::fromUtf8(kCorpusScript), corpus.path(), asset});
    ASSERT_EQ(made.code, 0) << made.out.toStdString();

    for (const CorpusRow &row : kRows) {
        SCOPED_TRACE(row.file);
        const QString counts = tableCounts(databasePath());
        const QString before = listing(home.path());
        const QString path = corpus.filePath(QString::fromLatin1(row.file));
        const ZipImportResult result = importFrom(path);
        const QString expected = QString::fromUtf8(row.expected);
        if (expected.isEmpty()) {
            EXPECT_TRUE(result.isSuccess) << result.errorMessage.value_or(QString()).toStdString();
        } else {
            EXPECT_FALSE(result.isSuccess);
            EXPECT_TRUE(result.errorMessage.value_or(QString()).startsWith(expected))
                << result.errorMessage.value_or(QString()).toStdString();
            EXPECT_TRUE(result.stats.isEmpty());
        }
        // Chosen in the dialog: the same refusal, naming the entry.
        const ZipArchivePreview chosen = wait(ZipImportService::instance().readPreview(path));
        EXPECT_EQ(chosen.manifest.has_value(), QString::fromUtf8(row.chosen).isEmpty());
        EXPECT_EQ(chosen.error, QString::fromUtf8(row.chosen));
        if (!chosen.manifest && expected.startsWith(QStringLiteral("无效的ZIP文件")))
            EXPECT_EQ(chosen.error, result.errorMessage.value_or(QString()));
        EXPECT_EQ(tableCounts(databasePath()), counts);
        EXPECT_EQ(listing(home.path()), before);
        EXPECT_LT(peakRssMb(), 200);
    }

    // The one sound archive meets a link planted at its asset's place: the
    // link is replaced, the file it pointed at stays as it was.
    const QString assets = wait(ZoltWebAssetsFileManager(spaceId).getRootDir()) + QStringLiteral("/assets/") + asset;
    QDir().mkpath(assets);
    const QString victim = corpus.filePath(QStringLiteral("victim.txt"));
    QFile v(victim);
    ASSERT_TRUE(v.open(QIODevice::WriteOnly));
    v.write("untouched");
    v.close();
    ASSERT_TRUE(QFile::link(victim, assets + QStringLiteral("/a.txt")));
    const QString files = sqlValue(databasePath(), QStringLiteral("SELECT COUNT(*) FROM zolt_file_info;"));
    const ZipImportResult planted = importFrom(corpus.filePath(QStringLiteral("planted.zip")));
    ASSERT_TRUE(planted.isSuccess);
    EXPECT_EQ(planted.stats.fileCount, 1);
    EXPECT_FALSE(QFileInfo(assets + QStringLiteral("/a.txt")).isSymLink());
    QFile written(assets + QStringLiteral("/a.txt"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("from the archive"));
    ASSERT_TRUE(v.open(QIODevice::ReadOnly));
    EXPECT_EQ(v.readAll(), QByteArray("untouched"));
    EXPECT_EQ(sqlValue(databasePath(), QStringLiteral("SELECT COUNT(*) FROM zolt_file_info;")).toInt(),
              files.toInt() + 1);
    EXPECT_LT(peakRssMb(), 200);
}

// A uuid folder that is a link out of the assets folder takes no file.
TEST_F(ArchiveTest, AssetFolderLinkedOutsideIsRefused)
{
    wait(local_store::LocalDatabase::getInstance(databasePath()));
    QTemporaryDir outside;
    const QString asset = newUuid();
    const QString assets = wait(ZoltWebAssetsFileManager(spaceId).getRootDir()) + QStringLiteral("/assets");
    QDir().mkpath(assets);
    ASSERT_TRUE(QFile::link(outside.path(), assets + u'/' + asset));
    const QString zip = home.file(QStringLiteral("linked.zip"));
    const ProgramRun made = runProgram(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], 'w')\n"
                        "z.writestr('files/meta/%1.json', '{\"uuid\":\"%1\",\"name\":\"a.txt\"}')\n"
                        "z.writestr('files/content/%1.bin', 'x')\n"
                        "z.writestr('manifest.json', '{\"dataStats\":{\"fileCount\":1}}')\nz.close()\n")
             .arg(asset),
         zip});
    ASSERT_EQ(made.code, 0) << made.out.toStdString();
    const ZipImportResult result = importFrom(zip);
    ASSERT_TRUE(result.isSuccess);
    EXPECT_EQ(result.stats.fileCount, 0);
    EXPECT_TRUE(QDir(outside.path()).isEmpty());
}

} // namespace tavrio::test
