/*
 * Runs a callback when a synced change touches the one note its caller currently cares about.
 */
#include "app/view/desktop/note/received_note_listener.h"

#include "app/service/sync/data_change_hub.h"

#include <QObject>

namespace tavrio {

void listenForReceivedNote(QObject *owner, std::function<QString()> noteId, std::function<void()> onReceived)
{
    QObject::connect(&DataChangeHub::instance(), &DataChangeHub::dataChanged, owner,
                     [noteId = std::move(noteId), onReceived = std::move(onReceived)](const DataKindChange &change) {
                         if (change.kind != ZoltbakDataType::note
                             || !change.flags.testFlag(DataChangeFlag::receivedFromSync))
                             return;
                         // The id is asked for at each change, so a switch to another note needs
                         // no new connection; an empty id matches nothing.
                         const QString id = noteId();
                         if (!id.isEmpty() && change.ids.contains(id))
                             onReceived();
                     });
}

} // namespace tavrio
