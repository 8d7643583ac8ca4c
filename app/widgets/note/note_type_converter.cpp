#include "app/widgets/note/note_type_converter.h"

#include "app/widgets/note/note_utils.h"
#include "mindmap/data/mind_document.h"
#include "mindmap/utils/time_uuid.h"

#include <QDebug>
#include <QRegularExpression>

#include <exception>

namespace tavrio {

namespace {

struct _NodeLevel
{
    QString uuid;
    int level = 0;
};

std::shared_ptr<mindmap::MindNodeInfo> newNode(const QString &content, std::optional<QString> parentId)
{
    auto info = std::make_shared<mindmap::MindNodeInfo>();
    info->uuid = mindmap::newTimeUuid();
    info->content = content;
    info->parentId = std::move(parentId);
    return info;
}

// Anchored at the line start; "\s" is one white-space character each, a tab too.
const QRegularExpression &headingLine()
{
    static const QRegularExpression re(QStringLiteral("^(#+)\\s*"));
    return re;
}
const QRegularExpression &headingMarker()
{
    static const QRegularExpression re(QStringLiteral("^#+\\s*"));
    return re;
}
const QRegularExpression &listLine()
{
    static const QRegularExpression re(QStringLiteral("^(\\s*)([-*+]|\\d+\\.)\\s*"));
    return re;
}
const QRegularExpression &bulletMarker()
{
    static const QRegularExpression re(QStringLiteral("^[-*+]\\s*"));
    return re;
}
const QRegularExpression &numberMarker()
{
    static const QRegularExpression re(QStringLiteral("^\\d+\\.\\s*"));
    return re;
}

} // namespace

QCoro::Task<std::optional<QString>> NoteTypeConverter::richTextToMarkdown(QString richTextJson)
{
    if (richTextJson.isEmpty())
        co_return std::nullopt;
    try {
        co_return NoteUtils::richTextToMarkdown(richTextJson);
    } catch (const std::exception &e) {
        qDebug() << "富文本转 Markdown 失败:" << e.what();
        co_return std::nullopt;
    }
}

std::optional<QString> NoteTypeConverter::_mindMapToMarkdown(const QString &mindMapJson)
{
    if (mindMapJson.isEmpty())
        return std::nullopt;
    try {
        auto document = mindmap::MindDocument::fromJson(base::Json::parse(mindMapJson.toStdString()));
        document.loadRoots();
        QString buffer;
        for (const auto &root : document.roots)
            _writeNodeToMarkdown(*root, buffer, 0);
        return buffer.trimmed();
    } catch (const std::exception &e) {
        qDebug() << "思维导图转 Markdown 失败:" << e.what();
        return std::nullopt;
    }
}

void NoteTypeConverter::_writeNodeToMarkdown(const mindmap::MindNode &node, QString &buffer, int depth)
{
    const QString content = node.info->content.value_or(QString());
    if (content.isEmpty())
        return;
    buffer += QString(depth % 6 + 1, u'#') + u' ' + content + u'\n';
    for (const auto &child : node.children)
        _writeNodeToMarkdown(*child, buffer, depth + 1);
}

QCoro::Task<std::optional<QString>> NoteTypeConverter::_markdownToRichText(QString markdown, QString spaceId)
{
    if (markdown.isEmpty())
        co_return std::nullopt;
    try {
        co_return co_await NoteUtils::convertMarkdownToNote(markdown, spaceId);
    } catch (const std::exception &e) {
        qDebug() << "Markdown 转富文本失败:" << e.what();
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<QString>> NoteTypeConverter::mindMapToRichText(QString mindMapJson, QString spaceId)
{
    if (mindMapJson.isEmpty())
        co_return std::nullopt;
    const auto markdown = _mindMapToMarkdown(mindMapJson);
    if (!markdown || markdown->isEmpty())
        co_return std::nullopt;
    co_return co_await _markdownToRichText(*markdown, spaceId);
}

QCoro::Task<std::optional<QString>> NoteTypeConverter::richTextToMindMap(QString richTextJson, QString title)
{
    if (richTextJson.isEmpty())
        co_return std::nullopt;
    const auto markdown = co_await richTextToMarkdown(richTextJson);
    if (!markdown || markdown->isEmpty())
        co_return std::nullopt;
    co_return _markdownToMindMap(*markdown, title);
}

std::optional<QString> NoteTypeConverter::_markdownToMindMap(const QString &markdown, const QString &title)
{
    if (markdown.isEmpty())
        return std::nullopt;
    try {
        mindmap::MindDocument document;
        const auto root = newNode(title, std::nullopt);
        document.primaryRootId = root->uuid;
        document.nodes.push_back(root);
        std::vector<_NodeLevel> stack;
        for (const QString &line : markdown.split(u'\n')) {
            const QString trimmed = line.trimmed();
            if (trimmed.isEmpty())
                continue;
            int level = 1;
            QString text = trimmed;
            if (const auto heading = headingLine().match(trimmed); heading.hasMatch()) {
                level = int(heading.capturedLength(1));
                text = QString(trimmed).remove(headingMarker());
            } else if (const auto item = listLine().match(line); item.hasMatch()) {
                level = int(item.capturedLength(1)) / 2 + 1;
                text = QString(trimmed).remove(bulletMarker()).remove(numberMarker());
            }
            if (text.isEmpty())
                continue;
            while (!stack.empty() && stack.back().level >= level)
                stack.pop_back();
            const QString parent = stack.empty() ? *root->uuid : stack.back().uuid;
            const auto node = newNode(text, parent);
            document.nodes.push_back(node);
            stack.push_back({*node->uuid, level});
        }
        return base::fromStd(document.toJson().dump());
    } catch (const std::exception &e) {
        qDebug() << "Markdown 转思维导图失败:" << e.what();
        return std::nullopt;
    }
}

} // namespace tavrio
