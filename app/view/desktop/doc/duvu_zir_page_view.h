#pragma once

#include "app/view/desktop/doc/duvu_zir_page_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <QPointer>

namespace ui_kit {
class SplitLayout;
}

namespace tavrio {

class DuvuZirContentView;

// The body of the document page: the tree pane on the left, the content on the right.
class DuvuZirPageView final : public ui_kit::MvcView<DuvuZirPageController>
{
    Q_OBJECT

public:
    explicit DuvuZirPageView(DuvuZirPageController *controller, QWidget *parent = nullptr);
    ~DuvuZirPageView() override;

    ui_kit::SplitLayout *splitLayout() const { return _split; }
    QWidget *treeView() const { return _tree; }
    DuvuZirContentView *contentView() const { return _content; }

protected:
    void build() override;

private:
    ui_kit::SplitLayout *_split = nullptr;
    QWidget *_tree = nullptr;
    DuvuZirContentView *_content = nullptr;
};

} // namespace tavrio
