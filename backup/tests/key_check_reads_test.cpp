// The key check over objects that cannot all be read: a read that failed
// proves nothing, so without an object that reads the check says it could not
// decide instead of refusing or taking the key; damaged bytes are no evidence.
#include "backup/src/service/key/zoltbak_key_check.h"
#include "backup/src/service/storage/file_storage_client.h"
#include "backup/src/utils/gzip_util.h"
#include "backup/src/utils/zoltbak_crypt_util.h"
#include "backup/tests/test_support.h"
#include "base/testing/wait.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace backup;
using namespace backup::test;

namespace {

// Compresses, then encrypts, and puts the record's length in front. The key id is the one the
// checked config uses, so only the secret decides whether the record opens.
QByteArray sealedUnder(const QString &secret)
{
    const QByteArray record = ZoltbakCryptUtil(QStringLiteral("kid"), secret).encrypt(GZipUtil::compressBytes("{}"));
    const quint32 size = quint32(record.size());
    // Four bytes, highest first: a record of 300 bytes starts with 00 00 01 2C.
    const char head[4] = {char(size >> 24), char(size >> 16), char(size >> 8), char(size)};
    return QByteArray(head, 4) + record;
}

} // namespace

TEST(KeyCheckReadsTest, AReadThatFailedLeavesTheKeyUndecidedUnlessAnotherObjectReads)
{
    enum Object { rightKey, wrongKey, damaged, missing };
    const struct
    {
        const char *name;
        QList<Object> objects; // one device each
        const char *verdict;   // or the failure it throws
    } cases[] = {
        {"the one object lost",
         {missing},
         "无法核对空间密钥：设备 dev-0 的消息文件 2024-05-06-09.msg-0.gz.enc：不存在（404）"},
        {"another object reads", {missing, rightKey}, "readable"},
        {"a wrong key beside one lost",
         {wrongKey, missing},
         "无法核对空间密钥：设备 dev-1 的消息文件 2024-05-06-09.msg-0.gz.enc：不存在（404）"},
        {"only damaged bytes", {damaged}, "nothingToRead"},
        {"a wrong key beside damaged bytes", {damaged, wrongKey}, "unreadable"},
    };
    // Each case gets its own folder and storage, so no object or remembered answer carries over
    // from the one before.
    for (const auto &c : cases) {
        QTemporaryDir dir;
        base::FixedClock clock{0, QTimeZone(8 * 3600)};
        auto storage = std::make_shared<CountingStorage>(std::make_shared<FileStorageClient>(dir.filePath("storage")));
        ZoltbakConfig config = fileConfig("dev-b", dir.filePath("dev-b"), dir.filePath("storage"), &clock);
        config.storage = storage;
        config.isPrivate = true;
        config.secretKey = QStringLiteral("kid");
        config.secret = QStringLiteral("对的");
        for (qsizetype i = 0; i < c.objects.size(); ++i) {
            // The place in the list names the device: in {wrongKey, missing} the lost object
            // belongs to dev-1, which is why that failure names dev-1. The checking device is
            // dev-b, so all the objects are another device's.
            const QString path = config.getRemoteMessageRootPath()
                                 + QString("/dev-%1/2024-05-06-09.msg-0.gz.enc").arg(i);
            const Object object = c.objects[i];
            // A missing object is written too, with the same filler as a damaged one, and its path
            // is then put in notFound. The filler has no usable frame: read as a length, its first
            // four bytes give 2021161080, far more than the 64 bytes there are.
            base::test::wait(storage->writeFile(path, object == rightKey   ? sealedUnder(QStringLiteral("对的"))
                                                      : object == wrongKey ? sealedUnder(QStringLiteral("猜的"))
                                                                           : QByteArray(64, 'x')));
            if (object == missing)
                storage->notFound.insert(path);
        }
        QString outcome;
        try {
            // Verdicts and thrown failures end up in the same string, so one comparison covers
            // both. A value outside the three cases would leave it empty and fail.
            switch (base::test::wait(ZoltbakKeyCheck(config).run())) {
            case ZoltbakKeyVerdict::readable: outcome = "readable"; break;
            case ZoltbakKeyVerdict::unreadable: outcome = "unreadable"; break;
            case ZoltbakKeyVerdict::nothingToRead: outcome = "nothingToRead"; break;
            }
        } catch (const std::exception &e) {
            outcome = errorText(e);
        }
        EXPECT_EQ(outcome.toStdString(), c.verdict) << c.name;
    }
}
