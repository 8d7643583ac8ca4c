#pragma once

#include "app/entity/space_config.h"
#include "base/json_util.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <optional>

namespace tavrio {

// One space's details: loading its record, renaming it, and reading its key type.
class SpaceDetailDialogController final : public ui_kit::MvcController
{
    Q_OBJECT

public:
    explicit SpaceDetailDialogController(QString spaceUuid, QObject *parent = nullptr);

    const QString &spaceUuid() const { return _spaceUuid; }
    const std::optional<SpaceConfig> &space() const { return _space; }
    const QString &nameText() const { return _nameText; }
    void setNameText(const QString &text) { _nameText = text; }
    bool isEditingName() const { return _isEditingName; }
    // Where toasts show; the dialog's body.
    void setToastContext(QWidget *context) { _toastContext = context; }

    void onInitState(QWidget *context, ui_kit::MvcViewBase *state) override;
    QCoro::Task<void> refresh();
    void startEditingName();
    void cancelEditingName();
    QCoro::Task<void> saveName();
    std::optional<base::Json> getKeyConfig() const;
    QString getKeyTypeLabel() const;
    // The name the record shows.
    QString shownName() const;

Q_SIGNALS:
    void refreshed();

private:
    QString _spaceUuid;
    std::optional<SpaceConfig> _space;
    QString _nameText;
    bool _isEditingName = false;
    QPointer<QWidget> _toastContext;
};

} // namespace tavrio
