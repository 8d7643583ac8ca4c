#pragma once
#include "app/service/ai/chat_message.h"
#include "base/json_util.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
namespace tavrio {
// One line or block of a result card below its header, painted in order.
struct ResultBodyItem
{
    enum class Kind { Title, Text, Faded, Copyable, Code, Chips };
    Kind kind = Kind::Text;
    QString icon;       // Material Icons glyph name, may be empty
    QString label;      // Copyable: label before ":"; Code: block heading
    QString text;       // the value, line or code text
    int maxLines = 0;   // 0: no limit
    QStringList chips;  // Chips only
    bool isLong = false;      // Code: the card shows a full-view button opening a dialog with copy
    QString fullViewTitle;    // title of that dialog
};
struct ResultOpenAction
{
    enum class Target { Note, Task, DocumentGroup };
    Target target = Target::Note;
    QString label;   // "打开笔记", "查看任务" …
    QString id;      // note, task or document group id
    QString subId;   // task item id or document node id, may be empty
};
struct FunctionResultRenderModel
{
    bool failed = false;
    QString icon;    // header glyph
    QString title;   // header title
    QList<ResultBodyItem> body;
    std::optional<ResultOpenAction> openAction;
};
// What a family's builder gets: the message decoded once by the framework.
struct FunctionResultContext
{
    const ChatMessage &message;
    bool failed = false;
    std::optional<base::Json> record;  // parseResult
    std::optional<QString> error;      // parseError
};
struct FunctionResultRendererEntry
{
    QString toolName;
    QString chineseTitle;
    QString successTitle;
    QString failureTitle;
    QString successIcon;
    QString failureIcon;
    // Fills body and openAction; the framework sets failed, icon and title.
    std::function<void(const FunctionResultContext &, FunctionResultRenderModel &)> build;
};
// Each family's rows, in the registry's order (notes 1–6, tasks 7–18, documents 19–37, navigation and skills 38–41,
// files and search 42–48, shell 49).
QList<FunctionResultRendererEntry> noteResultRenderers();
QList<FunctionResultRendererEntry> taskResultRenderers();
QList<FunctionResultRendererEntry> docResultRenderers();
QList<FunctionResultRendererEntry> navigationResultRenderers();
QList<FunctionResultRendererEntry> fileResultRenderers();
QList<FunctionResultRendererEntry> shellResultRenderers();
} // namespace tavrio
