#pragma once

#include <QString>

namespace tavrio::test {

// A document stored through the space's document service: a repository
// titled `title`, its group "组", and in it a document of that title with
// one line of content; each named by its uuid.
struct StoredDocument
{
    QString repo, group, node, content;
};
StoredDocument makeStoredDocument(const QString &spaceId, const QString &title);

} // namespace tavrio::test
