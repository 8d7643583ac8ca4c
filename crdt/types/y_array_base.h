#pragma once

#include "crdt/types/abstract_type.h"

namespace crdt {

// List operations over a type's item chain, shared by arrays and texts.
class YArrayBase : public AbstractType
{
public:
    ~YArrayBase() override;

    // Throws std::out_of_range for an index past the length.
    void insertGenerics(Transaction &tr, qint64 index, const AnyList &values);
    void insertGenericsAfter(Transaction &tr, Item *left, const AnyList &values);
    void deleteImpl(Transaction &tr, qint64 index, qint64 length);
};

} // namespace crdt
