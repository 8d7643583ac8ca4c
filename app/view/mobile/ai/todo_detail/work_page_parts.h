#pragma once

#include "app/view/mobile/widgets/mobile_settings_scaffold.h"

#include "base/json_util.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QMargins>
#include <QPointer>

#include <functional>
#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace tavrio::work_pages {

// The first record map whose "id" is `id`.
std::optional<base::Json> findById(const QList<base::Json> &maps, const QString &id);

// Puts a new frame into the page in place of the old one; without its own
// back action the frame goes back in the page history.
void replaceScaffold(QWidget *page, QPointer<MobileSettingsScaffold> &slot, MobileSettingsScaffold::Options options);

// A vertically scrolling column as wide as the phone; `column` is its layout.
QScrollArea *scrollColumn(QVBoxLayout *&column, const QMargins &margins, int spacing);

// The edit mode's "取消" and "保存"; while saving "取消" is off and a spinner
// stands in for "保存".
QList<QWidget *> editActions(bool saving, std::function<void()> cancel, std::function<void()> save);

// The view mode's red waste bin "删除" and pencil "编辑".
QList<QWidget *> viewActions(std::function<void()> remove, std::function<void()> edit);

// Runs a deletion: "已删除" and back out of `page` once the agent deleted,
// "删除失败" and the page stays when it did not.
QCoro::Task<void> deleteAndLeave(QPointer<QWidget> page, std::function<QCoro::Task<void>()> request);

} // namespace tavrio::work_pages
