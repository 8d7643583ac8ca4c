/*
 * The encoders hold the current run as a value and a count, and write what closes it once a
 * differing value arrives. A toArray that flushes does not clear the count, so a single call ends
 * the column.
 */
#include "crdt/encoding/column_encoders.h"

#include <cstdlib>

namespace crdt {

AbstractStreamEncoder::~AbstractStreamEncoder() = default;

void RleEncoder::write(quint8 v)
{
    if (_state && *_state == v) {
        ++_count;
        return;
    }
    // The count follows its byte only when the next byte differs, so the last run carries none: 7,
    // 7, 7, 9 gives 7, 2, 9.
    if (_count > 0)
        stream.writeVarUint(quint64(_count - 1));
    _count = 1;
    stream.write(v);
    _state = v;
}

void UintOptRleEncoder::write(qint64 v)
{
    if (_state == v) {
        ++_count;
        return;
    }
    flush();
    _count = 1;
    _state = v;
}

void UintOptRleEncoder::flush()
{
    if (_count == 0)
        return;
    if (_count == 1) {
        stream.writeVarInt(_state);
    } else {
        // A minus sign marks a run, so values must not be negative; zero needs the extra flag. 5,
        // 5, 5 gives -5, 1.
        stream.writeVarInt(-_state, _state == 0);
        stream.writeVarUint(quint64(_count - 2));
    }
}

QByteArray UintOptRleEncoder::toArray()
{
    flush();
    return stream.toByteArray();
}

void IntDiffOptRleEncoder::write(qint64 v)
{
    if (_diff == v - _state) {
        _state = v;
        ++_count;
        return;
    }
    flush();
    _count = 1;
    _diff = v - _state;
    _state = v;
}

void IntDiffOptRleEncoder::flush()
{
    if (_count == 0)
        return;
    // The lowest bit says whether a run length follows: 3, 4, 5 gives 6, then 3 and 0.
    const qint64 f = _count > 1 ? 1 : 0;
    const qint64 magnitude = 2 * std::llabs(_diff) + f;
    stream.writeVarInt(_diff < 0 ? -magnitude : magnitude);
    if (_count > 1)
        stream.writeVarUint(quint64(_count - 2));
}

QByteArray IntDiffOptRleEncoder::toArray()
{
    flush();
    return stream.toByteArray();
}

void StringEncoder::write(const QString &s)
{
    _sb += s;
    _lengthEncoder.write(s.size());
}

QByteArray StringEncoder::toArray()
{
    ByteArrayOutputStream out;
    out.writeVarString(_sb);
    out.writeBytes(_lengthEncoder.toArray());
    return out.toByteArray();
}

} // namespace crdt
