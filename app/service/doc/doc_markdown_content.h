#pragma once

#include "base/date_time.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

namespace tavrio {

// A document's content written from Markdown an agent gave (the assistant's
// tools, an outside agent through the MCP server): the Markdown as its text,
// the editor's stored form of it, which the editor opens, and a preview of
// its first texts.
struct DocMarkdownContent
{
    // Writes the node's content row (inserted when the node has none);
    // answers what the Markdown named that was left out, in the import's words.
    static QCoro::Task<QStringList> write(QString spaceId, QString nodeId, QString markdown, base::DateTime time);
};

} // namespace tavrio
