#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

namespace tavrio {

class NetworkAvatar;

// The round 66 avatar of the "me" page: the picture at an address, else the
// first letter of the name ("?" without one) on a light grey disc.
class MobileUserAvatar final : public DesktopPressable
{
    Q_OBJECT

public:
    static constexpr int kDiameter = 66;
    static inline const QString kName = QStringLiteral("更换头像");

    explicit MobileUserAvatar(QWidget *parent = nullptr);

    void setContent(const QString &url, const QString &letter);
    const QString &letter() const { return _letter; }
    NetworkAvatar *picture() const { return _picture; }
    bool showsPicture() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    NetworkAvatar *_picture;
    QString _letter = QStringLiteral("?");
};

} // namespace tavrio
