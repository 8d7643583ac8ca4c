#pragma once

#include "app/view/desktop/doc/duvu_zir_content_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

namespace tavrio {

class DuvuZirContentLayoutView;

// The content side of the document page: the two-pane tab layout.
class DuvuZirContentView final : public ui_kit::MvcView<DuvuZirContentController>
{
    Q_OBJECT

public:
    explicit DuvuZirContentView(DuvuZirContentController *controller, QWidget *parent = nullptr);
    ~DuvuZirContentView() override;

    DuvuZirContentLayoutView *layoutView() const { return _layout; }

protected:
    void build() override;

private:
    DuvuZirContentLayoutView *_layout = nullptr;
};

} // namespace tavrio
