#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

namespace tavrio {

// The folder page's title: the folder alone, or with the tree hidden and a
// node open "folder / node" with the folder and slash faded. A tap toggles the tree.
class MobileDocGroupTitle final : public DesktopPressable
{
    Q_OBJECT

public:
    explicit MobileDocGroupTitle(QWidget *parent = nullptr);

    // An empty node title shows the folder alone.
    void setTitles(const QString &folder, const QString &node);
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _folder;
    QString _node;
};

} // namespace tavrio
