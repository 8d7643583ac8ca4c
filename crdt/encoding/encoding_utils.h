#pragma once

#include "crdt/utils/struct_store.h"

namespace crdt {

class UpdateEncoderV2;

// Writes the structs of every client that moved past a state vector.
class EncodingUtils final
{
public:
    static void writeClientsStructs(UpdateEncoderV2 &encoder, StructStore &store, const StateVector &sv);
    static void writeStructs(UpdateEncoderV2 &encoder, const StructList &structs, qint64 client, qint64 clock);
};

} // namespace crdt
