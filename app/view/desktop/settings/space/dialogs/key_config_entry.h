#pragma once

#include <QString>

class QWidget;

namespace tavrio {

// Opens the key configuration dialog of a space without waiting for it.
void showKeyConfigDialog(QWidget *context, const QString &spaceUuid);

} // namespace tavrio
