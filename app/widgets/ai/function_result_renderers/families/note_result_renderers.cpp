/*
 * Builds the card bodies for the note tools and decides when a card can open its note. The
 * single-note builders take the id through noteId() and hand it to openNoteWhenKnown(), which sets
 * model.openAction; the delete card sets none. Search results differ: noteItem() gives a found
 * note its own action, and the card itself gets none. noteResultRenderers() registers the
 * builders, with noteWithId() making one for create and one for update.
 */
#include "app/widgets/ai/function_result_renderers/families/result_body_lines.h"
#include "app/widgets/ai/function_result_renderers/families/result_record_fields.h"
#include "app/widgets/ai/function_result_renderers/function_result_render_model.h"

namespace tavrio {

namespace note_rows {

using namespace result_lines;
using namespace result_fields;

constexpr int kListedNotes = 10;

// Only text ids count, and noteId wins over id. A non-text value is passed over: {"noteId": 7,
// "id": "n1"} gives "n1".
std::optional<QString> noteId(const std::optional<base::Json> &record)
{
    return firstText(record, {"noteId", "id"});
}

// Leaves model.openAction untouched when the tool failed or no id is known, so a caller can test
// it afterwards.
void openNoteWhenKnown(const FunctionResultContext &context, FunctionResultRenderModel &model, const QString &label)
{
    if (const auto id = noteId(context.record); id && !context.failed)
        model.openAction = openButton(Target::Note, label, *id);
}

// Create and update: the title, the id to copy, and the note to open.
Build noteWithId(const QString &idIcon)
{
    // The icon name is captured by value because the builder is stored in the registry and runs
    // long after this call has returned.
    return [idIcon](const FunctionResultContext &context, FunctionResultRenderModel &model) {
        if (!context.record)
            return;
        if (const auto title = shown(context.record, "title"))
            model.body << line(Kind::Title, *title);
        if (const auto id = noteId(context.record))
            model.body << copyable(idIcon, QStringLiteral("ID"), *id);
        openNoteWhenKnown(context, model, QStringLiteral("打开笔记"));
    };
}

void buildDeleted(const FunctionResultContext &context, FunctionResultRenderModel &model)
{
    if (!context.record)
        return;
    if (const auto title = shown(context.record, "title"))
        model.body << line(Kind::Text, *title);
    // The confirmation depends on the outcome, not on the record: a failed delete still names the
    // note but does not claim it is gone.
    if (!context.failed)
        model.body << line(Kind::Faded, QStringLiteral("已删除"));
}

// Accepts nullptr, as array() returns it for a missing list, and gives an empty list. Elements
// that are not text are kept in JSON form: ["work", 3] becomes "work" and "3".
QStringList textForms(const base::Json *list)
{
    QStringList texts;
    if (list) {
        for (const base::Json &element : *list)
            texts << textForm(element);
    }
    return texts;
}

void buildCurrent(const FunctionResultContext &context, FunctionResultRenderModel &model)
{
    if (context.record) {
        if (const auto title = shown(context.record, "title"))
            model.body << line(Kind::Title, *title);
        if (const QStringList tags = textForms(array(context.record, "tags")); !tags.isEmpty())
            model.body << chips(tags, Tone::Default);
    }
    openNoteWhenKnown(context, model, QStringLiteral("打开笔记"));
    // Must follow openNoteWhenKnown(), which may set the action. The card reacts to a tap only if
    // there is a note to open.
    model.tappable = model.openAction.has_value();
}

void buildOpened(const FunctionResultContext &context, FunctionResultRenderModel &model)
{
    if (!context.record)
        return;
    if (const auto title = shown(context.record, "title"))
        model.body << line(Kind::Title, *title);
    openNoteWhenKnown(context, model, QStringLiteral("查看笔记"));
}

// One search hit as a block: a one-line title, then the id line and open action if the id is
// known. Unlike noteId(), it reads only noteId, so a hit carrying just id is listed without
// either.
ResultBodyItem noteItem(const base::Json &note)
{
    ResultBodyItem title = line(Kind::Title, shown(note, "title").value_or(QStringLiteral("无标题")));
    title.maxLines = 1;
    QList<ResultBodyItem> children{title};
    std::optional<ResultOpenAction> action;
    if (const auto id = text(note, "noteId")) {
        ResultBodyItem idLine = line(Kind::Faded, QStringLiteral("ID: ") + *id);
        idLine.tone = Tone::Muted;
        children << idLine;
        action = openButton(Target::Note, QStringLiteral("打开笔记"), *id);
    }
    return block(children, action);
}

void buildSearch(const FunctionResultContext &context, FunctionResultRenderModel &model)
{
    const base::Json *notes = array(context.record, "notes");
    // Zero whenever notes is nullptr, which is what makes the unchecked dereference in the loop
    // below valid.
    const int count = arrayLength(context.record, "notes");
    const auto keyword = shown(context.record, "keyword");
    const QStringList tags = textForms(array(context.record, "tags"));
    // qCDebug evaluates its operands only while the category is enabled, so the JSON dumps cost
    // nothing by default.
    qCDebug(lcResultRenderers).noquote() << "【DEBUG】SearchNotesRenderer - result: "
                                         << (context.record ? base::fromStd(context.record->dump()) : QString());
    qCDebug(lcResultRenderers).noquote() << "【DEBUG】SearchNotesRenderer - notes: "
                                         << (notes ? base::fromStd(notes->dump()) : QStringLiteral("null"));
    qCDebug(lcResultRenderers).noquote() << "【DEBUG】SearchNotesRenderer - count: " << count
                                         << ", keyword: " << keyword.value_or(QStringLiteral("null"))
                                         << ", tags: " << tags.join(QStringLiteral(", "));

    // The keyword leads the tags in one wrapping row.
    if (keyword || !tags.isEmpty()) {
        // Built even when tags is empty, because a keyword alone also needs the row. The keyword
        // goes into text, which chips() leaves empty, and so stays apart from the tag list.
        ResultBodyItem row = chips(tags, Tone::Secondary, QStringLiteral("tag"));
        if (keyword)
            row.text = QStringLiteral("关键字: ") + *keyword;
        model.body << row;
    }
    model.body << line(Kind::Small, countText(count, QStringLiteral(" 条笔记"), QStringLiteral("未找到相关笔记")));
    // The line above reports the full count while the list stops at kListedNotes: 23 hits read "找到
    // 23 条笔记" followed by ten blocks.
    for (int i = 0; i < count && i < kListedNotes; ++i)
        model.body << noteItem((*notes)[i]);
}

} // namespace note_rows

QList<FunctionResultRendererEntry> noteResultRenderers()
{
    using namespace note_rows;
    return {
        entry("create_note", "创建笔记", "创建笔记成功", "创建笔记失败", "note_add", noteWithId("note")),
        entry("search_notes", "搜索笔记", "搜索完成", "搜索失败", "search", buildSearch),
        entry("update_note", "更新笔记", "更新笔记成功", "更新笔记失败", "edit", noteWithId("edit")),
        entry("delete_note", "删除笔记", "删除成功", "删除失败", "delete_outline", buildDeleted),
        entry("current_note", "获取当前笔记", "当前笔记", "获取失败", "note", buildCurrent),
        entry("open_note", "打开笔记", "已打开笔记", "打开笔记失败", "note", buildOpened),
    };
}

} // namespace tavrio
