#pragma once

#include "editor/block/element/pryx_element.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <vector>

namespace editor {
class ZoltAssetsImporter;
}

namespace doc_import {

// One Markdown file as stored document content.
struct ConvertedMarkdown
{
    QString contentJson; // the element maps read back from a CRDT document, compact
    QString preview;     // the first six non-empty texts, one per line
    QString source;      // the Markdown as read
    QStringList cuts;    // what the import's bounds left out, each naming the file
};

// The file as strict UTF-8, read off the UI thread; a file that cannot be read
// or is not valid UTF-8 throws base::Error with the reason.
QCoro::Task<QString> readUtf8File(QString path);

// A file read and parsed, before its stored form is made.
struct ParsedMarkdown
{
    std::vector<editor::PryxElementPtr> elements;
    QString preview;
    QString source;
    QStringList cuts;
};

// Reads and parses one file on this thread (images relative to the file's
// folder become assets through `assets`); errors reach the caller.
QCoro::Task<ParsedMarkdown> parseMarkdownFile(editor::ZoltAssetsImporter &assets, QString path);
// The same for a text already read from `path`.
QCoro::Task<ParsedMarkdown> parseMarkdownSource(editor::ZoltAssetsImporter &assets, QString path, QString source);

// The stored form of parsed elements, made on a worker thread: the element
// maps read back from a CRDT document, as an edit would write them.
QCoro::Task<QString> storedJsonOf(std::vector<editor::PryxElementPtr> elements);

// Both steps: reads, parses and converts one file; errors reach the caller.
// The blocks are parsed and converted a batch at a time, so a long file is
// never held whole as blocks.
QCoro::Task<ConvertedMarkdown> convertMarkdownFile(editor::ZoltAssetsImporter &assets, QString path);
// The same for a text already read from `path`.
QCoro::Task<ConvertedMarkdown> convertMarkdownSource(editor::ZoltAssetsImporter &assets, QString path, QString source);

// The texts of the text elements, empty ones skipped, at most six.
QString previewOfElements(const std::vector<editor::PryxElementPtr> &elements);

// The node or note title: the name without a trailing lower-case ".md".
QString titleOfFileName(const QString &name);

// The name of a path: its last component.
QString fileNameOf(const QString &path);

} // namespace doc_import
