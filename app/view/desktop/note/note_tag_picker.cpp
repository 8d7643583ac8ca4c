#include "app/view/desktop/note/note_tag_picker.h"

#include "app/view/desktop/note/tag_popup_controller.h"
#include "app/view/desktop/note/tag_popup_widget.h"
#include "ui_kit/popup/popup_window.h"

namespace tavrio {

void showNoteTagPicker(TagPopupController &tags, QWidget *anchor, std::function<void()> changed)
{
    tags.clearInputTag();
    ui_kit::showCustomDropMenu([&tags, changed] { return new TagPopupWidget(tags, changed); }, anchor, 300, 300);
}

} // namespace tavrio
