#include "app/utils/sha256_util.h"

#include "base/background.h"
#include "base/error.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace tavrio {

namespace {

// The missing path travels with the error so the caller can name it.
class FileMissingError final : public base::Error
{
public:
    explicit FileMissingError(QString path) : base::Error(QStringLiteral("文件不存在")), _path(std::move(path)) {}
    const QString &path() const { return _path; }

private:
    QString _path;
};

} // namespace

QCoro::Task<QString> Sha256Util::sha256File(QString path)
{
    if (!QFileInfo(path).isFile())
        throw FileMissingError(path);
    co_return co_await base::runInBackground([path]() -> QString {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw base::Error(QStringLiteral("无法读取文件: ") + path);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (!hash.addData(&file))
            throw base::Error(QStringLiteral("无法读取文件: ") + path);
        return QString::fromLatin1(hash.result().toHex());
    });
}

QString Sha256Util::sha256Bytes(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

} // namespace tavrio
