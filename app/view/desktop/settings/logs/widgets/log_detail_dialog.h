#pragma once

#include "local_store/src/models/system_log.h"

#include <QWidget>

namespace tavrio {

// One log row in full: level, time, module, message and stack trace, the
// texts selectable so they can be copied.
class LogDetailDialog final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("日志详情");
    static inline const QString kClose = QStringLiteral("关闭");

    explicit LogDetailDialog(const local_store::SystemLog &row, QWidget *parent = nullptr);

    // Opens it modally over the context; nothing waits for it.
    static void show(QWidget *context, const local_store::SystemLog &row);
};

} // namespace tavrio
