/*
 * Adds share and send-to-employee entries to the menu of a cloud note, and none for other
 * providers or before the note is loaded. The entries keep their own copy of the note, so a later
 * click acts on it as it was when the menu was built.
 */
#include "app/view/desktop/note/note_share_entries.h"

#include "app/view/desktop/note/send_note_to_employee_dialog.h"
#include "app/view/desktop/note/share_note_dialog.h"
#include "app/view/desktop/note/zolt_note_provider.h"

#include <QPointer>

namespace tavrio {

std::vector<NoteMenuEntry> noteShareEntries(const QWidget *view, const NoteItemProvider &provider)
{
    const auto *note = dynamic_cast<const ZoltNoteProvider *>(&provider);
    if (!note || !note->info)
        return {};
    // Menus are built by const views; the dialogs only need a parent to open over.
    QPointer<QWidget> self(const_cast<QWidget *>(view));
    const cloud_client::ZoltNote info = *note->info;
    return {{QStringLiteral("分享笔记"), QStringLiteral("share"),
             [self, info] {
                 // The view may be gone by the time of the click, which then does nothing.
                 if (self)
                     ShareNoteDialog::open(self, info);
             },
             true,
             {}},
            {QStringLiteral("发送到AI员工"), QStringLiteral("smart_toy"),
             [self, info] {
                 if (self)
                     SendNoteToEmployeeDialog::open(self, info);
             },
             true,
             {}}};
}

} // namespace tavrio
