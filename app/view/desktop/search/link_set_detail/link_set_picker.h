#pragma once

#include "cloud_client/src/protocol/link_records.h"

#include <functional>

class QWidget;

namespace tavrio {

// Opens the link set list dialog; the set the user picks goes to `onPick`.
void pickLinkSet(QWidget *context, std::function<void(const cloud_client::ZoltLinkSet &)> onPick);

} // namespace tavrio
