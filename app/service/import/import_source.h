#pragma once

#include "app/service/import/data_stats.h"

#include <QString>

#include <memory>

namespace tavrio {

enum class ImportSourceType { local, space, server };

// One source of a batch import, as the wizard lists it and the coordinator runs it.
class ImportSource
{
public:
    virtual ~ImportSource();
    virtual QString sourceId() const = 0;
    virtual QString sourceName() const = 0;
    virtual ImportSourceType sourceType() const = 0;
    virtual DataStats stats() const = 0;
    virtual base::Json toJson() const = 0;
    virtual QString toString() const = 0;
    // Value equality within one kind of source; sources of two kinds differ.
    virtual bool equals(const ImportSource &other) const = 0;
    virtual size_t hash() const = 0;
    QString compactSummary() const { return stats().compactSummary(); }

    friend bool operator==(const ImportSource &a, const ImportSource &b) { return a.equals(b); }
};

using ImportSourcePtr = std::shared_ptr<const ImportSource>;

} // namespace tavrio
