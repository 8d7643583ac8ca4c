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
    // The same after the node's stored blocks, which stay as they are (a text
    // form read back and parsed again would lose what Markdown cannot say);
    // the text form gets the Markdown after a line break.
    static QCoro::Task<QStringList> append(QString spaceId, QString nodeId, QString markdown, base::DateTime time);
};

} // namespace tavrio
