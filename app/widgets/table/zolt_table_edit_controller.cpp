#include "app/widgets/table/zolt_table_edit_controller.h"

namespace tavrio {

void ZoltTableEditController::closeEdit(const QString &key)
{
    if (editingKey != key)
        return;
    editingKey.reset();
    Q_EMIT changed();
}

QString &ZoltTableEditController::getEditText(const QString &key, const QString &text)
{
    return _editTexts.try_emplace(key, text).first->second;
}

} // namespace tavrio
