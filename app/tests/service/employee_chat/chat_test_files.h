#pragma once

#include "base/testing/sha256sum.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace tavrio::test {

using base::test::sha256sum;

// A file of that length; beyond its head it is sparse.
inline QString makeFile(const QString &path, qint64 size, const QByteArray &head = {})
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(head.left(size));
    f.resize(size);
    return path;
}

} // namespace tavrio::test
