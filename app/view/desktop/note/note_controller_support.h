#pragma once

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QWidget;

namespace tavrio {

class NoteItemProvider;

// Listens on `spaceId` for a document update flagged "refresh": true (the AI
// tools send it after replacing content) and runs `reload` for each.
void listenForNoteReload(const QString &spaceId, QObject *owner, std::function<QCoro::Task<void>()> reload);
// Fetches the item's content; on failure the message shown in the view,
// `unreadable` followed by the reason, logged under `logTag`.
QCoro::Task<std::optional<QString>> fetchNoteContent(NoteItemProvider &provider, QString unreadable, QString logTag);
// A toast in `context` while there is one.
void toastIfShown(QWidget *context, const QString &text);
// Stores the note's pending edit, then opens a search from `context` if it is
// still there: searches read stored rows, and the note the search was started
// from must be among them. A second request while one runs is dropped.
void openSearchAfterStoring(QWidget *context, std::function<QCoro::Task<void>()> store,
                            std::function<void(QWidget *)> open);

} // namespace tavrio
