#pragma once

#include <qcoro/qcorotask.h>

#include "app/widgets/ai/work_popups/spec_item_data.h"

#include <QDateTime>
#include <QObject>

#include <functional>
#include <optional>

class QWidget;

namespace tavrio {

// One spec's tab. Status changes and deletion go to the panel's callbacks.
class SpecDetailController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SpecDetailController)

public:
    explicit SpecDetailController(std::optional<SpecItemData> spec = std::nullopt, QObject *parent = nullptr);

    std::optional<SpecItemData> spec;
    std::function<void(const SpecItemData &)> onToggleStatus;
    std::function<void(const SpecItemData &)> onDelete;

    void setSpec(const SpecItemData &next);
    void toggleStatus(const SpecItemData &s);
    void deleteSpec(const SpecItemData &s);
    QCoro::Task<QString> saveToNote(QWidget *context, const SpecItemData &s);
    // "刚刚" … "N天前" within a week, else "yyyy/MM/dd HH:mm".
    static QString formatDateTime(const QDateTime &time);
    // Content worth showing: not empty and not just the title again.
    static bool hasOwnContent(const SpecItemData &s) { return !s.content.isEmpty() && s.content != s.title; }

Q_SIGNALS:
    void changed();
};

} // namespace tavrio
