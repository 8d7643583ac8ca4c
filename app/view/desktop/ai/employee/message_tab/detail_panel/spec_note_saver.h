#pragma once

#include <qcoro/qcorotask.h>

#include "app/widgets/ai/work_popups/spec_item_data.h"

#include <QString>

class QWidget;

namespace tavrio {

// Saves a spec's Markdown as a new rich note of the current space and toasts
// the outcome over `context`. Returns the toast text.
class SpecNoteSaver
{
public:
    static constexpr int kPreviewLines = 6;
    static inline const QString kEmpty = QStringLiteral("内容为空，无法保存");
    static inline const QString kSaved = QStringLiteral("已保存到笔记");
    static inline const QString kFailed = QStringLiteral("保存失败");
    static inline const QString kFailedPrefix = QStringLiteral("保存失败: ");

    static QCoro::Task<QString> save(QWidget *context, SpecItemData spec);
};

} // namespace tavrio
