#pragma once

#include "app/view/desktop/settings/pane/settings_pane_controller.h"
#include "app/view/desktop/settings/pane/settings_pane_view.h"

namespace tavrio {

// The controller of a category whose pane is not here yet.
class SettingsPlaceholderController final : public SettingsPaneController
{
    Q_OBJECT

public:
    SettingsPlaceholderController(QObject *owner, QString category);
    const QString &category() const { return _category; }

private:
    QString _category;
};

// The one pane every such category shows: its icon and name, and a note that
// its settings come later.
class SettingsPlaceholderView final : public SettingsPaneView
{
    Q_OBJECT

public:
    static inline const QString kNote = QStringLiteral("该分类的设置将在后续版本中提供。");

    SettingsPlaceholderView(SettingsPlaceholderController *controller, QWidget *parent = nullptr);

protected:
    void build() override;
};

} // namespace tavrio
