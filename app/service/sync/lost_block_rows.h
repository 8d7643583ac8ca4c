#pragma once

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

namespace tavrio {

// The block lines of every stored row of the space, deleted ones too, of
// every kind the other devices merge, whose last change falls in one of the
// spans [from, to): what a block the storage lost, with no copy here, held.
// Read off the UI thread, a page at a time.
QCoro::Task<QStringList> lostBlockRows(QString spaceId, QList<QPair<QDateTime, QDateTime>> spans);

} // namespace tavrio
