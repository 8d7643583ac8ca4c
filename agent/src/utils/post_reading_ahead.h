#pragma once

#include <QByteArray>
#include <QtGlobal>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

namespace agent {

// Posts `body` so that the network thread reads the answer no further ahead
// of us than `readAhead` bytes from its first byte on, a flood included. The
// bound travels with the body, so `body` is never empty; the answer comes
// over HTTP/1.1, where the bound holds.
QNetworkReply *postReadingAhead(QNetworkAccessManager *network, const QNetworkRequest &request, QByteArray body,
                                qint64 readAhead);

} // namespace agent
