#pragma once

#include "crdt/utils/id.h"

#include <new>

namespace crdt {

class UpdateEncoderV2;

// A run of units of one client at consecutive clocks: an item or a
// placeholder for collected content. The two kinds are told apart by a flag
// instead of a table of virtual functions, which would cost every item of a
// large document a pointer and its allocation a size class.
class AbstractStruct
{
public:
    // Structs are owned through base pointers; deleting one runs the
    // destructor of its kind.
    static void operator delete(AbstractStruct *s, std::destroying_delete_t);
    // Not virtual: only the delete above reaches it, after the kind's own.
    ~AbstractStruct() = default;

    bool isItem() const { return _isItem; }
    bool deleted() const { return !_isItem || (info & kDeletedFlag); }
    bool mergeWith(AbstractStruct *right);
    void write(UpdateEncoderV2 &encoder, qint64 offset) const;

    ID id;
    qint64 length;
    // An item's flags (Item::Flag); here so they share the word of the kind.
    int info = 0;

protected:
    static constexpr int kDeletedFlag = 4;

    AbstractStruct(ID id, qint64 length, bool isItem) : id(id), length(length), _isItem(isItem) {}

private:
    bool _isItem;
};

// Collected content whose items are gone; only id and length remain.
class GC final : public AbstractStruct
{
public:
    GC(ID id, qint64 length) : AbstractStruct(id, length, false) {}
    ~GC();

    bool isItem() const { return false; }
    bool deleted() const { return true; }
    bool mergeWith(AbstractStruct *right);
    void write(UpdateEncoderV2 &encoder, qint64 offset) const;
};

} // namespace crdt
