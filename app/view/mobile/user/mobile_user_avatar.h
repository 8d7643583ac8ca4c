#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

namespace tavrio {

// The round 66 avatar of the "me" page: the picture at an address once it
// has loaded, else the first letter of the name ("?" without one) on a light
// grey disc.
class MobileUserAvatar final : public DesktopPressable
{
    Q_OBJECT

public:
    static constexpr int kDiameter = 66;
    static inline const QString kName = QStringLiteral("更换头像");

    explicit MobileUserAvatar(QWidget *parent = nullptr);

    void setContent(const QString &url, const QString &letter);
    const QString &url() const { return _url; }
    const QString &letter() const { return _letter; }
    bool showsPicture() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _url;
    QString _letter = QStringLiteral("?");
};

} // namespace tavrio
