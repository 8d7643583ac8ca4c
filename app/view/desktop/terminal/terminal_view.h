#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;

namespace tavrio {

class ChromeIconButton;
class StyledPushButton;
class TerminalController;
class TerminalEmulator;
class TerminalScreenView;

// The panel of one terminal: the start screen before the start, then the
// live terminal with floating buttons. It holds no state: every panel of an
// id shows the same terminal.
class TerminalView final : public QWidget
{
    Q_OBJECT

public:
    TerminalView(TerminalController *controller, bool autofocus, std::function<void()> onClose = {},
                 QWidget *parent = nullptr);

    TerminalController *controller() const { return _controller; }
    TerminalScreenView *screen() const { return _screen; }
    QLabel *folderLabel() const { return _folder; }
    QComboBox *typeBox() const { return _types; }
    StyledPushButton *startButton() const { return _start; }
    QList<ChromeIconButton *> floatingButtons() const { return _floating; }
    void handleMenuAction(const QString &value);

    static inline const QString kTitle = QStringLiteral("终端");
    static inline const QString kHint = QStringLiteral("选择工作目录和终端类型后启动");
    static inline const QString kFolderLabel = QStringLiteral("工作目录");
    static inline const QString kNoFolder = QStringLiteral("未选择");
    static inline const QString kChangeFolder = QStringLiteral("更改目录");
    static inline const QString kStart = QStringLiteral("启动");
    static inline const QString kFullScreen = QStringLiteral("全屏");
    static inline const QString kRestart = QStringLiteral("重启");
    static inline const QString kClose = QStringLiteral("关闭");
    static inline const QString kMore = QStringLiteral("更多选项");
    static inline const QString kCopy = QStringLiteral("复制选择");
    static inline const QString kPaste = QStringLiteral("粘贴");

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    enum class Mode { none, start, progress, terminal };
    void rebuild();
    void clear();
    void buildStartScreen();
    void buildTerminal();
    void refreshStartScreen();
    void placeFloating();
    void closeTerminal();
    void showMenu();
    void selectDirectory();

    TerminalController *_controller;
    bool _autofocus;
    std::function<void()> _onClose;
    Mode _mode = Mode::none;
    QPointer<TerminalEmulator> _shown;
    QWidget *_content = nullptr;
    QLabel *_folder = nullptr;
    QComboBox *_types = nullptr;
    StyledPushButton *_start = nullptr;
    TerminalScreenView *_screen = nullptr;
    QWidget *_floatingRow = nullptr;
    QList<ChromeIconButton *> _floating;
};

// The card of the start screen and each of its framed rows paint through this.
class TerminalCardFrame final : public QWidget
{
    Q_OBJECT

public:
    explicit TerminalCardFrame(int radius, bool raised, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int _radius;
    bool _raised;
};

} // namespace tavrio
