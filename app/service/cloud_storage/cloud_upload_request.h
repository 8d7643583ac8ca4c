#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <optional>

namespace tavrio {

// One query parameter of an upload request; none is sent as its bare name.
using UploadQueryItem = QPair<QString, std::optional<QString>>;

// The query text of an upload request: form-encoded values ("/" as %2F),
// a parameter without a value as its bare name.
QString uploadQueryText(const QList<UploadQueryItem> &items);

// POSTs `body` to `url` with its query replaced, up to `attempts` times:
// true on 200, false at once on 4xx, and after the last attempt otherwise.
// Between attempts it waits n × retryDelayMs after the n-th failure. Failures
// are printed without the address or the credential.
QCoro::Task<bool> postUpload(QUrl url, QList<UploadQueryItem> query, QString authorization, QByteArray body,
                             int attempts, int retryDelayMs);

} // namespace tavrio
