#pragma once

#include "editor/widget/hot_key_utils.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QPointer>
#include <QScrollBar>

#include <functional>
#include <memory>
#include <optional>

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
    bool bottomPaneVisible = false;
    int paneIndex = 0;
    // The keyboard's height when the pane opened; holds the box open while
    // the keyboard slides away and back.
    double keyboardHeight = 0;

    void onDidUpdateWidget(QWidget *context, ui_kit::MvcController *old) override;
    // Opens pane 0 in the keyboard's place when the keyboard takes a bottom
    // inset under `context`; with no keyboard nothing opens.
    void showBottomPane(QWidget *context);
};

// The bottom inset the on-screen keyboard takes, from the platform's input
// method; tests set it by hand.
class KeyboardInsets final : public QObject
{
    Q_OBJECT

public:
    static KeyboardInsets &instance();
    double bottom() const;
    void setForTesting(std::optional<double> bottom);

signals:
    void changed();

private:
    KeyboardInsets();
    std::optional<double> _fake;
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

    // The toolbar's actions on the editor.
    void setTodoList();
    void setBulletedList();
    void setNumberList();
    void increaseIndent();
    void decreaseIndent();
    void setTextLevel(int level);
    void setAlignment(const std::optional<QString> &alignment);
    void formatBold();
    void formatItalic();
    void formatUnderline();
    void formatStrikethrough();
    void clearFormat();
    void setTextColor(int paletteIndex);
    void addTextBlock();
    void addQuote();
    void addLine();
    void addLink();
    void addFormula();
    void addCodeBlock();
    void addTable();
    QCoro::Task<void> addImage(QString path);
    bool hasSelection() const;
    void showBottomPane(QWidget *context);
    void closeBottomPane();
    void closeInputMethod();
    // The palette under the tapped tool; a cell sets the text colour.
    void showTextColorPicker(QWidget *context);
    // Picks images from the gallery and adds each in the order picked.
    QCoro::Task<void> showAddImageDialog(QWidget *context);

    // The device's picker for several images; none picked when cancelled.
    // Unset: the installed file dialogs.
    std::function<QCoro::Task<QStringList>(QWidget *context)> pickImages;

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
