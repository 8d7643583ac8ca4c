#include "app/view/desktop/note/note_share_entries.h"

#include "app/view/desktop/note/send_note_to_employee_dialog.h"
#include "app/view/desktop/note/share_note_dialog.h"

namespace tavrio {

void openShareDialog(QWidget *parent, const cloud_client::ZoltNote &note)
{
    ShareNoteDialog::open(parent, note);
}

void openSendToEmployeeDialog(QWidget *parent, const cloud_client::ZoltNote &note)
{
    SendNoteToEmployeeDialog::open(parent, note);
}

} // namespace tavrio
