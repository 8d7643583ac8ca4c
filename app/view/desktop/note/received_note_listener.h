#pragma once

#include <QString>

#include <functional>

class QObject;

namespace tavrio {

// Calls `onReceived` on the turn after rows of the note `noteId()` names came
// from another device, for as long as `owner` lives. The rows may have lost
// their merge: the callee compares what is stored with what it holds.
void listenForReceivedNote(QObject *owner, std::function<QString()> noteId, std::function<void()> onReceived);

} // namespace tavrio
