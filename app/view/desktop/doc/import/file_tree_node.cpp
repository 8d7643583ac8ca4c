#include "app/view/desktop/doc/import/file_tree_node.h"

#include <QDir>
#include <QFileInfo>

namespace doc_import {

namespace {

bool isMarkdownName(const QString &path)
{
    return path.toLower().endsWith(QStringLiteral(".md"));
}

void flattenInto(const std::vector<FileTreeNode> &nodes, int depth, std::vector<FileTreeRow> &rows)
{
    for (const auto &node : nodes) {
        rows.push_back({node.name, node.isFolder, node.size, depth, node.isFolder ? fileCount(node.children) : 0});
        if (node.isFolder)
            flattenInto(node.children, depth + 1, rows);
    }
}

} // namespace

std::optional<FileTreeNode> markdownFileNode(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || !isMarkdownName(path))
        return std::nullopt;
    FileTreeNode node;
    node.name = info.fileName();
    node.path = path;
    node.size = info.size();
    return node;
}

std::vector<FileTreeNode> fileTreeOfFiles(const QStringList &paths)
{
    std::vector<FileTreeNode> nodes;
    for (const QString &path : paths)
        if (auto node = markdownFileNode(path))
            nodes.push_back(std::move(*node));
    return nodes;
}

std::vector<FileTreeNode> buildFileTree(const QString &folder)
{
    std::vector<FileTreeNode> nodes;
    const QDir dir(folder);
    if (!dir.exists())
        return nodes;
    // An unreadable folder lists nothing and so adds nothing.
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                                                    QDir::Name);
    QFileInfoList files;
    QFileInfoList folders;
    QStringList folderNames;
    for (const QFileInfo &entry : entries) {
        if (entry.isDir()) {
            // A linked folder is not followed: a link to a parent would never end.
            if (entry.isSymLink())
                continue;
            folders << entry;
            folderNames << entry.fileName();
        } else if (entry.isFile() && isMarkdownName(entry.fileName())) {
            files << entry;
        }
    }
    for (const QFileInfo &file : files) {
        const QString name = file.fileName();
        if (folderNames.contains(QString(name).remove(QStringLiteral(".md"))))
            continue;
        FileTreeNode node;
        node.name = name;
        node.path = file.filePath();
        node.size = file.size();
        nodes.push_back(std::move(node));
    }
    for (const QFileInfo &sub : folders) {
        auto children = buildFileTree(sub.filePath());
        if (children.empty())
            continue;
        FileTreeNode node;
        node.name = sub.fileName();
        node.isFolder = true;
        node.children = std::move(children);
        node.size = sub.size();
        nodes.push_back(std::move(node));
    }
    return nodes;
}

int fileCount(const std::vector<FileTreeNode> &nodes)
{
    int count = 0;
    for (const auto &node : nodes)
        count += node.isFolder ? fileCount(node.children) : 1;
    return count;
}

std::vector<FileTreeRow> flattenFileTree(const std::vector<FileTreeNode> &nodes)
{
    std::vector<FileTreeRow> rows;
    flattenInto(nodes, 0, rows);
    return rows;
}

} // namespace doc_import
