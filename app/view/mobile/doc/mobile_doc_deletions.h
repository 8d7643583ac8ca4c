#pragma once

#include <QString>
#include <QStringList>

class QObject;

namespace tavrio {

struct EditEvent;

// What the phone's document pages read from a deletion that arrived by sync.
namespace mobile_doc_deletions {

// The document ids a deletion takes away: the one document, or those of the
// deleted group or repository that were live here; none for other events.
QStringList deletedDocIds(const EditEvent &event);

// Leaves a page of a repository deleted elsewhere for the repository list:
// back past every history entry of that repository's pages (the repository,
// its search and the given folders), or to the list when nothing lies behind.
void leaveToRepositoryList(QObject *context, const QString &repoId, const QStringList &groupIds = {});

} // namespace mobile_doc_deletions

} // namespace tavrio
