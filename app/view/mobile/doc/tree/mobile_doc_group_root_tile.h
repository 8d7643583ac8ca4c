#pragma once

#include "app/widgets/desktop/desktop_pressable.h"
#include "cloud_client/src/protocol/doc_records.h"

#include <functional>

namespace tavrio {

class MobileDocTreeIconAction;

// One folder header row of the tree panel, 48 px high: arrow, folder icon and
// title, tinted when it is the open folder; "新建节点" (open folder only) and
// "更多操作" trail it. Only a closed folder answers a tap.
class MobileDocGroupRootTile final : public DesktopPressable
{
    Q_OBJECT

public:
    static constexpr int kHeight = 48;

    MobileDocGroupRootTile(cloud_client::DuvuZirGroup group, bool expanded, std::function<void()> onTap,
                           std::function<void()> onCreate, std::function<void()> onMore, QWidget *parent = nullptr);

    const cloud_client::DuvuZirGroup &group() const { return _group; }
    bool expanded() const { return _expanded; }
    QString shownTitle() const;
    MobileDocTreeIconAction *createButton() const { return _create; }
    MobileDocTreeIconAction *moreButton() const { return _more; }
    bool hasHeightForWidth() const override { return false; }
    QSize sizeHint() const override { return {200, kHeight}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    cloud_client::DuvuZirGroup _group;
    bool _expanded;
    MobileDocTreeIconAction *_create = nullptr;
    MobileDocTreeIconAction *_more = nullptr;
    QWidget *_cluster = nullptr;
};

} // namespace tavrio
