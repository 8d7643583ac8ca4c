#pragma once

#include "app/view/mobile/widgets/mobile_action_sheet_item.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace tavrio {

class MobileNoteDetailController;

// The note editor's action sheet, its copy, paste and export sheets, and the
// action keys their entries run.
class MobileNoteDetailMenus final
{
public:
    static inline const QString kCopySheet = QStringLiteral("copy");
    static inline const QString kPasteSheet = QStringLiteral("paste");
    static inline const QString kExportSheet = QStringLiteral("export");

    using RunKey = std::function<void(const QString &key)>;
    using OpenSheet = std::function<void(const QString &sheet)>;

    // "笔记操作": 保存 only while there are unsaved changes.
    static QList<MobileActionSheetItem> contentItems(bool hasUnsavedChanges, RunKey run, OpenSheet open);
    static QString nestedTitle(const QString &sheet);
    static QList<MobileActionSheetItem> nestedItems(const QString &sheet, RunKey run);
    // Runs the controller operation of a key and waits for it; other keys do nothing.
    static QCoro::Task<void> onContentMenuSelect(MobileNoteDetailController &controller, QString key);
};

} // namespace tavrio
