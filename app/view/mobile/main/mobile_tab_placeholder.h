#pragma once

#include <QWidget>

namespace tavrio {

// A tab whose page is not part of the app yet: its title bar (with the
// drawer's menu button) over a note that the page is not open.
class MobileTabPlaceholder final : public QWidget
{
    Q_OBJECT

public:
    MobileTabPlaceholder(int index, QWidget *parent = nullptr);

    static inline const QString kMenu = QStringLiteral("菜单");
};

} // namespace tavrio
