#pragma once

#include <QByteArray>
#include <QString>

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

// The storage answered that the object is not there.
bool isNotFound(const std::exception_ptr &error);

// The checksum a ".sha256" object holds, as 64 hex digits; `bytes` is what
// reading it gave (none: missing). Throws a BackupError saying why when it
// is missing, empty or holds no checksum; callers name the object it is the
// checksum of. `trim` drops white space around the digits first (the message
// and asset readers' rule).
QString sidecarDigest(const std::optional<QByteArray> &bytes, bool trim);
// A failure of reading a ".sha256" object, saying so; a failed connection
// stays one, since callers tell the storage gone apart from one object.
std::exception_ptr sidecarUnreadable(const std::exception_ptr &failure, const QString &sidecarPath);
// Why `size` downloaded bytes were refused by their checksum.
QString digestMismatch(qint64 size);

} // namespace backup
