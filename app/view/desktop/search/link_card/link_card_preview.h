#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace tavrio {

// The preview text of a link card: muted, at most four lines, cut with an ellipsis.
QLabel *linkCardPreview(const QString &text, QWidget *parent);

} // namespace tavrio
