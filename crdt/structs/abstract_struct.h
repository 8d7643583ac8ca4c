#pragma once

#include "crdt/utils/id.h"

namespace crdt {

class UpdateEncoderV2;

// A run of units of one client at consecutive clocks: an item or a
// placeholder for collected content.
class AbstractStruct
{
public:
    AbstractStruct(ID id, qint64 length) : id(id), length(length) {}
    virtual ~AbstractStruct();

    virtual bool isItem() const = 0;
    virtual bool deleted() const = 0;
    virtual bool mergeWith(AbstractStruct *right) = 0;
    virtual void write(UpdateEncoderV2 &encoder, qint64 offset) const = 0;

    ID id;
    qint64 length;
};

// Collected content whose items are gone; only id and length remain.
class GC final : public AbstractStruct
{
public:
    using AbstractStruct::AbstractStruct;
    ~GC() override;

    bool isItem() const override { return false; }
    bool deleted() const override { return true; }
    bool mergeWith(AbstractStruct *right) override;
    void write(UpdateEncoderV2 &encoder, qint64 offset) const override;
};

} // namespace crdt
