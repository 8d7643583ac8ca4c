#include "app/view/desktop/terminal/terminal_view.h"

#include "app/service/nav/navigation_helper.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/utils/platform_utils.h"
#include "app/view/desktop/terminal/emulator/terminal_emulator.h"
#include "app/view/desktop/terminal/emulator/terminal_screen_view.h"
#include "app/view/desktop/terminal/emulator/terminal_view_controller.h"
#include "app/view/desktop/terminal/terminal_controller.h"
#include "app/widgets/dialog/styled_push_button.h"
#include "app/widgets/file/file_dialog_service.h"
#include "app/widgets/nav/chrome_icon_button.h"
#include "ui_kit/popup/drop_menu_widget.h"
#include "ui_kit/popup/popup_window.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrio {

namespace {

QString typeGlyph(TerminalType type)
{
    switch (type) {
    case TerminalType::powershell: return QStringLiteral("psychology");
    case TerminalType::cmd: return QStringLiteral("web_asset");
    case TerminalType::claude: return QStringLiteral("smart_toy");
    default: return QStringLiteral("terminal");
    }
}

QLabel *glyphBadge(const QString &glyph, int size, QWidget *parent)
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto *badge = new QLabel(glyph, parent);
    QFont icons(ChromeIconButton::kIconFamily);
    icons.setPixelSize(size * 6 / 10);
    badge->setFont(icons);
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(size, size);
    badge->setAutoFillBackground(true);
    QPalette palette = badge->palette();
    palette.setColor(QPalette::Window, tokens.primarySoft());
    palette.setColor(QPalette::WindowText, tokens.primaryColor());
    badge->setPalette(palette);
    return badge;
}

void colourText(QLabel *label, const QColor &colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// A framed row of the start screen: a small badge, then its content.
QWidget *selectorShell(const QString &glyph, QLayout *child, QWidget *parent)
{
    auto *frame = new TerminalCardFrame(10, false, parent);
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    row->addWidget(glyphBadge(glyph, 32, frame));
    row->addLayout(child, 1);
    return frame;
}

} // namespace

TerminalCardFrame::TerminalCardFrame(int radius, bool raised, QWidget *parent)
    : QWidget(parent), _radius(radius), _raised(raised)
{
}

void TerminalCardFrame::paintEvent(QPaintEvent *)
{
    const auto &tokens = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(tokens.neutralLineColor(), 1));
    p.setBrush(_raised ? tokens.neutralSurfaceRaisedColor() : tokens.neutralSurfaceSoftColor());
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), _radius, _radius);
}

TerminalView::TerminalView(TerminalController *controller, bool autofocus, std::function<void()> onClose,
                           QWidget *parent)
    : QWidget(parent), _controller(controller), _autofocus(autofocus), _onClose(std::move(onClose))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(controller, &ui_kit::MvcController::changed, this, &TerminalView::rebuild);
    connect(controller, &TerminalController::focusRequested, this, [this] {
        // The shell starts a frame after the screen shows: a menu or dialog
        // opened meanwhile keeps the keys it has.
        QWidget *focus = QApplication::focusWidget();
        if (_screen && _autofocus && (!focus || isAncestorOf(focus)))
            _screen->setFocus();
    });
    controller->onInit();
    rebuild();
}

void TerminalView::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), DesktopLayoutTokens::current().neutralSurfaceColor());
}

void TerminalView::clear()
{
    if (_content) {
        _content->hide();
        _content->deleteLater();
    }
    _content = nullptr;
    _folder = nullptr;
    _types = nullptr;
    _start = nullptr;
    _screen = nullptr;
    _floatingRow = nullptr;
    _floating.clear();
}

void TerminalView::rebuild()
{
    const Mode mode = !_controller->isConnected                                  ? Mode::start
                      : (!_controller->terminal || !_controller->viewController) ? Mode::progress
                                                                                 : Mode::terminal;
    if (mode == _mode && (mode != Mode::terminal || _shown == _controller->terminal.get())) {
        if (mode == Mode::start)
            refreshStartScreen();
        return;
    }
    clear();
    _mode = mode;
    _shown = _controller->terminal.get();
    if (mode == Mode::start) {
        buildStartScreen();
    } else if (mode == Mode::progress) {
        auto *bar = new QProgressBar(this);
        bar->setRange(0, 0);
        bar->setMaximumWidth(160);
        _content = bar;
        static_cast<QVBoxLayout *>(layout())->addWidget(bar, 0, Qt::AlignCenter);
    } else {
        buildTerminal();
    }
}

void TerminalView::buildStartScreen()
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    auto *page = new QWidget;
    auto *centre = new QVBoxLayout(page);
    centre->addStretch();
    auto *card = new TerminalCardFrame(16, true, page);
    card->setFixedWidth(520);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(12);
    column->addWidget(glyphBadge(QStringLiteral("terminal"), 48, card), 0, Qt::AlignHCenter);
    auto *title = new QLabel(kTitle, card);
    title->setFont(tokens.font(20, QFont::Bold));
    title->setAlignment(Qt::AlignCenter);
    colourText(title, tokens.neutralTextColor());
    column->addWidget(title);
    auto *hint = new QLabel(kHint, card);
    hint->setFont(tokens.font(13));
    hint->setAlignment(Qt::AlignCenter);
    colourText(hint, tokens.neutralMutedColor());
    column->addWidget(hint);
    column->addSpacing(8);

    auto *folderColumn = new QHBoxLayout;
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *label = new QLabel(kFolderLabel, card);
    label->setFont(tokens.font(12));
    colourText(label, tokens.neutralMutedColor());
    texts->addWidget(label);
    _folder = new QLabel(card);
    _folder->setFont(tokens.font(13, QFont::Medium));
    _folder->setMinimumWidth(10);
    _folder->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(_folder);
    folderColumn->addLayout(texts, 1);
    auto *edit = new ChromeIconButton(QStringLiteral("edit"), 18, tokens.iconButtonStyle(), card);
    edit->setToolTip(kChangeFolder);
    edit->setAccessibleLabel(kChangeFolder);
    connect(edit, &QAbstractButton::clicked, this, &TerminalView::selectDirectory);
    folderColumn->addWidget(edit);
    column->addWidget(selectorShell(QStringLiteral("folder"), folderColumn, card));

    auto *typeRow = new QHBoxLayout;
    _types = new QComboBox(card);
    _types->setAccessibleName(QStringLiteral("终端类型"));
    for (TerminalType type : PlatformUtils::getAvailableTerminals()) {
        QFont icons(ChromeIconButton::kIconFamily);
        _types->addItem(terminalLabel(type), QVariant::fromValue(int(type)));
        _types->setItemData(_types->count() - 1, typeGlyph(type), Qt::AccessibleDescriptionRole);
    }
    typeRow->addWidget(_types, 1);
    _start = new StyledPushButton(kStart, tokens.primaryButtonStyle(), card);
    _start->setAccessibleName(kStart);
    typeRow->addWidget(_start);
    column->addWidget(selectorShell(QStringLiteral("terminal"), typeRow, card));
    connect(_types, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            _controller->setTerminalType(TerminalType(_types->itemData(index).toInt()));
    });
    connect(_start, &QPushButton::clicked, this, [this] { _controller->connect(_controller->workPath); });

    centre->addWidget(card, 0, Qt::AlignHCenter);
    centre->addStretch();
    scroll->setWidget(page);
    // setWidget turns the page's fill on; the panel paints the ground itself.
    page->setAutoFillBackground(false);
    _content = scroll;
    layout()->addWidget(scroll);
    refreshStartScreen();
}

void TerminalView::refreshStartScreen()
{
    if (!_folder)
        return;
    const auto &tokens = DesktopLayoutTokens::current();
    const auto &path = _controller->workPath;
    _folder->setText(path ? QFontMetrics(_folder->font()).elidedText(*path, Qt::ElideMiddle, 400) : kNoFolder);
    _folder->setToolTip(path.value_or(QString()));
    colourText(_folder, path ? tokens.neutralTextColor() : tokens.neutralFaintColor());
    const int index = _types->findData(int(_controller->selectedTerminalType()));
    _types->setCurrentIndex(qMax(0, index));
}

void TerminalView::buildTerminal()
{
    const auto &tokens = DesktopLayoutTokens::current();
    _screen = new TerminalScreenView(_controller->terminal.get(), _controller->viewController.get(), this);
    _content = _screen;
    layout()->addWidget(_screen);
    connect(_screen, &TerminalScreenView::rightPressed, this, [this] {
        if (_controller->viewController && _controller->viewController->hasSelection())
            _controller->copySelection();
        else
            _controller->paste();
    });
    _floatingRow = new TerminalCardFrame(8, true, _screen);
    auto *row = new QHBoxLayout(_floatingRow);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(2);
    const std::pair<QString, QString> buttons[] = {{QStringLiteral("fullscreen"), kFullScreen},
                                                   {QStringLiteral("refresh"), kRestart},
                                                   {QStringLiteral("close"), kClose},
                                                   {QStringLiteral("more_vert"), kMore}};
    for (const auto &[glyph, label] : buttons) {
        auto *button = new ChromeIconButton(glyph, 16, tokens.iconButtonStyle(), _floatingRow);
        button->setToolTip(label);
        button->setAccessibleLabel(label);
        row->addWidget(button);
        _floating.append(button);
    }
    connect(_floating[0], &QAbstractButton::clicked, this, [this] { handleMenuAction(QStringLiteral("fullscreen")); });
    connect(_floating[1], &QAbstractButton::clicked, this, [this] { handleMenuAction(QStringLiteral("restart")); });
    connect(_floating[2], &QAbstractButton::clicked, this, [this] { handleMenuAction(QStringLiteral("close")); });
    connect(_floating[3], &QAbstractButton::clicked, this, &TerminalView::showMenu);
    _floatingRow->adjustSize();
    _floatingRow->show();
    placeFloating();
    if (_autofocus)
        _screen->setFocus();
}

void TerminalView::resizeEvent(QResizeEvent *)
{
    placeFloating();
}

void TerminalView::placeFloating()
{
    if (_floatingRow)
        _floatingRow->move(width() - _floatingRow->width() - 16, 16);
}

void TerminalView::handleMenuAction(const QString &value)
{
    if (value == QLatin1String("fullscreen"))
        NavigationHelper::navigateToTerminalFullScreen(this, _controller->terminalId);
    else if (value == QLatin1String("restart"))
        _controller->restart();
    else if (value == QLatin1String("close"))
        closeTerminal();
    else if (value == QLatin1String("copy"))
        _controller->copySelection();
    else if (value == QLatin1String("paste"))
        _controller->paste();
}

void TerminalView::closeTerminal()
{
    _controller->close();
    if (_onClose)
        _onClose();
}

void TerminalView::showMenu()
{
    std::vector<ui_kit::DropMenu> menus;
    const std::pair<QString, QString> entries[] = {{kFullScreen, QStringLiteral("fullscreen")},
                                                   {kRestart, QStringLiteral("restart")},
                                                   {kClose, QStringLiteral("close")},
                                                   {kCopy, QStringLiteral("copy")},
                                                   {kPaste, QStringLiteral("paste")}};
    QPointer<TerminalView> self(this);
    for (const auto &[label, value] : entries) {
        ui_kit::DropMenu entry;
        entry.text = label;
        entry.onTap = [self, value = value](QWidget *context) {
            ui_kit::hideDropMenu(context);
            if (self)
                self->handleMenuAction(value);
        };
        menus.push_back(entry);
    }
    ui_kit::DropMenuOptions options;
    options.width = 160;
    ui_kit::showDropMenu(_floating[3], std::move(menus), options);
}

void TerminalView::selectDirectory()
{
    QPointer<TerminalView> self(this);
    [](QPointer<TerminalView> self) -> QCoro::Task<void> {
        const auto folder = co_await FileDialogService::pickFolder(self, TerminalView::kChangeFolder);
        if (self && folder)
            self->_controller->setWorkingDirectory(*folder);
    }(self);
}

} // namespace tavrio
