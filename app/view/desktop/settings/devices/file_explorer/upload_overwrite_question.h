#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

class QWidget;

namespace tavrio {

class RemoteFileExplorerController;

// Before an upload over a file of the same name: asks whether to replace it.
// True when nothing is there or the person chose 覆盖.
QCoro::Task<bool> confirmOverwrite(QWidget *context, const RemoteFileExplorerController &controller, QString name);

} // namespace tavrio
