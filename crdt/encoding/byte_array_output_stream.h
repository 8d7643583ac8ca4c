#pragma once

#include <QByteArray>
#include <QString>

namespace crdt {

class Any;

// Growable byte buffer with the variable-length writers of the update format.
class ByteArrayOutputStream
{
public:
    ByteArrayOutputStream();

    void write(quint8 byte);
    void writeBytes(const QByteArray &bytes);
    void writeBuffer(const QByteArray &bytes, qint64 length);
    void writeVarUint(quint64 n);
    void writeVarInt(qint64 n, bool treatZeroAsNegative = false);
    void writeVarString(const QString &s);
    void writeVarUint8Array(const QByteArray &bytes);
    void writeAny(const Any &value);

    QByteArray toByteArray() const { return QByteArray(_buf.constData(), qsizetype(_count)); }
    QString toString() const;
    qint64 count() const { return _count; }

private:
    void ensure(qint64 more);

    QByteArray _buf;
    qint64 _count = 0;
};

} // namespace crdt
