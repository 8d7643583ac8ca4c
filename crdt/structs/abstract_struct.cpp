#include "crdt/structs/abstract_struct.h"

#include "crdt/encoding/update_encoder_v2.h"
#include "crdt/structs/item.h"

namespace crdt {

GC::~GC() = default;

void AbstractStruct::operator delete(AbstractStruct *s, std::destroying_delete_t)
{
    if (s->_isItem) {
        Item::destroy(static_cast<Item *>(s));
    } else {
        GC *gc = static_cast<GC *>(s);
        gc->~GC();
        ::operator delete(gc);
    }
}

bool AbstractStruct::mergeWith(AbstractStruct *right)
{
    return _isItem ? static_cast<Item *>(this)->mergeWith(right) : static_cast<GC *>(this)->mergeWith(right);
}

void AbstractStruct::write(UpdateEncoderV2 &encoder, qint64 offset) const
{
    if (_isItem)
        static_cast<const Item *>(this)->write(encoder, offset);
    else
        static_cast<const GC *>(this)->write(encoder, offset);
}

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
