/*
 * Splits the fields of an update over separate columns, so that like values lie next to each
 * other, and sends the remaining data to a rest stream. Callers write field by field; the base
 * class tracks a running clock for delete ranges, and the derived toArray puts the columns in
 * front of the rest.
 */
#pragma once

#include "crdt/encoding/byte_array_output_stream.h"
#include "crdt/encoding/column_encoders.h"
#include "crdt/utils/id.h"

#include <QHash>

namespace crdt {

class Any;

// Delete-set writer: clocks relative to a running clock, lengths minus one.
class DSEncoderV2
{
public:
    // Keeps a reference, so the stream must outlive the encoder.
    explicit DSEncoderV2(ByteArrayOutputStream &rest) : _rest(rest) {}
    virtual ~DSEncoderV2();

    // Needed before each client's ranges: the next client's first clock may be lower than the
    // running clock, and the gap is written unsigned.
    void resetDsCurVal() { _dsCurVal = 0; }
    void writeDsClock(qint64 clock);
    void writeDsLen(qint64 len);
    ByteArrayOutputStream &restEncoder() { return _rest; }
    virtual QByteArray toArray() { return _rest.toByteArray(); }

protected:
    ByteArrayOutputStream &_rest;
    qint64 _dsCurVal = 0;
};

// Version-2 update: every field kind in its own run-length column.
class UpdateEncoderV2 final : public DSEncoderV2
{
public:
    explicit UpdateEncoderV2(ByteArrayOutputStream &rest) : DSEncoderV2(rest) {}

    // Shares one client column with writeLeftId and writeRightId, so the order of these calls
    // decides which client a reader meets next.
    void writeClient(qint64 client) { _clientEncoder.write(client); }
    void writeLeftId(const ID &id)
    {
        _clientEncoder.write(id.client);
        _leftclockEncoder.write(id.clock);
    }
    void writeRightId(const ID &id)
    {
        _clientEncoder.write(id.client);
        _rightclockEncoder.write(id.clock);
    }
    void writeInfo(int info) { _infoEncoder.write(quint8(info)); }
    void writeParentInfo(bool isYKey) { _parentInfoEncoder.write(isYKey ? 1 : 0); }
    void writeString(const QString &s) { _stringEncoder.write(s); }
    void writeTypeRef(int ref) { _typeRefEncoder.write(ref); }
    void writeLength(qint64 len) { _lengthEncoder.write(len); }
    void writeKey(const QString &key);
    void writeAny(const Any &value);
    void writeBuffer(const QByteArray &bytes) { _rest.writeVarUint8Array(bytes); }
    QByteArray toArray() override;

private:
    qint64 _keyclock = 0;
    QHash<QString, qint64> _keyMap;
    IntDiffOptRleEncoder _keyclockEncoder;
    UintOptRleEncoder _clientEncoder;
    IntDiffOptRleEncoder _leftclockEncoder;
    IntDiffOptRleEncoder _rightclockEncoder;
    RleEncoder _infoEncoder;
    StringEncoder _stringEncoder;
    RleEncoder _parentInfoEncoder;
    UintOptRleEncoder _typeRefEncoder;
    UintOptRleEncoder _lengthEncoder;
};

} // namespace crdt
