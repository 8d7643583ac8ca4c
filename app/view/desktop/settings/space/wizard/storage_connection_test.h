#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QString>

namespace backup {
class ZoltbakStorageClientService;
}

namespace tavrio {

// The write, read-back and compare that proves a storage works, on any client.
class StorageConnectionTest final
{
public:
    static inline const QString kFolder = QStringLiteral("tavrio_test");
    static inline const QString kFile = QStringLiteral("tavrio_test/connection_test.txt");
    static inline const QString kReadFailed = QStringLiteral("读取测试文件失败");
    static inline const QString kMismatch = QStringLiteral("数据一致性校验失败");

    // Completes on success, throws base::Error otherwise. The probe file is
    // removed whatever happened, and the test folder with it when nothing
    // else is in it; errors of the folder steps never decide.
    static QCoro::Task<void> run(backup::ZoltbakStorageClientService &client);
    static bool listsEqual(const QByteArray &a, const QByteArray &b);
    // "Tavrio Connection Test - " and the local time in ISO 8601, without zone.
    static QByteArray content();

private:
    static QCoro::Task<void> removeProbe(backup::ZoltbakStorageClientService &client, bool heldNothing);
};

} // namespace tavrio
