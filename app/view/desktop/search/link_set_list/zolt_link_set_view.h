#pragma once

#include "cloud_client/src/protocol/link_records.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

namespace tavrio {

// The list of the space's link sets ("澜序链") to pick one from.
class ZoltLinkSetView final : public QWidget
{
    Q_OBJECT

public:
    // Opens the list over `context`; a picked set closes it and goes to
    // `onPick`. Completes when the dialog has closed.
    static QCoro::Task<void> show(QWidget *context, std::function<void(const cloud_client::ZoltLinkSet &)> onPick);
};

} // namespace tavrio
