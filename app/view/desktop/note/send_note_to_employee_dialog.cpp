#include "app/view/desktop/note/send_note_to_employee_dialog.h"

namespace tavrio {

void SendNoteToEmployeeDialog::open(QWidget *parent, const cloud_client::ZoltNote &note)
{
    Q_UNUSED(parent);
    Q_UNUSED(note);
}

} // namespace tavrio
