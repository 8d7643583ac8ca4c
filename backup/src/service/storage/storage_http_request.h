#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>

namespace backup {

// What a storage client asks for: where, and the headers it sets itself.
struct StorageHttpRequest
{
    explicit StorageHttpRequest(QUrl target = {}) : url(std::move(target)) {}

    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;

    // Replaces a header of the same name (any case).
    void setRawHeader(const QByteArray &name, const QByteArray &value);
    QByteArray rawHeader(const QByteArray &name) const;
    bool hasRawHeader(const QByteArray &name) const;
};

} // namespace backup
