/*
 * Holds the installed set of callbacks in one function-local static, so a later install replaces
 * the earlier set for every reader.
 */
#include "app/view/mobile/note/mobile_note_task_tab.h"

namespace tavrio {

namespace {

MobileNoteTaskTab &slot()
{
    static MobileNoteTaskTab tab;
    return tab;
}

} // namespace

void MobileNoteTaskTab::install(MobileNoteTaskTab tab)
{
    slot() = std::move(tab);
}

const MobileNoteTaskTab &MobileNoteTaskTab::installed()
{
    return slot();
}

} // namespace tavrio
