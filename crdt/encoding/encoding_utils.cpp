/*
 * Selects the clients whose structs go beyond a state vector and writes, per client, the struct
 * count, the client, the starting clock and then the structs. Counts and clocks go to the rest
 * stream, while the client goes to its own column.
 */
#include "crdt/encoding/encoding_utils.h"

#include "crdt/encoding/update_encoder_v2.h"

#include <algorithm>
#include <vector>

namespace crdt {

void EncodingUtils::writeClientsStructs(UpdateEncoderV2 &encoder, StructStore &store, const StateVector &sv)
{
    std::vector<std::pair<qint64, qint64>> clients;
    for (const auto &entry : sv) {
        if (entry.second < store.getState(entry.first))
            clients.emplace_back(entry.first, entry.second);
    }
    for (const auto &entry : store.getStateVector()) {
        if (!sv.contains(entry.first))
            clients.emplace_back(entry.first, 0);
    }
    encoder.restEncoder().writeVarUint(quint32(clients.size()));
    // Descending client ids give a fixed order, whatever order the maps yield.
    std::sort(clients.begin(), clients.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    for (const auto &c : clients)
        writeStructs(encoder, *store.structs(c.first), c.first, c.second);
}

void EncodingUtils::writeStructs(UpdateEncoderV2 &encoder, const StructList &structs, qint64 client, qint64 clock)
{
    const qsizetype startIndex = StructStore::findIndexSS(structs, clock);
    ByteArrayOutputStream &rest = encoder.restEncoder();
    rest.writeVarUint(quint32(qsizetype(structs.size()) - startIndex));
    encoder.writeClient(client);
    rest.writeVarUint(quint32(clock));
    const AbstractStruct *first = structs[size_t(startIndex)];
    // Only the first struct can begin before the clock: one starting at 10 with clock 12 is
    // written from offset 2.
    first->write(encoder, clock - first->id().clock);
    for (size_t i = size_t(startIndex) + 1; i < structs.size(); ++i)
        structs[i]->write(encoder, 0);
}

} // namespace crdt
