#include "app/view/desktop/ai/employee/message_tab/detail_panel/spec_detail_controller.h"

#include "app/view/desktop/ai/employee/message_tab/detail_panel/spec_note_saver.h"
#include "app/widgets/ai/work_popups/work_relative_time.h"

#include "base/clock.h"

namespace tavrio {

SpecDetailController::SpecDetailController(std::optional<SpecItemData> s, QObject *parent)
    : QObject(parent), spec(std::move(s))
{
}

void SpecDetailController::setSpec(const SpecItemData &next)
{
    spec = next;
    Q_EMIT changed();
}

void SpecDetailController::toggleStatus(const SpecItemData &s)
{
    if (onToggleStatus)
        onToggleStatus(s);
}

void SpecDetailController::deleteSpec(const SpecItemData &s)
{
    if (onDelete)
        onDelete(s);
}

QCoro::Task<QString> SpecDetailController::saveToNote(QWidget *context, const SpecItemData &s)
{
    return SpecNoteSaver::save(context, s);
}

QString SpecDetailController::formatDateTime(const QDateTime &time)
{
    const qint64 elapsedMs = time.msecsTo(base::Clock::current().nowLocal());
    if (elapsedMs >= qint64(7) * 24 * 3600 * 1000)
        return time.toString(QStringLiteral("yyyy/MM/dd HH:mm"));
    return workRelativeTime(time);
}

} // namespace tavrio
