#pragma once

#include "crdt/encoding/byte_array_output_stream.h"

#include <optional>

namespace crdt {

class AbstractStreamEncoder
{
public:
    virtual ~AbstractStreamEncoder();
    ByteArrayOutputStream stream;
};

// Runs of equal bytes: the byte, then (on the next change) the run length − 1.
class RleEncoder final : public AbstractStreamEncoder
{
public:
    void write(quint8 v);
    QByteArray toArray() const { return stream.toByteArray(); }

private:
    std::optional<quint8> _state;
    qint64 _count = 0;
};

// Unsigned values; a run is written as the negated value and its length − 2.
class UintOptRleEncoder final : public AbstractStreamEncoder
{
public:
    void write(qint64 v);
    QByteArray toArray();

private:
    void flush();
    qint64 _state = 0;
    qint64 _count = 0;
};

// Values as runs of equal differences.
class IntDiffOptRleEncoder final : public AbstractStreamEncoder
{
public:
    void write(qint64 v);
    QByteArray toArray();

private:
    void flush();
    qint64 _state = 0;
    qint64 _diff = 0;
    qint64 _count = 0;
};

// All strings joined, plus their UTF-16 lengths in their own column.
class StringEncoder final
{
public:
    void write(const QString &s);
    QByteArray toArray();

private:
    QString _sb;
    UintOptRleEncoder _lengthEncoder;
};

} // namespace crdt
