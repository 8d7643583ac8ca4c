#pragma once

#include "app/view/desktop/settings/space/wizard/space_wizard_style.h"

#include <QStringList>
#include <QWidget>

namespace tavrio {

// Numbered dots joined by lines, a label under each: steps before the current
// one filled with a check, the current one filled with its number and a bold
// label, later ones grey.
class WizardStepIndicator final : public QWidget
{
    Q_OBJECT

public:
    static inline const QStringList kLabels{QStringLiteral("文件夹"), QStringLiteral("服务器"), QStringLiteral("配置"),
                                            QStringLiteral("密钥")};

    explicit WizardStepIndicator(int current, QWidget *parent = nullptr);

    int current() const { return _current; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int _current;
    SpaceWizardStyle _style;
};

} // namespace tavrio
