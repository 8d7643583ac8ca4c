#pragma once

#include <QByteArray>
#include <QString>

namespace backup {

// SHA-256 digests as 64 lower-case hex characters: the content of every
// ".sha256" companion. Blocking for files.
class Sha256Util final
{
public:
    static QString sha256(const QString &text);
    static QString sha256Bytes(const QByteArray &bytes);
    static QString sha256File(const QString &path);
    static QByteArray sha256FileDigest(const QString &path);
};

} // namespace backup
