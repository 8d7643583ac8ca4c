#pragma once

#include "base/date_time.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class QLabel;
class QStackedWidget;

namespace mindmap {
class MindMap;
}

namespace ui_kit {
class SplitLayout;
}

namespace tavrio {

class DesktopIconButton;
class NoteMetadataRow;
class NoteMindDocHost;
class ProgressRing;
class ZoltLinkSetDetailView;
class ZoltMindContentController;

// The desktop view of a mind-map note or document node: the canvas, and
// floating over its top edge the update time, the tags, the insert and save
// buttons and the "更多" menu.
class ZoltMindContentView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kToolbarHeight = 40;
    // 插入链接, 插入图片 and 插入公式 set what they insert on the selected nodes.
    static inline const QString kSelectNodeFirst = QStringLiteral("请先选择一个节点");
    static constexpr int kButtonsWidth = 220;
    // From this width on the information panel and the buttons share one row.
    static constexpr int kOneRowWidth = 520;
    static bool toolbarOneRow(int width) { return width >= kOneRowWidth; }
    // The widest the information panel may be in the one-row form.
    static int infoPanelMaxWidth(int width);
    static QString dateTooltip(const ZoltMindContentController &controller);
    // "--" for a missing time.
    static QString formatDate(const std::optional<base::DateTime> &time);

    explicit ZoltMindContentView(ZoltMindContentController &controller, QWidget *parent = nullptr);
    ~ZoltMindContentView() override;

    ZoltMindContentController &controller() const { return _controller; }
    mindmap::MindMap *canvas() const;
    NoteMindDocHost *docHost() const { return _host.get(); }
    NoteMetadataRow *infoPanel() const { return _info; }
    QWidget *toolbar() const { return _toolbar; }
    DesktopIconButton *saveButton() const { return _save; }
    DesktopIconButton *moreButton() const { return _more; }
    const std::vector<DesktopIconButton *> &toolButtons() const { return _buttons; }
    QLabel *stateLabel() const { return _stateLabel; }
    // The entries of the "更多" menu as texts, in order, submenus as "A/B".
    QStringList menuTexts() const;

    void showMenu();
    void showNoteInfo();
    void showTagPicker(QWidget *anchor);
    void showAddImageDialog();
    void showAddLinkDialog();
    void showAddFormulaDialog();
    // Picks a link set for the selected nodes, then opens the side pane.
    void showZoltLinkDialog();
    ui_kit::SplitLayout *splitLayout() const { return _split; }
    // The link set's panel in the side pane; none before a set was chosen.
    ZoltLinkSetDetailView *linkSetDetailView() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Whether a node is selected to take an insert; without one the person is told.
    bool nodeForInsert();
    // The canvas takes the keyboard unless the person is in another control.
    void offerKeyboard();
    struct MenuEntry;
    std::vector<MenuEntry> menuEntries() const;
    void rebuild();
    void bindMap();
    void releaseMap();
    void placeToolbar();
    void bindSidePane();
    DesktopIconButton *addButton(const QString &glyph, const QString &tooltip);

    ZoltMindContentController &_controller;
    QStackedWidget *_stack;
    ProgressRing *_loading;
    QLabel *_stateLabel;
    QWidget *_canvasPage;
    QWidget *_mapBox;
    QWidget *_sidePane;
    ui_kit::SplitLayout *_split;
    QPointer<ZoltLinkSetDetailView> _detail;
    QPointer<mindmap::MindMap> _canvas;
    std::unique_ptr<NoteMindDocHost> _host;
    QWidget *_toolbar;
    NoteMetadataRow *_info;
    QWidget *_buttonBox;
    std::vector<DesktopIconButton *> _buttons;
    DesktopIconButton *_save = nullptr;
    DesktopIconButton *_more = nullptr;
    bool _menuOpen = false;
    bool _keyboardOnShow = false;
};

} // namespace tavrio
