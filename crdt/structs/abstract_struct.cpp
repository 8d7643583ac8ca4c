#include "crdt/structs/abstract_struct.h"

#include "crdt/encoding/update_encoder_v2.h"
#include "crdt/structs/item.h"

#include <stdexcept>

namespace crdt {

AbstractStruct::AbstractStruct(ID id, qint64 length, bool isItem)
    : id(id), length(quint32(length)), info(isItem ? kItemFlag : 0)
{
    if (!fitsLength(length))
        throw std::length_error("a struct's run is too long");
}

GC::~GC() = default;

void AbstractStruct::operator delete(AbstractStruct *s, std::destroying_delete_t)
{
    if (s->isItem()) {
        Item::destroy(static_cast<Item *>(s));
    } else {
        GC *gc = static_cast<GC *>(s);
        gc->~GC();
        ::operator delete(gc);
    }
}

bool AbstractStruct::mergeWith(AbstractStruct *right)
{
    return isItem() ? static_cast<Item *>(this)->mergeWith(right) : static_cast<GC *>(this)->mergeWith(right);
}

void AbstractStruct::write(UpdateEncoderV2 &encoder, qint64 offset) const
{
    if (isItem())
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
    if (right->isItem() || !fitsLength(qint64(length) + right->length))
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
