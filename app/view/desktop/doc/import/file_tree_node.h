#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace doc_import {

// One entry of the Markdown tree to import: a file, or a folder holding files below it.
struct FileTreeNode
{
    QString name;
    bool isFolder = false;
    std::optional<QString> path; // files only
    std::vector<FileTreeNode> children;
    qint64 size = 0;
};

// One display row of the tree.
struct FileTreeRow
{
    QString name;
    bool isFolder = false;
    qint64 size = 0;
    int depth = 0;
    int childrenCount = 0; // files anywhere below a folder
};

// A picked file as a root entry; none for a missing file or one that is not ".md" (any case).
std::optional<FileTreeNode> markdownFileNode(const QString &path);
// The picked files, in the order given, each a root entry.
std::vector<FileTreeNode> fileTreeOfFiles(const QStringList &paths);
// The Markdown tree of a folder (the folder itself gets no node): files first,
// then sub-folders with a Markdown file somewhere below them, each sorted by
// name so every machine sees the same tree. A file X.md beside a folder X is
// left out: the folder stands for it. Blocking: run it off the UI thread.
std::vector<FileTreeNode> buildFileTree(const QString &folder);

int fileCount(const std::vector<FileTreeNode> &nodes);
std::vector<FileTreeRow> flattenFileTree(const std::vector<FileTreeNode> &nodes);

} // namespace doc_import
