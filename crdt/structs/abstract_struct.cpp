/*
 * Holds what items and collected runs have in common and passes calls to the right kind by testing
 * a flag in info. Ids that exceed 32 bits go to a table keyed by the struct's address, and
 * kWideIdFlag tells id() and the destructor to look there.
 */
#include "crdt/structs/abstract_struct.h"

#include "crdt/encoding/update_encoder_v2.h"
#include "crdt/structs/item.h"
#include "crdt/structs/side_table.h"

#include <stdexcept>

namespace crdt {

namespace {

// Ids too wide for a struct's own fields, by struct.
SideTable<AbstractStruct, ID> &wideIdTable()
{
    // Never destroyed: structs of documents that outlive static destruction
    // still look themselves up when they go.
    static auto *table = new SideTable<AbstractStruct, ID>;
    return *table;
}

bool fitsNarrow(const ID &id)
{
    // The unsigned casts turn a negative client or clock into a huge number, so it goes to the
    // table as well.
    return quint64(id.client) <= 0xFFFFFFFFu && quint64(id.clock) <= 0xFFFFFFFFu;
}

} // namespace

AbstractStruct::AbstractStruct(ID id, qint64 length, bool isItem)
    : length(quint32(length)), info(isItem ? kItemFlag : 0), _client(quint32(id.client)), _clock(quint32(id.clock))
{
    // Tests the parameter, not the narrowed field, and comes before the table entry: a throwing
    // constructor runs no destructor, so the entry would stay behind.
    if (!fitsLength(length))
        throw std::length_error("a struct's run is too long");
    if (!fitsNarrow(id)) {
        wideIdTable().set(this, id);
        info |= kWideIdFlag;
    }
}

ID AbstractStruct::wideId() const
{
    return wideIdTable().find(this).value_or(ID());
}

void AbstractStruct::forgetWideId()
{
    wideIdTable().erase(this);
}

GC::~GC() = default;

void AbstractStruct::operator delete(AbstractStruct *s, std::destroying_delete_t)
{
    // A destroying delete receives the object still alive, so the flag can be read, but it must
    // run the destructor and free the memory itself.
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
    // Adjacent clocks are not tested here, and right is left for the caller to remove.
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
