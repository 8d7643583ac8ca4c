#include "backup/src/utils/backup_error.h"
#include "backup/src/utils/file_line_reader_util.h"
#include "backup/src/utils/file_utils.h"
#include "backup/src/utils/gzip_util.h"
#include "backup/src/utils/sha256_util.h"
#include "backup/src/utils/zoltbak_crypt_util.h"
#include "backup/tests/test_support.h"
#include "base/testing/wait.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace backup;
using backup::test::readAll;
using backup::test::runTool;
using backup::test::writeAll;

namespace {

QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

quint32 recordLength(const QByteArray &file, qsizetype at)
{
    const auto *p = reinterpret_cast<const unsigned char *>(file.constData() + at);
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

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
    EXPECT_EQ(thrownText([&] { crypt.decrypt(QByteArray(10, 'x')); }), "加密数据格式错误：数据长度不足");
    EXPECT_TRUE(thrownText([&] { crypt.decrypt(QByteArray(16, 'x')); }).startsWith("解密失败: "));
    EXPECT_TRUE(thrownText([&] { crypt.decrypt(QByteArray(40, 'x')); }).startsWith("解密失败: "));
    // A wrong key either fails the padding check or yields other bytes, never the plaintext.
    const QByteArray plain("a private line of text");
    const ZoltbakCryptUtil other("key-id", "other secret");
    const QByteArray encrypted = crypt.encrypt(plain);
    try {
        EXPECT_NE(other.decrypt(encrypted), plain);
    } catch (const BackupError &e) {
        EXPECT_TRUE(e.message().startsWith("解密失败: "));
    }
}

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
    crypt.encryptFile(dir.filePath("plain"), dir.filePath("sub/enc"));
    const QByteArray file = readAll(dir.filePath("sub/enc"));

    QList<quint32> lengths;
    for (qsizetype at = 0; at < file.size();) {
        lengths.append(recordLength(file, at));
        at += 4 + lengths.back();
    }
    QList<quint32> expected;
    for (qsizetype left = size; left > 0; left -= ZoltbakCryptUtil::chunkSize)
        expected.append(quint32(16 + 16 * (std::min<qsizetype>(left, ZoltbakCryptUtil::chunkSize) / 16 + 1)));
    EXPECT_EQ(lengths, expected);

    crypt.decryptFile(dir.filePath("sub/enc"), dir.filePath("back"));
    EXPECT_EQ(readAll(dir.filePath("back")), plain);
}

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
    ASSERT_EQ(qsizetype(4 + length), file.size());
    const QByteArray iv = file.mid(4, 16);
    writeAll(dir.filePath("cipher"), file.mid(20));

    QByteArray key = runTool("openssl", {"kdf", "-keylen", "32", "-kdfopt", "digest:SHA256", "-kdfopt", "pass:secret",
                                         "-kdfopt", "salt:key-id", "-kdfopt", "iter:10000", "PBKDF2"})
                         .trimmed();
    key.replace(":", "");
    EXPECT_EQ(key.toLower(), crypt.key().toHex());
    const QByteArray decrypted = runTool("openssl", {"enc", "-d", "-aes-256-ctr", "-nopad", "-K", QString::fromLatin1(key),
                                                     "-iv", QString::fromLatin1(iv.toHex()), "-in", dir.filePath("cipher")});
    ASSERT_FALSE(decrypted.isEmpty());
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
    writeAll(dir.filePath("cut"), file.left(file.size() - 5));
    EXPECT_EQ(thrownText([&] { crypt.decryptFile(dir.filePath("cut"), dir.filePath("out")); }), "文件格式错误：数据不完整");
    EXPECT_FALSE(QFile::exists(dir.filePath("out")));
    // A lone record longer than the whole file names its length.
    writeAll(dir.filePath("one"), file.mid(4 + 1048608, 4) + file.mid(4 + 1048608 + 4, 20));
    EXPECT_EQ(thrownText([&] { crypt.decryptFile(dir.filePath("one"), dir.filePath("out")); }), "无效的块长度: 128");
    writeAll(dir.filePath("short"), file.left(2));
    EXPECT_EQ(thrownText([&] { crypt.decryptFile(dir.filePath("short"), dir.filePath("out")); }), "文件格式错误：数据不完整");
    EXPECT_TRUE(thrownText([&] { crypt.decryptFile(dir.filePath("missing"), dir.filePath("out")); })
                    .startsWith("输入文件不存在: "));
}

TEST(GZipUtilTest, zcatReadsWhatIsWrittenAndBack)
{
    QTemporaryDir dir;
    const QByteArray text = QString("第一行\n").repeated(1000).toUtf8();
    writeAll(dir.filePath("t.txt"), text);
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
    EXPECT_EQ(GZipUtil::compressFile(dir.filePath("empty"), dir.filePath("e.gz")), -1);
    EXPECT_EQ(QFile(dir.filePath("e.gz")).size(), 0);
    const QByteArray gz = GZipUtil::compressBytes("hello world");
    EXPECT_THROW(GZipUtil::decompressBytes(gz.left(gz.size() - 6)), BackupError);
    EXPECT_THROW(GZipUtil::decompressBytes("not gzip at all"), BackupError);
    EXPECT_TRUE(thrownText([&] { GZipUtil::compressFile(dir.filePath("none"), dir.filePath("n.gz")); })
                    .startsWith("原始文件不存在"));
}

TEST(Sha256UtilTest, matchesSha256sum)
{
    QTemporaryDir dir;
    writeAll(dir.filePath("f"), randomBytes(200000));
    const QString digest = Sha256Util::sha256File(dir.filePath("f"));
    EXPECT_EQ(digest.size(), 64);
    EXPECT_EQ(digest, digest.toLower());
    if (test::hasTool("sha256sum")) {
        EXPECT_EQ(runTool("sha256sum", {dir.filePath("f")}).left(64), digest.toLatin1());
    }
    EXPECT_EQ(Sha256Util::sha256("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(FileUtilsTest, linesAndKeys)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a/b/lines.txt");
    FileUtils::appendLine(path, "one");
    FileUtils::appendLine(path, "two");
    EXPECT_EQ(readAll(path), "one\ntwo");
    writeAll(dir.filePath("mixed"), "a\r\nb\rc\n");
    EXPECT_EQ(FileUtils::readLines(dir.filePath("mixed")), QStringList({"a", "b", "c"}));
    EXPECT_TRUE(FileUtils::readLines(dir.filePath("none")).isEmpty());
    const QDateTime time(QDate(2025, 1, 5), QTime(7, 4));
    EXPECT_EQ(FileUtils::getTimeFilePath(time), "2025-01-05-07");
    EXPECT_EQ(FileUtils::getDateFilePath(time), "2025-01-05");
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
    base::test::wait(FileLineReaderUtil::readLines(dir.filePath("f"), [&](QString line, int n) -> QCoro::Task<void> {
        lines.append(line);
        numbers.append(n);
        co_return;
    }));
    EXPECT_EQ(lines, QStringList({"a", "", "b"}));
    EXPECT_EQ(numbers, QList<int>({1, 2, 3}));
    EXPECT_THROW(base::test::wait(FileLineReaderUtil::readLinesSimple(
                     dir.filePath("none"), [](QString) -> QCoro::Task<void> { co_return; })),
                 FileSystemError);
}

TEST(GZipUtilTest, filesLargerThanOnePieceStreamBothWays)
{
    QTemporaryDir dir;
    QByteArray text;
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
    writeAll(dir.filePath("cut.gz"), gz.left(gz.size() / 2));
    EXPECT_THROW(GZipUtil::decompressFile(dir.filePath("cut.gz"), dir.filePath("cut.txt")), BackupError);
    EXPECT_FALSE(QFile::exists(dir.filePath("cut.txt")));
}
