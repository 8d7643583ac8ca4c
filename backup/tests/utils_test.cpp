/*
 * Checks the encryption, gzip, hashing, path and line-reading helpers on real files in temporary
 * folders that vanish with each test. Most formats are checked twice: by a round trip through the
 * helpers themselves, and against openssl, gzip, zcat or sha256sum where these are installed,
 * since a round trip alone would also pass if both directions shared a mistake. Failures are
 * compared by exception type or by text, and several tests also make sure that a failed operation
 * leaves no output file. Size caps and long lines are tested with inputs large enough for the
 * elapsed time to matter.
 */
#include "backup/src/utils/backup_error.h"
#include "backup/src/utils/file_line_reader_util.h"
#include "backup/src/utils/file_utils.h"
#include "backup/src/utils/gzip_reader.h"
#include "backup/src/utils/gzip_util.h"
#include "backup/src/utils/sha256_util.h"
#include "backup/src/utils/zoltbak_crypt_util.h"
#include "backup/tests/test_support.h"
#include "base/testing/wait.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace backup;
using backup::test::readAll;
using backup::test::runTool;
using backup::test::writeAll;

namespace {

// The global generator isn't given a fixed seed, so the content differs on each run and a test may
// rely only on the size.
QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// Reads the big-endian length in front of a record; bytes 00 10 00 20 give 1048608. The pointer is
// unsigned so that bytes from 0x80 up aren't sign-extended. At least four bytes must remain from
// `at`.
quint32 recordLength(const QByteArray &file, qsizetype at)
{
    const auto *p = reinterpret_cast<const unsigned char *>(file.constData() + at);
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

// The synchronous counterpart of failureOf: an empty string means that nothing was thrown, so
// comparing with an expected text also fails when the call succeeds.
QString thrownText(const std::function<void()> &fn)
{
    try {
        fn();
    } catch (const std::exception &e) {
        return errorText(e);
    }
    return {};
}

} // namespace

TEST(CryptUtilTest, bufferSizesAndRoundTrip)
{
    const ZoltbakCryptUtil crypt("key-id", "secret");
    // Encrypted size is a 16-byte IV plus the text padded to the next multiple of 16, where a text
    // that already fits gets a whole extra block: 15 gives 16 + 16 = 32, 16 gives 16 + 32 = 48.
    // Empty input is the exception and stays empty, without an IV.
    const struct
    {
        qsizetype plain;
        qsizetype encrypted;
    } cases[] = {{0, 0}, {1, 32}, {15, 32}, {16, 48}, {17, 48}};
    for (const auto &c : cases) {
        const QByteArray plain = randomBytes(c.plain);
        const QByteArray encrypted = crypt.encrypt(plain);
        EXPECT_EQ(encrypted.size(), c.encrypted) << c.plain;
        EXPECT_EQ(crypt.decrypt(encrypted), plain);
    }
    const QByteArray once = crypt.encrypt("same");
    EXPECT_NE(once, crypt.encrypt("same")) << "every buffer gets a fresh IV";
}

TEST(CryptUtilTest, badBuffersAndKeys)
{
    EXPECT_EQ(thrownText([] { ZoltbakCryptUtil("", "s"); }), "密钥不能为空");
    const ZoltbakCryptUtil crypt("key-id", "secret");
    // 10 bytes are too few for the IV. Below, 16 bytes hold an IV and no ciphertext, and 40 leave
    // 24 after the IV, which is no multiple of 16.
    EXPECT_EQ(thrownText([&] { crypt.decrypt(QByteArray(10, 'x')); }), "加密数据格式错误：数据长度不足");
    EXPECT_TRUE(thrownText([&] { crypt.decrypt(QByteArray(16, 'x')); }).startsWith("解密失败: "));
    EXPECT_TRUE(thrownText([&] { crypt.decrypt(QByteArray(40, 'x')); }).startsWith("解密失败: "));
    // A wrong key either fails the padding check or yields other bytes, never the plaintext.
    const QByteArray plain("a private line of text");
    const ZoltbakCryptUtil other("key-id", "other secret");
    const QByteArray encrypted = crypt.encrypt(plain);
    // The IV is fresh on each run, so which of the two outcomes occurs can change from run to run,
    // and the test has to accept both.
    try {
        EXPECT_NE(other.decrypt(encrypted), plain);
    } catch (const BackupError &e) {
        EXPECT_TRUE(e.message().startsWith("解密失败: "));
    }
}

// The parameter is the size of the plaintext in bytes.
class CryptFileSizeTest : public ::testing::TestWithParam<qsizetype>
{
};

TEST_P(CryptFileSizeTest, recordLayoutAndRoundTrip)
{
    QTemporaryDir dir;
    const qsizetype size = GetParam();
    const QByteArray plain = randomBytes(size);
    writeAll(dir.filePath("plain"), plain);
    const ZoltbakCryptUtil crypt("key-id", "secret");
    // The folder sub doesn't exist yet, so encryptFile has to create it.
    crypt.encryptFile(dir.filePath("plain"), dir.filePath("sub/enc"));
    const QByteArray file = readAll(dir.filePath("sub/enc"));

    QList<quint32> lengths;
    // Hops from record to record: four length bytes, then as many bytes as they say. A wrong
    // length sends the walk astray and shows up in the comparison below.
    for (qsizetype at = 0; at < file.size();) {
        lengths.append(recordLength(file, at));
        at += 4 + lengths.back();
    }
    QList<quint32> expected;
    // One record per chunk, each with its own IV and padding. With chunks of 1048576 bytes, a text
    // one byte longer gives 16 + 16 * 65537 = 1048608 and then 16 + 16 * 1 = 32. An empty text
    // gives no records, hence an empty file.
    for (qsizetype left = size; left > 0; left -= ZoltbakCryptUtil::chunkSize)
        expected.append(quint32(16 + 16 * (std::min<qsizetype>(left, ZoltbakCryptUtil::chunkSize) / 16 + 1)));
    EXPECT_EQ(lengths, expected);

    crypt.decryptFile(dir.filePath("sub/enc"), dir.filePath("back"));
    EXPECT_EQ(readAll(dir.filePath("back")), plain);
}

// The sizes sit on the edges: nothing, less than a cipher block, exactly one block, exactly one
// chunk, and one byte that spills into a second record.
INSTANTIATE_TEST_SUITE_P(Sizes, CryptFileSizeTest,
                         ::testing::Values(0, 1, 16, ZoltbakCryptUtil::chunkSize, ZoltbakCryptUtil::chunkSize + 1));

TEST(CryptUtilTest, opensslDecryptsOneRecordWithTheDerivedKey)
{
    if (!test::hasTool("openssl"))
        GTEST_SKIP() << "openssl not installed";
    QTemporaryDir dir;
    const QByteArray plain("line one\nline two 中文\n");
    writeAll(dir.filePath("plain"), plain);
    const ZoltbakCryptUtil crypt("key-id", "secret");
    crypt.encryptFile(dir.filePath("plain"), dir.filePath("enc"));
    const QByteArray file = readAll(dir.filePath("enc"));
    const quint32 length = recordLength(file, 0);
    // The fixed offsets below hold for a single record only: bytes 0 to 3 are the length, 4 to 19
    // the IV, and the ciphertext starts at 20.
    ASSERT_EQ(qsizetype(4 + length), file.size());
    const QByteArray iv = file.mid(4, 16);
    writeAll(dir.filePath("cipher"), file.mid(20));

    // Derives the key independently, with the secret as password and the key id as salt. openssl
    // prints hex pairs joined by colons and ends with a newline, so both are removed before the
    // comparison.
    QByteArray key = runTool("openssl", {"kdf", "-keylen", "32", "-kdfopt", "digest:SHA256", "-kdfopt", "pass:secret",
                                         "-kdfopt", "salt:key-id", "-kdfopt", "iter:10000", "PBKDF2"})
                         .trimmed();
    key.replace(":", "");
    EXPECT_EQ(key.toLower(), crypt.key().toHex());
    const QByteArray decrypted = runTool("openssl",
                                         {"enc", "-d", "-aes-256-ctr", "-nopad", "-K", QString::fromLatin1(key), "-iv",
                                          QString::fromLatin1(iv.toHex()), "-in", dir.filePath("cipher")});
    // Stops here on empty output, because back() needs at least one byte.
    ASSERT_FALSE(decrypted.isEmpty());
    // openssl adds and removes no padding in CTR mode, so it is still at the end and its last byte
    // tells its length: the text has 25 bytes, which makes 32 - 25 = 7 bytes of padding.
    const int pad = static_cast<unsigned char>(decrypted.back());
    EXPECT_EQ(decrypted.left(decrypted.size() - pad), plain);
}

TEST(CryptUtilTest, truncatedFileFailsAndLeavesNoOutput)
{
    QTemporaryDir dir;
    writeAll(dir.filePath("plain"), randomBytes(ZoltbakCryptUtil::chunkSize + 100));
    const ZoltbakCryptUtil crypt("key-id", "secret");
    crypt.encryptFile(dir.filePath("plain"), dir.filePath("enc"));
    QByteArray file = readAll(dir.filePath("enc"));
    // The cut falls into the second record, after a complete first one, so the failure comes when
    // there is already decrypted text that must not be left behind.
    writeAll(dir.filePath("cut"), file.left(file.size() - 5));
    // What the person reads says what it means first, the detail after it.
    const auto undecryptable = [](const char *detail) {
        return QString(ZoltbakCryptUtil::kUndecryptable + "（" + QString::fromUtf8(detail) + "）");
    };
    EXPECT_EQ(thrownText([&] { crypt.decryptFile(dir.filePath("cut"), dir.filePath("out")); }),
              undecryptable("文件格式错误：数据不完整"));
    EXPECT_FALSE(QFile::exists(dir.filePath("out")));
    // A lone record longer than the whole file names its length.
    writeAll(dir.filePath("one"), file.mid(4 + 1048608, 4) + file.mid(4 + 1048608 + 4, 20));
    // The length comes from the second record, 100 bytes of text: 16 + 16 * (100 / 16 + 1) = 128.
    // Only 20 bytes follow it here.
    EXPECT_EQ(thrownText([&] { crypt.decryptFile(dir.filePath("one"), dir.filePath("out")); }),
              undecryptable("无效的块长度: 128"));
    // Two bytes can't even fill the length field; this counts as incomplete data, not as an empty
    // file.
    writeAll(dir.filePath("short"), file.left(2));
    EXPECT_EQ(thrownText([&] { crypt.decryptFile(dir.filePath("short"), dir.filePath("out")); }),
              undecryptable("文件格式错误：数据不完整"));

    // A missing input isn't a matter of decryption, so its message starts without the
    // undecryptable text.
    EXPECT_TRUE(thrownText([&] {
                    crypt.decryptFile(dir.filePath("missing"), dir.filePath("out"));
                }).startsWith("输入文件不存在: "));
}

TEST(GZipUtilTest, zcatReadsWhatIsWrittenAndBack)
{
    QTemporaryDir dir;
    const QByteArray text = QString("第一行\n").repeated(1000).toUtf8();
    writeAll(dir.filePath("t.txt"), text);
    // The result is the size of the compressed file, and the missing folder x is created on the
    // way.
    const qint64 size = GZipUtil::compressFile(dir.filePath("t.txt"), dir.filePath("x/t.gz"));
    EXPECT_EQ(size, QFile(dir.filePath("x/t.gz")).size());
    if (test::hasTool("zcat")) {
        EXPECT_EQ(runTool("zcat", {dir.filePath("x/t.gz")}), text);
    }
    GZipUtil::decompressFile(dir.filePath("x/t.gz"), dir.filePath("back.txt"));
    EXPECT_EQ(readAll(dir.filePath("back.txt")), text);
    if (test::hasTool("gzip")) {
        EXPECT_EQ(GZipUtil::decompressBytes(runTool("gzip", {"-c"}, text)), text);
    }
}

TEST(GZipUtilTest, emptyAndBrokenInput)
{
    QTemporaryDir dir;
    writeAll(dir.filePath("empty"), {});
    // Empty input is answered with -1 instead of a compressed size.
    EXPECT_EQ(GZipUtil::compressFile(dir.filePath("empty"), dir.filePath("e.gz")), -1);
    EXPECT_EQ(QFile(dir.filePath("e.gz")).size(), 0);
    const QByteArray gz = GZipUtil::compressBytes("hello world");
    // Removes 6 of the 8 trailer bytes. The compressed text is still whole, but its checksum and
    // length can't be verified, so this must throw instead of returning the text.
    EXPECT_THROW(GZipUtil::decompressBytes(gz.left(gz.size() - 6)), BackupError);
    EXPECT_THROW(GZipUtil::decompressBytes("not gzip at all"), BackupError);
    EXPECT_TRUE(thrownText([&] {
                    GZipUtil::compressFile(dir.filePath("none"), dir.filePath("n.gz"));
                }).startsWith("原始文件不存在"));
}

TEST(Sha256UtilTest, matchesSha256sum)
{
    QTemporaryDir dir;
    writeAll(dir.filePath("f"), randomBytes(200000));
    const QString digest = Sha256Util::sha256File(dir.filePath("f"));
    EXPECT_EQ(digest.size(), 64);
    EXPECT_EQ(digest, digest.toLower());
    if (test::hasTool("sha256sum")) {
        // sha256sum prints the file name after the digest, so only the first 64 characters are
        // compared.
        EXPECT_EQ(runTool("sha256sum", {dir.filePath("f")}).left(64), digest.toLatin1());
    }
    // A fixed, widely known digest keeps the algorithm itself checked where sha256sum isn't
    // installed.
    EXPECT_EQ(Sha256Util::sha256("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(FileUtilsTest, linesAndKeys)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a/b/lines.txt");
    FileUtils::appendLine(path, "one");
    FileUtils::appendLine(path, "two");
    // appendLine puts the line break in front of a line when the file already has one, so the file
    // never ends with a break.
    EXPECT_EQ(readAll(path), "one\ntwo");
    // CR LF, a lone CR and a lone LF each end a line, and the final break doesn't produce an extra
    // empty line.
    writeAll(dir.filePath("mixed"), "a\r\nb\rc\n");
    EXPECT_EQ(FileUtils::readLines(dir.filePath("mixed")), QStringList({"a", "b", "c"}));
    EXPECT_TRUE(FileUtils::readLines(dir.filePath("none")).isEmpty());
    const QDateTime time(QDate(2025, 1, 5), QTime(7, 4));
    // The key stops at the hour, padded to two digits; the minutes are dropped.
    EXPECT_EQ(FileUtils::getTimeFilePath(time), "2025-01-05-07");
    EXPECT_EQ(FileUtils::getDateFilePath(time), "2025-01-05");
    // Both kinds of slash separate folders, and a path that ends in one has no file name.
    EXPECT_EQ(FileUtils::getFileName("a\\b/c.txt"), "c.txt");
    EXPECT_EQ(FileUtils::getFileName("a/b/"), "");
    EXPECT_FALSE(FileUtils::exist(""));
}

TEST(FileLineReaderUtilTest, deliversLinesInOrderAndWaits)
{
    QTemporaryDir dir;
    writeAll(dir.filePath("f"), "a\r\n\nb");
    QStringList lines;
    QList<int> numbers;
    // The task is waited for within the same full expression, so the temporary callback is still
    // alive while it runs.
    base::test::wait(FileLineReaderUtil::readLines(dir.filePath("f"), [&](QString line, int n) -> QCoro::Task<void> {
        lines.append(line);
        numbers.append(n);
        co_return;
    }));
    // The blank line is delivered and numbered like any other, and the last line needs no line
    // break.
    EXPECT_EQ(lines, QStringList({"a", "", "b"}));
    EXPECT_EQ(numbers, QList<int>({1, 2, 3}));
    EXPECT_THROW(base::test::wait(FileLineReaderUtil::readLinesSimple(dir.filePath("none"),
                                                                      [](QString) -> QCoro::Task<void> { co_return; })),
                 FileSystemError);
}

TEST(GZipUtilTest, filesLargerThanOnePieceStreamBothWays)
{
    QTemporaryDir dir;
    QByteArray text;
    // The line number and the 0 to 12 hex digits vary the line length, so lines and multi-byte
    // characters don't fall at one regular offset.
    for (int i = 0; text.size() < 3 * 1048576 + 17; ++i)
        text += QString("第 %1 行 ").arg(i).toUtf8() + randomBytes(i % 7).toHex() + '\n';
    writeAll(dir.filePath("big.txt"), text);
    GZipUtil::compressFile(dir.filePath("big.txt"), dir.filePath("big.gz"));
    if (test::hasTool("zcat")) {
        EXPECT_EQ(runTool("zcat", {dir.filePath("big.gz")}), text);
    }
    GZipUtil::decompressFile(dir.filePath("big.gz"), dir.filePath("back.txt"));
    EXPECT_EQ(readAll(dir.filePath("back.txt")), text);
    const QByteArray gz = readAll(dir.filePath("big.gz"));
    // Half of the stream still decodes to some text before the input runs out, which makes this a
    // check that the partial output is removed.
    writeAll(dir.filePath("cut.gz"), gz.left(gz.size() / 2));
    EXPECT_THROW(GZipUtil::decompressFile(dir.filePath("cut.gz"), dir.filePath("cut.txt")), BackupError);
    EXPECT_FALSE(QFile::exists(dir.filePath("cut.txt")));
}

TEST(GZipUtilTest, repeatedStreamsDecodeExactly)
{
    // Proves the builder itself, which the tests of caps and streaming below depend on.
    const QByteArray gz = test::gzipRepeated("head\n", "第 abc 行\n", 1000, "tail");
    QByteArray expected = "head\n";
    for (int i = 0; i < 1000; ++i)
        expected += QString("第 abc 行\n").toUtf8();
    expected += "tail";
    EXPECT_EQ(GZipUtil::decompressBytes(gz), expected);
    if (test::hasTool("gzip")) {
        EXPECT_EQ(runTool("gzip", {"-dc"}, gz), expected) << "the test bombs are real gzip";
    }
    // The cap equals the content, 5 + 1000 * 12 + 4 = 12009 bytes, so a reader that refused at the
    // cap instead of beyond it would fail here.
    GZipReader reader(gz, expected.size());
    QByteArray pieces;
    // An empty piece marks the end. Pieces may be shorter than asked for, so only the upper bound
    // is checked.
    for (QByteArray piece = reader.read(100); !piece.isEmpty(); piece = reader.read(100)) {
        EXPECT_LE(piece.size(), 100);
        pieces += piece;
    }
    EXPECT_EQ(pieces, expected) << "a stream exactly at the cap is accepted";
}

// 1.3 MiB that inflates to 1.25 GiB stops at the cap, in memory and on disk.
TEST(GZipUtilTest, bombStopsAtTheCap)
{
    QTemporaryDir dir;
    const QByteArray bomb = test::gzipRepeated({}, QByteArray(1 << 20, '\0'), 1280);
    EXPECT_LT(bomb.size(), 2 << 20);
    QElapsedTimer timer;
    timer.start();
    try {
        GZipUtil::decompressBytes(bomb, 4 << 20);
        // Reached only when nothing was thrown, which EXPECT_THROW would also notice, but the
        // message is wanted too.
        ADD_FAILURE() << "no cap";
    } catch (const ContentTooLargeError &e) {
        EXPECT_TRUE(e.message().startsWith("解压后的内容超过上限 4 MiB")) << e.what();
    }
    writeAll(dir.filePath("bomb.gz"), bomb);
    EXPECT_THROW(GZipUtil::decompressFile(dir.filePath("bomb.gz"), dir.filePath("out.txt"), 4 << 20),
                 ContentTooLargeError);
    EXPECT_FALSE(QFile::exists(dir.filePath("out.txt")));
    // Covers the attempt in memory and the one on disk together, so neither may go on inflating
    // far beyond its cap.
    EXPECT_LT(timer.elapsed(), 2000);
    // Zero bytes have no gzip header, yet they decode to nothing without an error, unlike other
    // input that isn't gzip.
    writeAll(dir.filePath("empty.gz"), {});
    GZipUtil::decompressFile(dir.filePath("empty.gz"), dir.filePath("empty.txt"), 1);
    EXPECT_EQ(QFile(dir.filePath("empty.txt")).size(), 0);
}

TEST(FileLineReaderUtilTest, badLinesAreReportedAndLongOnesSkippedInLinearTime)
{
    QTemporaryDir dir;
    {
        // The inner block closes the file, so everything is written out before the reader opens
        // it.
        QFile file(dir.filePath("f"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("a\n");
        const QByteArray run(1 << 20, 'x');
        for (int i = 0; i < 24; ++i)
            file.write(run); // one line of 24 MiB
        file.write("\nb\r\n\xff\xfe\n\xe4\xb8\n\xe4\xb8\xad");
    }
    QStringList lines;
    QList<int> numbers;
    QList<int> bad;
    QStringList reasons;
    LineReaderOptions options;
    options.maxLineLength = 1 << 20;
    options.onBadLine = [&](int n, QString reason) {
        bad.append(n);
        reasons.append(reason);
    };
    QElapsedTimer timer;
    timer.start();
    base::test::wait(FileLineReaderUtil::readLines(
        dir.filePath("f"),
        [&](QString line, int n) -> QCoro::Task<void> {
            lines.append(line);
            numbers.append(n);
            co_return;
        },
        options));
    EXPECT_LT(timer.elapsed(), 3000);
    EXPECT_EQ(lines, QStringList({"a", "b", "中"}));
    // Skipped lines still use up their numbers, so those delivered keep their true positions in
    // the file.
    EXPECT_EQ(numbers, QList<int>({1, 3, 6}));
    EXPECT_EQ(bad, QList<int>({2, 4, 5})) << "too long, not UTF-8, a cut character";
    ASSERT_EQ(reasons.size(), 3);
    // The whole length is reported, 24 * 1048576 = 25165824, although the limit is 1 MiB: the rest
    // of a skipped line is still counted.
    EXPECT_TRUE(reasons[0].startsWith("行过长: 25165824 字节")) << reasons[0].toStdString();
    EXPECT_TRUE(reasons[1].startsWith("UTF-8 解码失败"));

    // Without a handler a bad line is an error that ends the reading.
    options.onBadLine = {};
    EXPECT_THROW(base::test::wait(FileLineReaderUtil::readLinesSimple(
                     dir.filePath("f"), [](QString) -> QCoro::Task<void> { co_return; }, options)),
                 BackupError);
}

TEST(FileLineReaderUtilTest, gzipLinesStreamAcrossPiecesWithinTheTextCap)
{
    QTemporaryDir dir;
    // Pieces of 1 MiB split lines and three-byte characters at their edges.
    const QByteArray line = QString("第一行的内容").toUtf8();
    // The first line takes 9 bytes with its BOM and each repeated one 19, so the first 1 MiB edge
    // falls 14 bytes into a line, after two of the three bytes of its fifth character.
    writeAll(dir.filePath("l.gz"), test::gzipRepeated("\xef\xbb\xbfstart\n", line + '\n', 200000, "end"));
    int count = 0;
    QString last;
    // Gathers 200000 comparisons into one expectation, so a fault doesn't flood the output.
    bool allSame = true;
    base::test::wait(FileLineReaderUtil::readGzipLines(dir.filePath("l.gz"), 64 << 20,
                                                       [&](QString text, int n) -> QCoro::Task<void> {
                                                           ++count;
                                                           if (n == 1)
                                                               EXPECT_EQ(text, "start") << "the BOM is dropped";
                                                           else if (n <= 200001)
                                                               allSame = allSame && text == "第一行的内容";
                                                           last = text;
                                                           co_return;
                                                       }));
    // One first line, 200000 repeated ones and the unterminated last one.
    EXPECT_EQ(count, 200002);
    EXPECT_TRUE(allSame);
    EXPECT_EQ(last, "end");

    int delivered = 0;
    // The text has 3800012 bytes, the cap is 2097152. Lines are handed over while inflating, so a
    // caller must expect to have received some before the error arrives.
    EXPECT_THROW(base::test::wait(FileLineReaderUtil::readGzipLines(dir.filePath("l.gz"), 2 << 20,
                                                                    [&](QString, int) -> QCoro::Task<void> {
                                                                        ++delivered;
                                                                        co_return;
                                                                    })),
                 ContentTooLargeError);
    EXPECT_GT(delivered, 0) << "lines before the cap were delivered";
    EXPECT_LT(delivered, 200002);
}
