/*
 * Creates each of the two shared kits once, on first use, and returns it as a constant.
 */
#include "ui_kit/popup/popup_kit.h"

namespace ui_kit {

const PopupKit &PopupKit::pages()
{
    static const PopupKit kit;
    return kit;
}

const PopupKit &PopupKit::editor()
{
    static const PopupKit kit{Id::editor, true, QPointF(-14, 0), true, false};
    return kit;
}

} // namespace ui_kit
