#include "app/service/sync/data_kind_registry.h"

#include "local_store/src/services/local_tag_scan_service.h"

#include <QtGlobal>

#include <algorithm>
#include <stdexcept>

namespace tavrio {

const DataKindRegistry &DataKindRegistry::instance()
{
    static const DataKindRegistry registry = [] {
        DataKindRegistry filled;
        registerDataKinds(filled);
        for (ZoltbakDataType type : allZoltbakDataTypes()) {
            const auto &kind = filled._kinds[std::size_t(type)];
            if (!kind)
                qFatal("data kind %d has no registry entry", int(type));
            // Rows of a table leave in their service's form, or not at all.
            if (!kind->table.isEmpty() && (!kind->record || !kind->record->read || !kind->record->pushed))
                qFatal("data kind %d has a table but no record form", int(type));
        }
        return filled;
    }();
    return registry;
}

void DataKindRegistry::add(DataKind kind)
{
    auto &slot = _kinds[std::size_t(kind.type)];
    if (slot)
        throw std::logic_error("data kind registered twice: " + slot->wireName.toStdString());
    if (kind.wireName.isEmpty() || !kind.converter)
        throw std::logic_error("data kind without wire name or converter");
    slot = std::move(kind);
}

void DataKindRegistry::setRecordForm(ZoltbakDataType type, DataKindRecordForm form)
{
    auto &slot = _kinds[std::size_t(type)];
    if (!slot)
        throw std::logic_error("record form for a kind not registered: " + std::to_string(int(type)));
    slot->record = std::move(form);
}

const DataKind &DataKindRegistry::kind(ZoltbakDataType type) const
{
    const auto &slot = _kinds[std::size_t(type)];
    if (!slot)
        throw std::logic_error("data kind not registered: " + std::to_string(int(type)));
    return *slot;
}

const DataKind *DataKindRegistry::find(const QString &wireName) const
{
    for (const auto &slot : _kinds) {
        if (slot && slot->wireName == wireName)
            return &*slot;
    }
    return nullptr;
}

std::vector<const DataKind *> DataKindRegistry::kinds() const
{
    std::vector<const DataKind *> out;
    for (const auto &slot : _kinds) {
        if (slot)
            out.push_back(&*slot);
    }
    return out;
}

std::vector<const DataKind *> DataKindRegistry::mergedKinds() const
{
    std::vector<const DataKind *> out = kinds();
    std::erase_if(out, [](const DataKind *k) { return !k->merge; });
    return out;
}

std::vector<const DataKind *> DataKindRegistry::packedKinds() const
{
    std::vector<const DataKind *> out = kinds();
    std::erase_if(out, [](const DataKind *k) { return !k->packing; });
    std::stable_sort(out.begin(), out.end(),
                     [](const DataKind *a, const DataKind *b) { return a->packing->rank < b->packing->rank; });
    return out;
}

QList<local_store::TaggedTable> DataKindRegistry::taggedTables() const
{
    std::vector<const DataKind *> tagged = kinds();
    std::erase_if(tagged, [](const DataKind *k) { return !k->tagTarget; });
    std::stable_sort(tagged.begin(), tagged.end(), [](const DataKind *a, const DataKind *b) {
        return a->tagTarget->scanRank < b->tagTarget->scanRank;
    });
    QList<local_store::TaggedTable> out;
    for (const DataKind *k : tagged)
        out.append(taggedTable(*k));
    return out;
}

local_store::TaggedTable DataKindRegistry::taggedTable(const DataKind &kind)
{
    if (!kind.tagTarget)
        throw std::logic_error("data kind has no tag target: " + kind.wireName.toStdString());
    return {kind.table, kind.tagTarget->targetType, kind.tagTarget->label};
}

} // namespace tavrio
