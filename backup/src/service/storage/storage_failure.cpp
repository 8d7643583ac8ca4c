/*
 * Turns storage exceptions into messages for the user and answers the questions callers ask of
 * them, such as whether an object is missing or the storage is out of reach. A cause is first
 * derived from the exception's type, S3 code or HTTP status, then prefixed with the object
 * concerned, which is named from its path. Rewrapping replaces the exception type, except that a
 * network failure stays one. Checksum files, the sidecars beside stored objects, get wording of
 * their own, and their content is validated here too.
 */
#include "backup/src/service/storage/storage_failure.h"

#include "backup/src/service/storage/s3_client.h"
#include "backup/src/service/storage/storage_http.h"
#include "backup/src/utils/backup_error.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace backup {

namespace {

QString nameOf(const QString &path)
{
    return path.section(u'/', -1);
}

QString withStatus(const char *text, int status)
{
    return QString(QString::fromUtf8(text) + QStringLiteral("（") + QString::number(status) + QStringLiteral("）"));
}

const QString kChecksumSuffix = QStringLiteral(".sha256");

// A device's id is long; its start tells it apart.
QString deviceText(const QString &deviceId)
{
    return QString(QStringLiteral("设备 ") + deviceId.left(8));
}

// "校验文件<verb>：" before the failure's cause; a failed connection stays
// one, since callers tell the storage gone apart from one object.
std::exception_ptr sidecarFailure(const std::exception_ptr &failure, const QString &sidecarPath, const char *verb)
{
    // For `verb` "无法读取" the cause reads "校验文件无法读取：" followed by the reason. The network error's
    // message also carries the sidecar's file name, while its cause leaves it out for callers that
    // name the object themselves.
    const QString what = QString::fromUtf8(verb) + QStringLiteral("：");
    const QString cause = QString(QStringLiteral("校验文件") + what + failureCause(failure));
    try {
        std::rethrow_exception(failure);
    } catch (const StorageNetworkError &e) {
        return std::make_exception_ptr(
            StorageNetworkError(QString(QStringLiteral("校验文件 ") + nameOf(sidecarPath) + u' ' + what + e.message()),
                                e.timedOut(), cause));
    } catch (...) {
    }
    // Other failures become a plain BackupError, so isNotFound no longer recognises a missing
    // sidecar after this; ask it about the original failure.
    return std::make_exception_ptr(BackupError(cause));
}

} // namespace

QString storageStatusText(int status)
{
    // 409, 423 and 507 are read in their WebDAV sense: a missing parent folder, a lock, and no
    // space left. 404 and 410 share one text, just as isNotFound treats them alike.
    switch (status) {
    case 401: return withStatus("用户名或密码错误，存储服务拒绝访问", status);
    case 403: return withStatus("无权访问", status);
    case 404:
    case 410: return withStatus("不存在", status);
    case 409: return withStatus("上级文件夹不存在", status);
    case 413: return withStatus("文件过大，存储服务拒绝接收", status);
    case 423: return withStatus("已被锁定", status);
    case 507: return withStatus("存储空间已满", status);
    default: break;
    }
    if (status >= 500)
        return withStatus("存储服务出错", status);
    // Not an answer a storage gives to that request: the address leads to a
    // web page, a sign-in page or a redirect instead.
    if (status >= 200 && status < 300)
        return QString(QStringLiteral("收到的不是存储服务的应答（") + QString::number(status)
                       + QStringLiteral("）：地址指向的可能是网页或登录页"));
    if (status >= 300 && status < 400)
        return QString(QStringLiteral("收到的不是存储服务的应答（") + QString::number(status)
                       + QStringLiteral(" 重定向）：地址可能有误，或已迁往别处"));
    return withStatus("存储服务拒绝了请求", status);
}

// Known codes decide the text ahead of the status, since one status covers several causes: 403
// comes with AccessDenied as well as with SignatureDoesNotMatch, and the user has to act
// differently on each.
QString s3ErrorText(const QString &code, int status)
{
    const QString suffix = code.isEmpty() ? QString::number(status) : QString(QString::number(status) + u' ' + code);
    auto text = [&](const char *what) {
        return QString(QString::fromUtf8(what) + QStringLiteral("（") + suffix + QStringLiteral("）"));
    };
    if (code == u"NoSuchKey" || code == u"NotFound")
        return text("不存在");
    if (code == u"NoSuchBucket")
        return text("存储桶不存在");
    if (code == u"InvalidAccessKeyId" || code == u"SignatureDoesNotMatch")
        return text("访问密钥错误，存储服务拒绝访问");
    if (code == u"AccessDenied" || code == u"AllAccessDisabled" || code == u"AccountProblem")
        return text("无权访问");
    if (code == u"QuotaExceeded" || code == u"XMinioStorageFull" || code == u"StorageFull")
        return text("存储空间已满");
    if (code == u"EntityTooLarge")
        return text("文件过大，存储服务拒绝接收");
    if (code == u"SlowDown" || code == u"ServiceUnavailable")
        return text("存储服务繁忙");
    if (code == u"RequestTimeTooSkewed")
        return text("本机时间与存储服务相差过多");
    const QString plain = storageStatusText(status);
    // Status texts that end in the closing bracket get the code put inside it: 500 with
    // "InternalError" turns "存储服务出错（500）" into "存储服务出错（500 InternalError）". The 2xx and 3xx texts
    // end in advice instead and are returned unchanged.
    if (code.isEmpty() || !plain.endsWith(QStringLiteral("）")))
        return plain;
    return QString(plain.chopped(1) + u' ' + code + QStringLiteral("）"));
}

// Gives the reason alone, without naming the object, so that callers can put their own prefix
// before it. Types not caught here, and a null pointer, go on to errorText.
QString failureCause(const std::exception_ptr &error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const S3Error &e) {
        return s3ErrorText(e.code(), e.status());
    } catch (const HttpStatusError &e) {
        return storageStatusText(e.statusCode());
    } catch (const StorageNetworkError &e) {
        // A network error that was already rewrapped carries a ready cause; a fresh one without it
        // falls back to its full text.
        return e.cause().isEmpty() ? errorText(e) : e.cause();
    } catch (const StorageAnswerError &e) {
        return e.cause();
    } catch (...) {
    }
    return errorText(error);
}

bool isNotFound(const std::exception_ptr &error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const S3Error &e) {
        // The code alone decides, not the status: a 404 with NoSuchBucket is not a missing object,
        // because there the whole bucket is absent.
        return e.code() == u"NoSuchKey" || e.code() == u"NotFound";
    } catch (const HttpStatusError &e) {
        return e.statusCode() == 404 || e.statusCode() == 410;
    } catch (const MissingObjectError &) {
        return true;
    } catch (...) {
    }
    return false;
}

// Recognises the failure by its type alone, which is why sidecarFailure and storeFailure build a
// new StorageNetworkError rather than a BackupError for it.
bool isUnreachable(const std::exception_ptr &error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const StorageNetworkError &) {
        return true;
    } catch (...) {
    }
    return false;
}

// Returns the 64 lower-case hex digits or throws. An absent file raises MissingObjectError, which
// isNotFound recognises, while an empty or malformed one raises BackupError. With `trim`,
// whitespace around the digest is accepted and a file of nothing but whitespace counts as empty;
// without it, even a final newline makes the content invalid.
QString sidecarDigest(const std::optional<QByteArray> &bytes, bool trim)
{
    if (!bytes)
        throw MissingObjectError(QStringLiteral("校验文件不存在（404）"));
    QStringDecoder decoder(QStringDecoder::Utf8);
    // Storing the result as a QString makes the decoding run now; decode() by itself returns a
    // lazy proxy, and hasError() below would have nothing to report.
    QString text = decoder.decode(*bytes);
    if (trim)
        text = text.trimmed();
    if (bytes->isEmpty() || (trim && text.isEmpty()))
        throw BackupError(QStringLiteral("校验文件为空"));
    // \A and \z bind the whole text, whereas "$" would also match before a trailing newline.
    static const QRegularExpression digest(QStringLiteral("\\A[0-9a-f]{64}\\z"));
    if (decoder.hasError() || !digest.match(text).hasMatch())
        throw BackupError(QStringLiteral("校验文件的内容不是有效的校验值（文件不完整或已损坏）"));
    return text;
}

std::exception_ptr sidecarUnreadable(const std::exception_ptr &failure, const QString &sidecarPath)
{
    return sidecarFailure(failure, sidecarPath, "无法读取");
}

std::exception_ptr sidecarUnwritable(const std::exception_ptr &failure, const QString &sidecarPath)
{
    return sidecarFailure(failure, sidecarPath, "无法写入");
}

QString digestMismatch(qint64 size)
{
    if (size == 0)
        return QStringLiteral("下载的内容为空，与校验值不符");
    return QString(QStringLiteral("内容与校验值不符（文件不完整或已损坏，下载了 ") + QString::number(size)
                   + QStringLiteral(" 字节）"));
}

// Names an object for the user from its path. A sidecar gets the name of the object it belongs to:
// "app/private/k1/messages/0123456789ab/7.sha256" loses its suffix, has its place at index 3, and
// becomes "设备 01234567 的消息文件 7". A path outside the layout yields its last segment.
QString storedObjectText(const QString &path)
{
    QString key = path;
    if (key.endsWith(kChecksumSuffix))
        key.chop(kChecksumSuffix.size());
    const QStringList parts = key.split(u'/', Qt::SkipEmptyParts);
    const QString name = parts.isEmpty() ? key : parts.last();
    // <app>/public/<place>/… or <app>/private/<key id>/<place>/…
    qsizetype at = -1;
    if (parts.size() >= 3 && parts[1] == u"public")
        at = 2;
    else if (parts.size() >= 4 && parts[1] == u"private")
        at = 3;
    if (at < 0)
        return name;
    const QString place = parts[at];
    const QStringList rest = parts.mid(at + 1);
    if (place == u"messages" && rest.isEmpty())
        return QStringLiteral("消息文件夹列表");
    if (place == u"indexes" && rest.size() < 2)
        return QStringLiteral("索引列表");
    if (place == u"assets" && rest.isEmpty())
        return QStringLiteral("文件列表");
    if (place == u"messages" && !rest.isEmpty()) {
        const QString device = deviceText(rest.first());
        if (rest.size() == 1)
            return QString(device + QStringLiteral(" 的消息文件夹"));
        if (name == u"msg.lock")
            return QString(device + QStringLiteral(" 的 msg.lock"));
        return QString(device + QStringLiteral(" 的消息文件 ") + name);
    }
    if (place == u"devices")
        return rest.isEmpty() ? QStringLiteral("设备列表")
                              : QString(deviceText(rest.first()) + QStringLiteral(" 的设备信息"));
    // The device is the last segment of an index path, not the first after the place.
    if (place == u"indexes" && rest.size() >= 2)
        return QString(deviceText(rest.last()) + QStringLiteral(" 的索引"));
    if (place == u"data" && !rest.isEmpty())
        return QString(QStringLiteral("数据文件 ") + name);
    if (place == u"assets" && !rest.isEmpty())
        return QString(QStringLiteral("文件 ") + (name.endsWith(QStringLiteral(".enc")) ? name.chopped(4) : name));
    return name;
}

// Puts the object's name before the cause of a failed write. `failure` must not be null, since it
// is rethrown to learn its type.
std::exception_ptr storeFailure(const std::exception_ptr &failure, const QString &path)
{
    try {
        std::rethrow_exception(failure);
    } catch (const SyncStoppedError &) {
        // A stopped sync is no fault of the object; the same exception is passed on so that its
        // type still reaches the caller.
        return failure;
    } catch (...) {
    }
    // For a sidecar the text names the object and then says that its checksum file could not be
    // written, so the two uploads can be told apart.
    const std::exception_ptr cause = path.endsWith(kChecksumSuffix) ? sidecarUnwritable(failure, path) : failure;
    const QString text = QString(storedObjectText(path) + QStringLiteral("：") + failureCause(cause));
    try {
        std::rethrow_exception(failure);
    } catch (const StorageNetworkError &e) {
        // The full text serves as the cause too, so a later failureCause still returns the
        // object's name with it.
        return std::make_exception_ptr(StorageNetworkError(text, e.timedOut(), text));
    } catch (...) {
    }
    return std::make_exception_ptr(BackupError(text));
}

// Awaits the store and rethrows its failure with the object named. Both parameters are taken by
// value, because the coroutine's frame has to own them while it is suspended.
QCoro::Task<void> storeNamed(QString path, QCoro::Task<void> store)
{
    std::exception_ptr failure;
    try {
        co_await std::move(store);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(storeFailure(failure, path));
}

} // namespace backup
