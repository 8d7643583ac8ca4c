#include "crdt/encoding/byte_array_output_stream.h"

#include "crdt/utils/any.h"

#include <QUrl>

#include <cstring>
#include <stdexcept>

namespace crdt {

ByteArrayOutputStream::ByteArrayOutputStream() : _buf(32, '\0') {}

void ByteArrayOutputStream::ensure(qint64 more)
{
    const qint64 needed = _count + more;
    if (needed > _buf.size())
        _buf.resize(qsizetype(needed * 2));
}

void ByteArrayOutputStream::write(quint8 byte)
{
    ensure(1);
    _buf[qsizetype(_count++)] = char(byte);
}

void ByteArrayOutputStream::writeBytes(const QByteArray &bytes)
{
    ensure(bytes.size());
    std::memcpy(_buf.data() + _count, bytes.constData(), size_t(bytes.size()));
    _count += bytes.size();
}

void ByteArrayOutputStream::writeBuffer(const QByteArray &bytes, qint64 length)
{
    if (length < 0 || length > bytes.size())
        throw std::out_of_range("Invalid offset or length");
    writeBytes(bytes.left(qsizetype(length)));
}

void ByteArrayOutputStream::writeVarUint(quint64 n)
{
    while (n > 127) {
        write(quint8((n & 0x7F) | 0x80));
        n >>= 7;
    }
    write(quint8(n & 0x7F));
}

void ByteArrayOutputStream::writeVarInt(qint64 n, bool treatZeroAsNegative)
{
    const bool negative = n < 0 || (n == 0 && treatZeroAsNegative);
    quint64 m = n < 0 ? quint64(0) - quint64(n) : quint64(n);
    write(quint8((m >= 64 ? 0x80 : 0) | (negative ? 0x40 : 0) | (m & 0x3F)));
    m >>= 6;
    while (m > 0) {
        write(quint8((m > 127 ? 0x80 : 0) | (m & 0x7F)));
        m >>= 7;
    }
}

void ByteArrayOutputStream::writeVarString(const QString &s)
{
    // The reader decodes a URI component, so unreserved marks stay literal.
    const QByteArray encoded = QUrl::toPercentEncoding(s, QByteArrayLiteral("!~*'()"));
    writeVarUint(quint64(encoded.size()));
    writeBytes(encoded);
}

void ByteArrayOutputStream::writeVarUint8Array(const QByteArray &bytes)
{
    writeVarUint(quint64(bytes.size()));
    writeBytes(bytes);
}

void ByteArrayOutputStream::writeAny(const Any &value)
{
    switch (value.kind()) {
    case Any::Kind::String:
        write(119);
        writeVarString(value.toString());
        return;
    case Any::Kind::Bool:
        write(value.toBool() ? 120 : 121);
        return;
    case Any::Kind::Double: {
        write(123);
        const double d = value.toDouble();
        quint64 bits;
        std::memcpy(&bits, &d, sizeof bits);
        for (int shift = 56; shift >= 0; shift -= 8)
            write(quint8((bits >> shift) & 0xFF));
        return;
    }
    case Any::Kind::Int:
        write(125);
        writeVarInt(value.toInt());
        return;
    case Any::Kind::Null:
        write(126);
        return;
    case Any::Kind::Bytes:
        // Byte values are stored by the editor's callers too; the format's
        // binary tag keeps the update listener from failing on them.
        write(116);
        writeVarUint8Array(value.toBytes());
        return;
    case Any::Kind::List:
        write(117);
        writeVarUint(quint64(value.list().size()));
        for (const Any &v : value.list())
            writeAny(v);
        return;
    case Any::Kind::Map:
        write(118);
        writeVarUint(quint64(value.map().size()));
        for (const auto &entry : value.map()) {
            writeVarString(entry.first);
            writeAny(entry.second);
        }
        return;
    case Any::Kind::Type:
    case Any::Kind::Doc:
        break;
    }
    throw std::invalid_argument(QString(QStringLiteral("Unsupported object type: ") + value.typeName()).toStdString());
}

QString ByteArrayOutputStream::toString() const
{
    QString out;
    out.reserve(qsizetype(_count));
    for (qint64 i = 0; i < _count; ++i)
        out.append(QChar(quint8(_buf[qsizetype(i)])));
    return out;
}

} // namespace crdt
