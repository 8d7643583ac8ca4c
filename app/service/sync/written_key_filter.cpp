/*
 * A Bloom filter with two probes per key: adding sets two bits, and a lookup answers true only if
 * both are set. Bits are never cleared, so an added key is always found and no key can be removed.
 */
#include "app/service/sync/written_key_filter.h"

#include <QHashFunctions>

namespace tavrio {

namespace {

// Two probes from one 64-bit hash and a second seed.
struct WrittenKeyProbes
{
    std::size_t first;
    std::size_t second;
};

WrittenKeyProbes writtenKeyProbes(const QString &key)
{
    const std::size_t a = qHash(key, std::size_t(0x9e3779b97f4a7c15ULL));
    const std::size_t b = qHash(key, std::size_t(0xc2b2ae3d27d4eb4fULL));
    return {a % WrittenKeyFilter::kBits, b % WrittenKeyFilter::kBits};
}

} // namespace

// 2^23 bits make 131072 words of 64 bits.
WrittenKeyFilter::WrittenKeyFilter() : _words(kBits / 64, 0) {}

void WrittenKeyFilter::add(const QString &key)
{
    const WrittenKeyProbes probes = writtenKeyProbes(key);
    // Bit 130, for example, is bit 2 of word 2.
    _words[probes.first / 64] |= std::uint64_t(1) << (probes.first % 64);
    _words[probes.second / 64] |= std::uint64_t(1) << (probes.second % 64);
    ++_added;
}

bool WrittenKeyFilter::mayContain(const QString &key) const
{
    const WrittenKeyProbes probes = writtenKeyProbes(key);
    return (_words[probes.first / 64] >> (probes.first % 64) & 1U)
           && (_words[probes.second / 64] >> (probes.second % 64) & 1U);
}

} // namespace tavrio
