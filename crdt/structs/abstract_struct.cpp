#include "crdt/structs/abstract_struct.h"

#include "crdt/encoding/update_encoder_v2.h"

namespace crdt {

AbstractStruct::~AbstractStruct() = default;
GC::~GC() = default;

QString ID::toString() const
{
    return QString(QStringLiteral("{client:") + QString::number(client) + QStringLiteral(",clock:")
                   + QString::number(clock) + QLatin1Char('}'));
}

bool GC::mergeWith(AbstractStruct *right)
{
    if (right->isItem())
        return false;
    length += right->length;
    return true;
}

void GC::write(UpdateEncoderV2 &encoder, qint64 offset) const
{
    encoder.writeInfo(0);
    encoder.writeLength(length - offset);
}

} // namespace crdt
