#pragma once

#include <qcoro/qcorotask.h>

#include "app/widgets/ai/work_popups/spec_item_data.h"

#include <QSize>

class QWidget;

namespace tavrio {

class DesktopDialogHost;

// "阅读全文": a spec's whole content as Markdown in a modal dialog titled with
// the spec's title, 92 % of the window each way, closed by its close button.
namespace spec_full_content {

inline const QString kName = QStringLiteral("阅读全文");

QSize sizeFor(QSize window);
DesktopDialogHost *createHost(QWidget *context, const SpecItemData &spec);
QCoro::Task<void> show(QWidget *context, SpecItemData spec);

} // namespace spec_full_content
} // namespace tavrio
