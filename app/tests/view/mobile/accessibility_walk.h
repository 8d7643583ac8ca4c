#pragma once

#include <QStringList>

class QWidget;

namespace tavrio::test {

// Walks the accessibility tree under `root` as an assistive tool does and
// lists what a user of one could not use: a visible interactive element
// without a name, and any element named after an icon ligature ("inbox",
// "edit_note" …), which a screen reader would read out letter by letter.
// `dataNames` are shown data (the folders of a path the page lists), never
// taken for ligatures whatever their shape.
QStringList accessibilityFaults(QWidget *root, const QStringList &dataNames = {});

} // namespace tavrio::test
