#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

namespace tavrio {

class TagPopupController;

// The tag picker in a 300 × 300 drop menu at `anchor`, its input cleared;
// `changed` runs after every pick.
void showNoteTagPicker(TagPopupController &tags, QWidget *anchor, std::function<void()> changed);

} // namespace tavrio
