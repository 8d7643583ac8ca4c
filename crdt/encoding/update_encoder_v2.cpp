/*
 * Assembles an update from the finished columns and the rest stream, and packs delete ranges as
 * gaps from a running clock.
 */
#include "crdt/encoding/update_encoder_v2.h"

#include "crdt/utils/any.h"

#include <stdexcept>

namespace crdt {

DSEncoderV2::~DSEncoderV2() = default;

void DSEncoderV2::writeDsClock(qint64 clock)
{
    // Ranges 5 to 7 and 10 to 11 of one client give 5, 2 and then 2, 1, since writeDsLen leaves
    // the running clock at 8. Clocks must ascend, as the gap is written unsigned.
    const qint64 diff = clock - _dsCurVal;
    _dsCurVal = clock;
    _rest.writeVarUint(quint64(diff));
}

void DSEncoderV2::writeDsLen(qint64 len)
{
    if (len < 1)
        throw std::invalid_argument("Invalid delete length");
    _rest.writeVarUint(quint64(len - 1));
    _dsCurVal += len;
}

void UpdateEncoderV2::writeKey(const QString &key)
{
    _keyclockEncoder.write(_keyclock++);
    _stringEncoder.write(key);
}

void UpdateEncoderV2::writeAny(const Any &value)
{
    _rest.writeAny(value);
}

QByteArray UpdateEncoderV2::toArray()
{
    ByteArrayOutputStream out;
    out.write(0);
    out.writeVarUint8Array(_keyclockEncoder.toArray());
    out.writeVarUint8Array(_clientEncoder.toArray());
    out.writeVarUint8Array(_leftclockEncoder.toArray());
    out.writeVarUint8Array(_rightclockEncoder.toArray());
    out.writeVarUint8Array(_infoEncoder.toArray());
    out.writeVarUint8Array(_stringEncoder.toArray());
    out.writeVarUint8Array(_parentInfoEncoder.toArray());
    out.writeVarUint8Array(_typeRefEncoder.toArray());
    out.writeVarUint8Array(_lengthEncoder.toArray());
    // The rest goes last and without a length prefix, as it runs to the end.
    out.writeBytes(_rest.toByteArray());
    return out.toByteArray();
}

} // namespace crdt
