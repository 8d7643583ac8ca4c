#pragma once

#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QPointer>
#include <QScrollBar>

#include <memory>

namespace editor {

class YsEditController;

struct SelectFormatState
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool lineThrough = false;

    bool operator==(const SelectFormatState &) const = default;
};

// The bottom pane that takes the keyboard's place.
class MobileToolbarController final : public ui_kit::MvcController
{
public:
    bool bottomPaneShown = false;
    int selectedPane = 0;
    double bottomPaneHeight = 0;

    void onDidUpdateWidget(QWidget *context, ui_kit::MvcController *old) override;
    // Opens pane 0 in the keyboard's place when the keyboard takes a bottom inset.
    void showBottomPane(double keyboardInset);
};

// Follows the editor's caret and selection for the mobile toolbar: heading
// level, format flags and the tool row's scroll position.
class ZoltEditMobileToolbarController final : public ui_kit::MvcController
{
public:
    enum class ScrollTo { none, start, end };

    explicit ZoltEditMobileToolbarController(YsEditController &editController);
    ~ZoltEditMobileToolbarController() override;

    void onInitState(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onDidUpdateWidget(QWidget *context, ui_kit::MvcController *old) override;
    void onDispose() override;
    void onSelectChanged();
    void setBackgroundColor(int paletteIndex);
    // The palette under the tapped tool; a cell sets the background colour.
    void showBackgroundColorPicker(QWidget *context);

    YsEditController *editController;
    std::shared_ptr<MobileToolbarController> toolbarController;
    int textLevel = 0;
    bool hadSelection = false;
    bool selectionSpansBlocks = false;
    // The tool row's scroll bar; animated after the next frame.
    QPointer<QScrollBar> scrollBar;
    SelectFormatState formatState;
    // The last scroll asked for, for the view and tests.
    ScrollTo lastScroll = ScrollTo::none;

private:
    void updateScrollBySelectChanged();
    void updateFormatStateBySelectChanged();
    void getSelectFormatState();
    void animateTo(ScrollTo where);

    std::shared_ptr<bool> _listening;
};

} // namespace editor
