#pragma once

#include "editor/toolbar/mobile_toolbar.h"
#include "editor/widget/mobile_toolbar_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <QPointer>

class QScrollArea;
class QHBoxLayout;

namespace editor {

// Texts of the mobile editing toolbar.
struct MobileToolbarTexts
{
    static inline const QString todo = QStringLiteral("待办");
    static inline const QString bulleted = QStringLiteral("无序列表");
    static inline const QString numbered = QStringLiteral("有序列表");
    static inline const QString heading = QStringLiteral("标题");
    static inline const QString image = QStringLiteral("图片");
    static inline const QString indentMore = QStringLiteral("增加缩进");
    static inline const QString indentLess = QStringLiteral("减少缩进");
    static inline const QString clearFormat = QStringLiteral("清除格式");
    static inline const QString textColor = QStringLiteral("文字颜色");
    static inline const QString background = QStringLiteral("背景色");
    static inline const QString bold = QStringLiteral("加粗");
    static inline const QString italic = QStringLiteral("斜体");
    static inline const QString underline = QStringLiteral("下划线");
    static inline const QString strikethrough = QStringLiteral("删除线");
    static inline const QString body = QStringLiteral("正文");
};

// The strip: the pane button, the scrolling tool row and the hide-keyboard
// button on the theme's surface with a faint top border.
class MobileEditStrip final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MobileEditStrip)

public:
    MobileEditStrip(ZoltEditMobileToolbarController *controller, const MobileToolbarStyle &style,
                    QWidget *parent = nullptr);
    ~MobileEditStrip() override;

    // The tools by their tooltip, in row order.
    QList<MobileToolButton *> tools() const;
    MobileToolButton *tool(const QString &tooltip) const;
    MobileToolButton *paneButton() const { return _paneButton; }
    MobileToolButton *hideButton() const { return _hideButton; }
    void rebuild();
    // Opens the heading menu anchored to its button.
    void showHeadingMenu(QWidget *anchor);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void buildRow(bool selection);
    void insetChanged();

    ZoltEditMobileToolbarController *_controller;
    MobileToolbarStyle _style;
    MobileToolButton *_paneButton;
    MobileToolButton *_hideButton;
    QScrollArea *_scroll;
    QWidget *_row = nullptr;
    std::optional<bool> _rowForSelection;
    double _lastInset = 0;
};

// The editor view with the mobile editing toolbar under it while focused;
// on desktop platforms the editor view alone.
class ZoltEditMobileToolbar final : public ui_kit::MvcView<ZoltEditMobileToolbarController>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ZoltEditMobileToolbar)

public:
    ZoltEditMobileToolbar(ZoltEditMobileToolbarController *controller, QWidget *child, bool mobile,
                          QWidget *parent = nullptr);
    ~ZoltEditMobileToolbar() override;

    MobileToolbar *toolbar() const { return _toolbar; }
    MobileEditStrip *strip() const { return _strip; }
    QWidget *child() const { return _child; }

    static constexpr int toolbarHeight = 48;
    // The tiles of the create pane by text, in order.
    static QStringList createPaneTexts();

protected:
    void build() override;
    void rebuild() override;
    void resizeEvent(QResizeEvent *event) override;
    // The keyboard's place shows the surface while the keyboard slides.
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *buildCreatePane();
    QWidget *buildFontStylePane();

    QPointer<QWidget> _child;
    bool _mobile;
    MobileToolbarStyle _style = MobileToolbarStyle::fromTheme();
    QPointer<MobileToolbar> _toolbar;
    QPointer<MobileEditStrip> _strip;
};

} // namespace editor
