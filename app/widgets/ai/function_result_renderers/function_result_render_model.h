#pragma once
#include "app/service/ai/chat_message.h"
#include "base/json_util.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
namespace tavrio {
struct ResultOpenAction
{
    // DocumentRepository opens the repository page of `id` (no subId).
    enum class Target { Note, Task, DocumentGroup, DocumentRepository };
    Target target = Target::Note;
    QString label; // "打开笔记", "查看任务" …
    QString id;    // note, task or document group id
    QString subId; // task item id or document node id, may be empty
};
// One line or block of a result card below its header, painted in order.
struct ResultBodyItem
{
    // Title: body text, medium weight. Text: body text. Faded: small text at 60 % opacity. Small: small text.
    // Item: a block on the surface colour holding `children` and, below them, its own `openAction` button.
    // Command: a shell command block ("$" prompt, copy button "复制命令"; isLong: cut to maxLines and a
    // "查看完整命令" link to the full-view dialog). Code: an output section titled label + ":" with a copy chip
    // "复制"; isLong: a "查看完整输出" link to the full-view dialog.
    // Chips: `text`, when not empty, leads as a wrapping keyword chip in the primary look; then one chip per
    // entry of `chips`, each with `icon` before it, in `tone`.
    enum class Kind { Title, Text, Faded, Copyable, Code, Chips, Small, Item, Command };
    Kind kind = Kind::Text;
    QString icon;          // Material Icons glyph name, may be empty
    QString label;         // Copyable: label before ":"; Code: block heading
    QString text;          // the value, line or code text
    int maxLines = 0;      // 0: no limit
    QStringList chips;     // Chips only
    bool isLong = false;   // Code: the card shows a full-view button opening a dialog with copy
    QString fullViewTitle; // title of that dialog
    // Colour of the text (Muted: text colour at 50 % opacity) and, separately, of the leading icon.
    enum class Tone { Default, Primary, Secondary, Error, Muted };
    Tone tone = Tone::Default;
    Tone iconTone = Tone::Default;
    bool monospace = false;
    bool italic = false;
    bool strikeOut = false;
    int gapAbove = -1;                          // -1: the painter's own gap
    QList<ResultBodyItem> children;             // Item only
    std::optional<ResultOpenAction> openAction; // Item only
};
struct FunctionResultRenderModel
{
    bool failed = false;
    QString icon;  // header glyph
    QString title; // header title
    QList<ResultBodyItem> body;
    std::optional<ResultOpenAction> openAction;
    // The whole card content runs openAction when tapped.
    bool tappable = false;
    // Set by a builder whose header or frame does not follow the metadata's failure flag: it then fills
    // failed, icon, title and headerTone itself and the framework leaves them as they are.
    bool ownHeader = false;
    enum class HeaderTone { Primary, Error, Muted };
    HeaderTone headerTone = HeaderTone::Primary;
};
// What a family's builder gets: the message decoded once by the framework.
struct FunctionResultContext
{
    const ChatMessage &message;
    bool failed = false;
    std::optional<base::Json> record; // parseResult
    std::optional<QString> error;     // parseError, whatever the failure flag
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
