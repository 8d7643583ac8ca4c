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
    ~AbstractStruct()
    {
        if (info & kWideIdFlag) [[unlikely]]
            forgetWideId();
    }

    bool isItem() const { return info & kItemFlag; }
    bool deleted() const { return !isItem() || (info & kDeletedFlag); }
    bool mergeWith(AbstractStruct *right);
    void write(UpdateEncoderV2 &encoder, qint64 offset) const;

    // The longest run one struct holds. Four billion units is more than any
    // document keeps in memory; a run that would grow past it is not merged
    // or grown in place, so the next units start a struct of their own.
    static constexpr qint64 kMaxLength = 0xFFFFFFFF;
    static bool fitsLength(qint64 length) { return length >= 0 && length <= kMaxLength; }

    // Read on every lookup in a client's list, so never a call for the ids
    // every client this app makes holds.
    Q_ALWAYS_INLINE ID id() const
    {
        if (info & kWideIdFlag) [[unlikely]]
            return wideId();
        return ID(_client, _clock);
    }

    // Units of the run, 32 bits so a struct's header is two words.
    quint32 length;
    // The kind and an item's flags (Item::Flag).
    int info;

protected:
    static constexpr int kDeletedFlag = 4;
    static constexpr int kWideIdFlag = 1 << 29;
    static constexpr int kItemFlag = 1 << 30;

    // Throws std::length_error for a length past kMaxLength.
    AbstractStruct(ID id, qint64 length, bool isItem);

private:
    // A client past 32 bits or a clock past four billion, which only a
    // foreign peer could write: kept beside the structs (kWideIdFlag).
    ID wideId() const;
    void forgetWideId();

    quint32 _client;
    quint32 _clock;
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
