#include "app/view/desktop/note/share_note_dialog.h"

namespace tavrio {

void ShareNoteDialog::open(QWidget *parent, const cloud_client::ZoltNote &note)
{
    Q_UNUSED(parent);
    Q_UNUSED(note);
}

} // namespace tavrio
