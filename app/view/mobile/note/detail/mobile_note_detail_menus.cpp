/*
 * Describes the note page's action sheets as data and turns a chosen key into a controller call.
 * The top sheet's items either run a key or open a nested sheet, whose items come from a table and
 * run keys too. onContentMenuSelect takes such a key and looks up the controller method to await.
 * The key strings are the only link between items and methods, so a new action needs the same
 * spelling on both sides.
 */
#include "app/view/mobile/note/detail/mobile_note_detail_menus.h"

#include "app/view/mobile/note/detail/mobile_note_detail_controller.h"
#include "app/view/mobile/note/detail/mobile_note_detail_texts.h"

#include <QHash>

namespace tavrio {

using T = MobileNoteDetailTexts;

namespace {

// The icon is a Latin-1 literal, made into a QString when the item is built. The key must also
// stand in operations(), or choosing the entry does nothing.
struct Entry
{
    const char *icon;
    QString title;
    QString key;
};

// Built on the first call, so it need not rely on the order in which constants of other source
// files are initialized. The hash has no order of its own, but each list keeps the order in which
// its entries are shown.
const QHash<QString, QList<Entry>> &nestedEntries()
{
    static const QHash<QString, QList<Entry>> table{
        {MobileNoteDetailMenus::kCopySheet,
         {{"text_snippet", T::kCopyText, QStringLiteral("copy_text")},
          {"article", T::kCopyRich, QStringLiteral("copy_rich")},
          {"code", T::kCopyMarkdown, QStringLiteral("copy_markdown")},
          {"link", T::kCopyLink, QStringLiteral("copy_link")}}},
        {MobileNoteDetailMenus::kPasteSheet,
         {{"text_snippet", T::kPasteText, QStringLiteral("paste_text")},
          {"article", T::kPasteRich, QStringLiteral("paste_rich")},
          {"code", T::kPasteMarkdown, QStringLiteral("paste_markdown")},
          {"html", T::kPasteHtml, QStringLiteral("paste_html")}}},
        {MobileNoteDetailMenus::kExportSheet,
         {{"image", T::kExportPng, QStringLiteral("export_png")},
          {"description", T::kExportMarkdown, QStringLiteral("export_markdown")},
          {"picture_as_pdf", T::kExportPdf, QStringLiteral("export_pdf")}}},
    };
    return table;
}

using Operation = QCoro::Task<void> (MobileNoteDetailController::*)();

// Holds only methods that take no argument and return a task. That is why "details" is absent:
// showNoteDetails returns void and is called directly.
const QHash<QString, Operation> &operations()
{
    using C = MobileNoteDetailController;
    static const QHash<QString, Operation> table{
        {QStringLiteral("save"), &C::saveNote},
        {QStringLiteral("copy_text"), &C::copyAsText},
        {QStringLiteral("copy_rich"), &C::copyAsRichText},
        {QStringLiteral("copy_markdown"), &C::copyAsMarkdown},
        {QStringLiteral("copy_link"), &C::copyAsInternalLink},
        {QStringLiteral("paste_text"), &C::pasteAsText},
        {QStringLiteral("paste_rich"), &C::pasteAsRichText},
        {QStringLiteral("paste_markdown"), &C::pasteAsMarkdown},
        {QStringLiteral("paste_html"), &C::pasteAsHtml},
        {QStringLiteral("create_task"), &C::createTaskFromContent},
        {QStringLiteral("share"), &C::shareNote},
        {QStringLiteral("export_png"), &C::exportAsPng},
        {QStringLiteral("export_markdown"), &C::exportAsMarkdown},
        {QStringLiteral("export_pdf"), &C::exportAsPdf},
    };
    return table;
}

} // namespace

QList<MobileActionSheetItem> MobileNoteDetailMenus::contentItems(bool hasUnsavedChanges, RunKey run, OpenSheet open)
{
    // Both helpers return a closure with its own copy of the callback, so the items stay usable
    // after this function returns. This one keeps just the pointer to the name and converts it on
    // selection, so it must be given string literals.
    const auto key = [run](const char *name) { return [run, name] { run(QString::fromLatin1(name)); }; };
    const auto sheet = [open](const QString &name) { return [open, name] { open(name); }; };
    QList<MobileActionSheetItem> items;
    MobileActionSheetItem save{QStringLiteral("save"), T::kSave, hasUnsavedChanges ? T::kSaveReady : T::kSaveNothing,
                               key("save")};
    // The flag is read once, when the list is built. With false, the item is disabled and its
    // subtitle says there is nothing to save; a later edit shows only in a newly built list.
    save.enabled = hasUnsavedChanges;
    items << save;
    items << MobileActionSheetItem{QStringLiteral("content_copy"), T::kCopy, T::kCopySubtitle, sheet(kCopySheet)};
    items << MobileActionSheetItem{QStringLiteral("content_paste"), T::kPaste, T::kPasteSubtitle, sheet(kPasteSheet)};
    items << MobileActionSheetItem{QStringLiteral("add_task"), T::kCreateTask, std::nullopt, key("create_task")};
    items << MobileActionSheetItem{QStringLiteral("share"), T::kShareNote, std::nullopt, key("share")};
    items << MobileActionSheetItem{QStringLiteral("download"), T::kExport, T::kExportSubtitle, sheet(kExportSheet)};
    items << MobileActionSheetItem{QStringLiteral("info"), T::kDetails, std::nullopt, key("details")};
    return items;
}

// Any name other than the copy and paste sheets gets the export title.
QString MobileNoteDetailMenus::nestedTitle(const QString &sheet)
{
    if (sheet == kCopySheet)
        return T::kCopy;
    if (sheet == kPasteSheet)
        return T::kPaste;
    return T::kExport;
}

// An unknown sheet name yields an empty list, because value() then returns a default one.
QList<MobileActionSheetItem> MobileNoteDetailMenus::nestedItems(const QString &sheet, RunKey run)
{
    QList<MobileActionSheetItem> items;
    for (const Entry &entry : nestedEntries().value(sheet)) {
        const QString key = entry.key;
        items << MobileActionSheetItem{QString::fromLatin1(entry.icon), entry.title, std::nullopt,
                                       [run, key] { run(key); }};
    }
    return items;
}

// The key is taken by value so that it lives in the coroutine's frame. The controller is only
// referenced and must outlive the awaited operation.
QCoro::Task<void> MobileNoteDetailMenus::onContentMenuSelect(MobileNoteDetailController &controller, QString key)
{
    if (key == QLatin1String("details")) {
        controller.showNoteDetails();
        co_return;
    }
    // For a key not in the table, value() gives a null member pointer, and the test below ends the
    // call quietly. "copy_text", for example, gives copyAsText, which is then awaited on this
    // controller.
    const auto operation = operations().value(key);
    if (operation)
        co_await (controller.*operation)();
}

} // namespace tavrio
