#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace tavrio {

// Remembers, in a fixed 1 MiB whatever the number of keys, which keys may
// have been written: a key it was given always answers true, a key it was not
// given answers false but for a small share of false positives (below 1 % up
// to some 300,000 keys). A false positive only costs the caller a read.
class WrittenKeyFilter final
{
public:
    static constexpr std::size_t kBits = std::size_t(1) << 23;
    // Past this many keys the false positives cost more reads than the filter saves.
    static constexpr std::size_t kUsefulUpTo = 1000000;

    WrittenKeyFilter();

    void add(const QString &key);
    bool mayContain(const QString &key) const;
    // Keys added, counting a key given twice twice.
    std::size_t added() const { return _added; }
    bool isUseful() const { return _added <= kUsefulUpTo; }

private:
    std::vector<std::uint64_t> _words;
    std::size_t _added = 0;
};

} // namespace tavrio
