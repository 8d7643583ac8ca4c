#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

namespace tavrio {

class MobileSpinner;

// The full-width outlined "检查更新" button; while a check runs it is
// disabled and shows a small spinner in place of its text.
class MobileCheckUpdateButton final : public DesktopPressable
{
    Q_OBJECT

public:
    static inline const QString kText = QStringLiteral("检查更新");

    explicit MobileCheckUpdateButton(QWidget *parent = nullptr);

    void setChecking(bool checking);
    bool isChecking() const { return _spinner != nullptr; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    MobileSpinner *_spinner = nullptr;
};

} // namespace tavrio
