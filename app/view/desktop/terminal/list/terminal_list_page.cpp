#include "app/view/desktop/terminal/list/terminal_list_page.h"

#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/terminal/terminal_controller.h"
#include "app/view/desktop/terminal/terminal_view.h"
#include "app/widgets/desktop/desktop_controls_style.h"
#include "app/widgets/desktop/desktop_sidebar_search_field.h"
#include "app/widgets/dialog/styled_push_button.h"
#include "app/widgets/layout/desktop_page_wrapper.h"
#include "app/widgets/nav/chrome_icon_button.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrio {

namespace {
QLabel *glyph(const QString &name, int size, const QColor &colour, QWidget *parent)
{
    auto *label = new QLabel(name, parent);
    QFont icons(ChromeIconButton::kIconFamily);
    icons.setPixelSize(size);
    label->setFont(icons);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}
} // namespace

TerminalListCard::TerminalListCard(const TerminalItem &item, std::function<void()> onClose, QWidget *parent)
    : QWidget(parent), _item(item)
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    _strip = new QWidget(this);
    _strip->setFixedHeight(kStripHeight);
    _strip->setCursor(item.taskId.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    _strip->installEventFilter(this);
    auto *row = new QHBoxLayout(_strip);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(6);
    row->addWidget(glyph(QStringLiteral("task_alt"), 16, tokens.primaryColor(), _strip));
    const QString text = QStringLiteral("任务 / 终端 / ") + (item.nodeName.isEmpty() ? item.name : item.nodeName);
    _label = new QLabel(text, _strip);
    _label->setFont(tokens.font(12, QFont::Medium));
    _label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QPalette palette = _label->palette();
    palette.setColor(QPalette::WindowText, tokens.neutralTextColor());
    _label->setPalette(palette);
    _strip->setAccessibleName(text);
    row->addWidget(_label, 1);
    row->addWidget(glyph(QStringLiteral("chevron_right"), 16, tokens.neutralMutedColor(), _strip));
    column->addWidget(_strip);
    _panel = new TerminalView(&TerminalController::instance(item.terminalId), false, std::move(onClose), this);
    column->addWidget(_panel, 1);
}

void TerminalListCard::paintEvent(QPaintEvent *)
{
    const auto &tokens = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(tokens.neutralLineColor(), 1));
    p.setBrush(tokens.neutralSurfaceRaisedColor());
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    p.drawLine(QPointF(1, kStripHeight + 0.5), QPointF(width() - 1, kStripHeight + 0.5));
}

bool TerminalListCard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _strip && event->type() == QEvent::MouseButtonRelease && !_item.taskId.isEmpty())
        NavigationHelper::navigateToTaskDetail(this, _item.taskId);
    return QWidget::eventFilter(watched, event);
}

TerminalListPage::TerminalListPage(TerminalListController *controller, QWidget *parent)
    : ui_kit::MvcView<TerminalListController>(controller, {}, parent)
{
    setAccessibleName(kTitle);
    initialize();
}

void TerminalListPage::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), DesktopLayoutTokens::current().neutralBackgroundColor());
}

void TerminalListPage::build()
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    _scroll = new QScrollArea(this);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->viewport()->setAutoFillBackground(false);
    _column = new QWidget;
    auto *column = new QVBoxLayout(_column);
    column->setContentsMargins(20, 24, 20, 24);
    column->setSpacing(16);
    DesktopSidebarSearchField::Options options;
    options.hintText = kSearchHint;
    QPointer<TerminalListController> c(controller());
    options.onChanged = [c](const QString &text) {
        if (c)
            c->setSearch(text);
    };
    options.onClear = [this] {
        _search->controller()->clear();
        controller()->clearSearch();
    };
    _search = new DesktopSidebarSearchField(options, DesktopSearchFieldStyle::fromTokens(tokens, true), _column);
    _search->setFixedWidth(360);
    _search->controller()->setAccessibleName(kSearchHint);
    _search->controller()->setText(controller()->searchText);
    column->addWidget(_search);

    _empty = new QWidget(_column);
    _empty->setFixedHeight(300);
    auto *empty = new QVBoxLayout(_empty);
    empty->addStretch();
    auto *icon = glyph(QStringLiteral("terminal"), 48, tokens.neutralFaintColor(), _empty);
    icon->setAlignment(Qt::AlignCenter);
    empty->addWidget(icon);
    auto *text = new QLabel(kEmpty, _empty);
    text->setAlignment(Qt::AlignCenter);
    text->setFont(tokens.font(14));
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, tokens.neutralMutedColor());
    text->setPalette(palette);
    empty->addWidget(text);
    // Without a live terminal the list would be a dead end: the default one starts here.
    auto *open = new StyledPushButton(kOpenTerminal, tokens.primaryButtonStyle(), _empty);
    open->setAccessibleName(kOpenTerminal);
    connect(open, &QPushButton::clicked, this, [this] {
        auto *frame = DesktopPageWrapper::of(this);
        GlobalRouteHistoryService::instance().push(
            this, NavigationHelper::createPageItem(QStringLiteral("/desktop/terminal")));
        if (frame && frame->isPinnedViewShown())
            frame->hidePinnedView();
    });
    empty->addWidget(open, 0, Qt::AlignHCenter);
    empty->addStretch();
    column->addWidget(_empty);

    _grid = new QWidget(_column);
    column->addWidget(_grid);
    column->addStretch();
    _scroll->setWidget(_column);
    outer->addWidget(_scroll);
    rebuild();
}

void TerminalListPage::rebuild()
{
    QStringList ids;
    for (const auto &item : controller()->terminals)
        ids << item.terminalId + QLatin1Char('\n') + item.nodeName + QLatin1Char('\n') + item.name;
    _empty->setVisible(controller()->terminals.isEmpty());
    _grid->setVisible(!controller()->terminals.isEmpty());
    if (ids == _shownIds)
        return;
    _shownIds = ids;
    for (auto *card : _cards) {
        card->hide();
        card->deleteLater();
    }
    _cards.clear();
    QPointer<TerminalListController> c(controller());
    for (const auto &item : controller()->terminals) {
        auto *card = new TerminalListCard(
            item,
            [c] {
            if (c)
                c->refresh();
            },
            _grid);
        card->show();
        _cards << card;
    }
    layoutCards();
}

void TerminalListPage::resizeEvent(QResizeEvent *event)
{
    ui_kit::MvcView<TerminalListController>::resizeEvent(event);
    const int side = qMax(20, (width() - kMaxWidth) / 2);
    _column->layout()->setContentsMargins(side, 24, side, 24);
    layoutCards();
}

void TerminalListPage::layoutCards()
{
    // Two columns at every width, each cell 1.5 times as wide as high.
    const int side = qMax(20, (width() - kMaxWidth) / 2);
    const int available = qMax(200, width() - 2 * side);
    const int cellWidth = (available - 16) / 2;
    const int cellHeight = int(cellWidth / 1.5);
    for (int i = 0; i < _cards.size(); ++i)
        _cards[i]->setGeometry((i % 2) * (cellWidth + 16), (i / 2) * (cellHeight + 16), cellWidth, cellHeight);
    const int rows = (int(_cards.size()) + 1) / 2;
    _grid->setFixedHeight(rows > 0 ? rows * cellHeight + (rows - 1) * 16 : 0);
}

} // namespace tavrio
