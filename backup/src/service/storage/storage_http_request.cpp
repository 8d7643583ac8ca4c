/*
 * Looks up and sets request headers by a linear, case-insensitive search that keeps their order.
 */
#include "backup/src/service/storage/storage_http_request.h"

namespace backup {

void StorageHttpRequest::setRawHeader(const QByteArray &name, const QByteArray &value)
{
    for (auto &[key, existing] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            // The name keeps its first spelling; only the value changes.
            existing = value;
            return;
        }
    }
    headers.append({name, value});
}

QByteArray StorageHttpRequest::rawHeader(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    // A missing header and an empty one look alike here; hasRawHeader tells them apart.
    return {};
}

bool StorageHttpRequest::hasRawHeader(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace backup
