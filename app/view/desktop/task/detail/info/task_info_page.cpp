/*
 * Builds the task information pane and fills it from the controller. build creates the lasting
 * widgets once and ends in rebuild, which writes the current task into them and replaces the tag
 * chips; rebuild uses those widgets without null checks, so it must not run earlier. Clicks lead
 * to the search, while the menu leads to the edit dialog or to the controller's completion toggle.
 * Callbacks that can outlive the page hold it through a QPointer and test it first.
 */
#include "app/view/desktop/task/detail/info/task_info_page.h"

#include "app/service/content/content_support.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/doc/doc_tree_styles.h"
#include "app/view/desktop/search/open_global_search.h"
#include "app/view/desktop/task/detail/info/task_edit_door.h"
#include "app/view/desktop/task/detail/info/task_info_palette.h"
#include "app/view/desktop/task/detail/info/tint_chip.h"
#include "app/view/desktop/task/detail/info/wrap_layout.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_kit_style.h"
#include "app/widgets/desktop/desktop_text_block.h"
#include "app/widgets/desktop/filter_chip.h"
#include "ui_kit/popup/drop_menu_widget.h"
#include "ui_kit/popup/popup_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrio {

namespace palette = task_info_palette;

namespace {

// The creation time: a text that opens that day's search.
class DayButton final : public DesktopPressable
{
public:
    using DesktopPressable::DesktopPressable;

    // Measures the current text, so the layout has to be told whenever the text changes; rebuild
    // does this with updateGeometry.
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        return {metrics.horizontalAdvance(text()) + 4, metrics.height() + 4};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const auto &t = DesktopLayoutTokens::current();
        QPainter p(this);
        QFont f = font();
        // Underline and stronger colour come from the same interacting state, so the text looks
        // like a link only while it is being used.
        f.setUnderline(controlState().interacting());
        p.setFont(f);
        p.setPen(controlState().interacting() ? t.primaryStrongColor() : t.neutralMutedColor());
        p.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft, text());
    }
};

QLabel *mutedLabel(QWidget *parent, int px = 12)
{
    const auto &t = DesktopLayoutTokens::current();
    auto *label = new QLabel(parent);
    // Plain text keeps Qt from reading characters in the label as markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(t.font(px));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, t.neutralMutedColor());
    label->setPalette(pal);
    return label;
}

QColor tinted(QRgb colour, double alpha)
{
    return desktop_kit::withAlpha(QColor::fromRgba(colour), alpha);
}

QIcon primaryGlyph(const QString &glyph)
{
    QPixmap pixmap(32, 32);
    // A new QPixmap has undefined content, so it is cleared before the glyph is drawn on it.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    desktop_kit::drawGlyph(p, QRectF(pixmap.rect()), glyph, 32, DesktopLayoutTokens::current().primaryColor());
    return QIcon(pixmap);
}

} // namespace

TaskInfoPage::TaskInfoPage(TaskInfoController *controller, QWidget *parent)
    : ui_kit::MvcView<TaskInfoController>(controller, {}, parent)
{
    setAccessibleName(QStringLiteral("任务信息"));
    initialize();
}

void TaskInfoPage::build()
{
    const auto &t = DesktopLayoutTokens::current();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 8, 8);
    column->setSpacing(6);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(4);
    _title = new DesktopTextBlock(DesktopTextBlock::Options({}, t.font(15, QFont::Bold), t.primaryStrongColor(), 0,
                                                            Qt::AlignLeft | Qt::AlignVCenter, 1),
                                  this);
    // The stretch gives the title all spare width and keeps the menu button at the right edge.
    titleRow->addWidget(_title, 1);
    _menu = new DesktopIconButton(QStringLiteral("more_horiz"), 18,
                                  doc_tree_style::roundIconButton(t, 28, t.neutralMutedColor()), kMenuName, this);
    connect(_menu, &QAbstractButton::clicked, this, &TaskInfoPage::showMenu);
    titleRow->addWidget(_menu);
    column->addLayout(titleRow);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The body follows the viewport's width, so with the horizontal bar off its rows have to fit
    // that width.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *body = new QWidget;
    body->setAutoFillBackground(false);
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->setSpacing(8);
    auto *chips = new QWidget(body);
    _chipRow = new WrapLayout(chips, 6);
    // Created without text or colours; rebuild sets the look. These two chips are added first and
    // stay, and the tag chips are appended behind them.
    _difficulty = new TintChip({}, t.neutralTextColor(), {}, t.font(12, QFont::Medium), chips);
    _quadrant = new TintChip({}, t.neutralTextColor(), {}, t.font(12, QFont::Medium), chips);
    _chipRow->addWidget(_difficulty);
    _chipRow->addWidget(_quadrant);
    bodyColumn->addWidget(chips);

    auto *meta = new QWidget(body);
    auto *metaRow = new WrapLayout(meta, 12);
    _created = new DayButton(QString(), meta);
    _created->setFont(t.font(12));
    _created->setCursor(Qt::PointingHandCursor);
    connect(_created, &QAbstractButton::clicked, this, &TaskInfoPage::openCreationDay);
    metaRow->addWidget(_created);
    _estimate = mutedLabel(meta);
    metaRow->addWidget(_estimate);
    bodyColumn->addWidget(meta);
    // Takes up the spare height, so the chips and the creation row stay at the top of a tall pane.
    bodyColumn->addStretch(1);
    scroll->setWidget(body);
    // setWidget turns the fill on; the pane paints its own ground.
    body->setAutoFillBackground(false);
    column->addWidget(scroll, 1);

    auto *foot = new QHBoxLayout;
    foot->setSpacing(12);
    _used = mutedLabel(this);
    _today = mutedLabel(this);
    foot->addWidget(_used);
    foot->addWidget(_today);
    foot->addStretch(1);
    _state = new TintChip({}, {}, {}, t.font(12, QFont::Medium), this);
    foot->addWidget(_state);
    column->addLayout(foot);
    // Has to come last, since it writes to every widget created above.
    rebuild();
}

void TaskInfoPage::rebuild()
{
    const auto &t = DesktopLayoutTokens::current();
    const auto &task = controller()->task;
    // Each field copes with a missing task, so the pane can be shown before setTask is called.
    _title->setText(task ? task->name.value_or(QString()) : QString());

    const auto difficulty = task ? task->difficulty : std::nullopt;
    // A task without a difficulty is labelled 1. The same hue colours the text and, at alpha 0.12,
    // the ground behind it.
    _difficulty->setLook(QStringLiteral("难度:") + QString::number(difficulty.value_or(1)),
                         QColor::fromRgba(palette::difficultyColor(difficulty)),
                         tinted(palette::difficultyColor(difficulty), 0.12));
    const auto importance = task ? task->importance : std::nullopt;
    const auto urgency = task ? task->urgency : std::nullopt;
    _quadrant->setLook(palette::quadrantLabel(importance, urgency),
                       QColor::fromRgba(palette::importanceUrgencyColor(importance, urgency)),
                       tinted(palette::importanceUrgencyColor(importance, urgency), 0.12));

    // Old tag chips leave the layout and the screen at once, but are destroyed only when control
    // returns to the event loop, so a chip whose click is still being handled stays valid.
    for (auto *chip : _tags) {
        _chipRow->removeWidget(chip);
        chip->hide();
        chip->deleteLater();
    }
    _tags.clear();
    QPointer<TaskInfoPage> self(this);
    for (const QString &tag : palette::tagChips(task ? task->tags : std::nullopt)) {
        auto *chip = new FilterChip(tag, true, FilterChipStyle::fromTokens(t), _difficulty->parentWidget());
        // The tag is captured by value, because the list being looped over is gone by the time of
        // a click.
        connect(chip, &QAbstractButton::clicked, this, [self, tag] {
            if (self)
                self->openTag(tag);
        });
        _chipRow->addWidget(chip);
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        chip->show();
        _tags << chip;
    }
    _chipRow->invalidate();

    _created->setText(controller()->createSimpleDate());
    _created->setToolTip(QStringLiteral("创建时间：") + controller()->createSimpleDate()
                         + QStringLiteral("\n点击查看当天内容"));
    // Without a creation time there is no day to open, so the button is disabled; openCreationDay
    // tests the same condition again.
    _created->setEnabled(task && task->createTime);
    _created->updateGeometry();
    _estimate->setText(controller()->estimateText());
    _used->setText(controller()->usedText());
    _today->setText(controller()->todayText());
    if (task && task->isCompleted) {
        _state->setLook(kDone, t.primaryStrongColor(), t.primarySoft());
        _state->setToolTip(QStringLiteral("完成于") + controller()->completedSimpleDate());
    } else {
        _state->setLook(kOpen, QColor::fromRgba(palette::kOpenBadgeColor), desktop_kit::withAlpha(t.roseColor(), 0.08));
        // Clears the completion time that an earlier completed state may have left in the tooltip.
        _state->setToolTip(QString());
    }
    update();
}

void TaskInfoPage::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), DesktopLayoutTokens::current().neutralSurfaceColor());
}

// Builds the entries from the task's state at the time of the call. showMenu calls it on each
// opening, so the toggle entry's text and icon match the current completion.
std::vector<ui_kit::DropMenu> TaskInfoPage::menuEntries()
{
    std::vector<ui_kit::DropMenu> menus;
    const bool done = controller()->task && controller()->task->isCompleted;
    QPointer<TaskInfoPage> self(this);
    ui_kit::DropMenu edit;
    edit.text = kEdit;
    edit.icon = primaryGlyph(QStringLiteral("edit"));
    edit.onTap = [self](QWidget *context) {
        ui_kit::hideDropMenu(context);
        // The menu is closed first, whatever happened to the page; the edit then needs both a
        // living page and a task.
        if (!self || !self->controller()->task)
            return;
        // The callback runs whenever the dialog ends, so the change notice also goes out after a
        // dialog closed without edits.
        openTaskEditDialog(self, self->controller()->task, [self] {
            if (self)
                self->controller()->notifyChanged();
        });
    };
    menus.push_back(edit);
    ui_kit::DropMenu toggle;
    // A completed task offers "标记未完成" beside a checked circle: the text names the action, the icon
    // the present state.
    toggle.text = done ? kMarkOpen : kMarkDone;
    toggle.icon = primaryGlyph(done ? QStringLiteral("check_circle") : QStringLiteral("radio_button_unchecked"));
    toggle.onTap = [self](QWidget *context) {
        ui_kit::hideDropMenu(context);
        // The toggle flips the flag as it stands at the tap, not the value of done read when the
        // menu was built.
        if (self)
            content::startDetached(self->controller()->toggleCompleted(), QStringLiteral("[TaskInfo] toggle"));
    };
    menus.push_back(toggle);
    return menus;
}

void TaskInfoPage::showMenu()
{
    ui_kit::DropMenuOptions options;
    options.width = 160;
    ui_kit::showDropMenu(_menu, menuEntries(), options);
}

void TaskInfoPage::openTag(const QString &tag)
{
    // The search door takes a kind and a day; the tag itself is not handed on yet.
    Q_UNUSED(tag);
    openGlobalSearch(this, kSearchType, std::nullopt);
}

void TaskInfoPage::openCreationDay()
{
    const auto &task = controller()->task;
    if (!task || !task->createTime)
        return;
    // Passes the exact creation moment as a local date and time.
    openGlobalSearch(this, kSearchType, QDateTime::fromMSecsSinceEpoch(task->createTime->ms()));
}

} // namespace tavrio
