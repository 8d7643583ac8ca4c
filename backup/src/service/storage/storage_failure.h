#pragma once

#include "backup/src/utils/backup_error.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>

namespace backup {

// What a storage's answer means to the person who reads it: "不存在（404）",
// "无权访问（403）", "存储空间已满（507）"… The status stays in the text, so
// whoever looks after the server can look it up.
QString storageStatusText(int status);

// The same for an S3 answer, whose code says more than its status.
QString s3ErrorText(const QString &code, int status);

// What happened, without the request it came from: the storage's answer, the
// connection that failed, or else the error's own text. For reasons that
// name the object themselves.
QString failureCause(const std::exception_ptr &error);

// The storage holds no object where one was asked for: a checksum that is
// not there, found out by other means than the answer's status.
class MissingObjectError final : public BackupError
{
public:
    using BackupError::BackupError;
};

// The storage answered that the object is not there.
bool isNotFound(const std::exception_ptr &error);
// The storage itself did not answer (refused, reset, timed out): no later
// request of the same run would fare better.
bool isUnreachable(const std::exception_ptr &error);

// The checksum a ".sha256" object holds, as 64 hex digits; `bytes` is what
// reading it gave (none: missing). Throws a BackupError saying why when it
// is missing, empty or holds no checksum; callers name the object it is the
// checksum of. `trim` drops white space around the digits first (the message
// and asset readers' rule).
QString sidecarDigest(const std::optional<QByteArray> &bytes, bool trim);
// A failure of reading a ".sha256" object, saying so; a failed connection
// stays one, since callers tell the storage gone apart from one object.
std::exception_ptr sidecarUnreadable(const std::exception_ptr &failure, const QString &sidecarPath);
// The same for a ".sha256" object that could not be written.
std::exception_ptr sidecarUnwritable(const std::exception_ptr &failure, const QString &sidecarPath);
// Why `size` downloaded bytes were refused by their checksum.
QString digestMismatch(qint64 size);

// How a reason names the object stored at `path` (a key as the engine lays
// its objects out), one naming for what is read and what is sent: "设备
// aaaaaaaa 的消息文件 2027-01-01-20.msg-0.gz", "设备 aaaaaaaa 的 msg.lock",
// "设备 aaaaaaaa 的索引", "设备 aaaaaaaa 的设备信息", "设备列表", "消息文件夹
// 列表", "索引列表", "文件列表", "数据文件 <name>", "文件 <name>". A checksum's key names the object it is the
// checksum of; a key of no known place names its file.
QString storedObjectText(const QString &path);

// A failure of storing the object at `path`, naming it and saying what
// happened: "<object>：存储空间已满（507）", and for its checksum
// "<object>：校验文件无法写入：…". A failed connection stays one, and the
// stop of an app that is ending stays that stop.
std::exception_ptr storeFailure(const std::exception_ptr &failure, const QString &path);
// Awaits `store`, a write of the object at `path`, and fails as storeFailure says.
QCoro::Task<void> storeNamed(QString path, QCoro::Task<void> store);

} // namespace backup
