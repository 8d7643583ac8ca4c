/*
 * Shows the day and week figures, the heat map and the tag filter beside the task list. The
 * constructor builds the fixed parts once, and rebuild() fills them, first at the end of the
 * constructor and then whenever the controller signals a change. Clicks on a day or a tag go only
 * to the controller, and the sidebar waits for its signal to show the result. The labels and the
 * heat map are kept and updated, while the tag chips are thrown away and made again.
 */
#include "app/view/desktop/task/list/task_sidebar.h"

#include "app/service/content/content_support.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/tag/tag_manage_page_desktop.h"
#include "app/view/desktop/task/list/task_controller.h"
#include "app/view/desktop/task/list/task_transparent_scroll.h"
#include "app/widgets/desktop/desktop_kit_style.h"
#include "app/widgets/desktop/desktop_pressable.h"
#include "ui_kit/heatmap/heat_map.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrio {

namespace {

// Material 500 shades of green, orange, yellow, red, blue, indigo and purple.
const std::vector<std::pair<int, QColor>> &heatColours()
{
    static const std::vector<std::pair<int, QColor>> colours = {
        {1, QColor(0xFF4CAF50)}, {3, QColor(0xFFFF9800)},  {5, QColor(0xFFFFEB3B)}, {7, QColor(0xFFF44336)},
        {9, QColor(0xFF2196F3)}, {11, QColor(0xFF3F51B5)}, {13, QColor(0xFF9C27B0)}};
    return colours;
}

class Panel final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // The half pixel inset centres the 1 pixel border on whole pixels, so it stays sharp and is
    // not cut off at the edge.
    void paintEvent(QPaintEvent *) override
    {
        const auto &t = DesktopLayoutTokens::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(t.line(), 1));
        p.setBrush(t.neutralSurfaceRaisedColor());
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
};

// A tag of the sidebar's filter: the grey-blue tag colour, stronger while chosen.
class TagChip final : public DesktopPressable
{
public:
    // The chosen state is fixed for the life of a chip; rebuild() makes a new one when it changes.
    // The width is measured after the font is set, because a chosen chip uses a heavier weight,
    // and leaves 10 on each side of the text.
    TagChip(const QString &name, bool chosen, QWidget *parent) : DesktopPressable(name, parent), _chosen(chosen)
    {
        setFont(DesktopLayoutTokens::current().font(12, chosen ? QFont::Medium : QFont::Normal));
        setFixedSize(QFontMetrics(font()).horizontalAdvance(name) + 20, 26);
    }
    bool chosen() const { return _chosen; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = QColor::fromRgba(TaskSidebar::kTagColour);
        // One colour serves both states: the fill is at 15% when chosen and 8% otherwise, and the
        // text drops to 70% when not chosen.
        fill.setAlphaF(_chosen ? 0.15 : 0.08);
        QColor text = QColor::fromRgba(TaskSidebar::kTagColour);
        if (!_chosen)
            text.setAlphaF(0.7);
        p.setPen(hasKeyboardFocus() ? QPen(DesktopLayoutTokens::current().primaryColor(), 1) : Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        p.setPen(text);
        p.setFont(font());
        // The local colour named text hides the button's text(), hence the explicit this.
        p.drawText(rect(), Qt::AlignCenter, this->text());
    }

private:
    bool _chosen;
};

// The tag section's title bar: the whole bar opens the tag management.
class TitleBar final : public DesktopPressable
{
public:
    using DesktopPressable::DesktopPressable;

protected:
    // Paints only the highlight under the pointer or the keyboard focus. The button's own text is
    // not drawn; the labels laid out on the bar show it.
    void paintEvent(QPaintEvent *) override
    {
        const ControlState state = controlState();
        if (!state.hovered && !hasKeyboardFocus())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(DesktopLayoutTokens::current().neutralSurfaceHoverColor());
        p.drawRoundedRect(QRectF(rect()), 6, 6);
    }
};

// Lays its children out in rows, wrapping at the width.
class Wrap final : public QWidget
{
public:
    using QWidget::QWidget;
    // Puts the children side by side, 8 apart, at the sizes they already have. At width 200, chips
    // 80, 90 and 60 wide and 26 high go to x 0 and 88; the third would end at 186 + 60 = 246, so
    // it starts a row at y 26 + 8 = 34, and the minimum height becomes 34 + 26 = 60. Hidden
    // children take up room as well.
    void place()
    {
        int x = 0, y = 0, line = 0;
        for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            const QSize s = child->size();
            // The test for x > 0 lets a child wider than the whole row stay at its start instead
            // of leaving an empty row above it.
            if (x > 0 && x + s.width() > width()) {
                x = 0;
                y += line + 8;
                line = 0;
            }
            child->move(x, y);
            x += s.width() + 8;
            line = std::max(line, s.height());
        }
        // The scroll area resizes this widget to fit but not below its minimum, so this height is
        // what makes a long tag list scroll. Without children it is 0.
        setMinimumHeight(y + line);
    }

protected:
    void resizeEvent(QResizeEvent *) override { place(); }
};

} // namespace

TaskSidebar::TaskSidebar(TaskController *controller, QWidget *parent) : QWidget(parent), _controller(controller)
{
    const auto &t = DesktopLayoutTokens::current();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 12);
    column->setSpacing(12);

    auto *figures = new Panel(this);
    auto *row = new QHBoxLayout(figures);
    row->setContentsMargins(12, 14, 12, 14);
    // The order has to match the one in which rebuild() fills _values.
    const QString captions[3] = {kTodayProgress, kTodayTime, kWeekDone};
    for (int i = 0; i < 3; ++i) {
        auto *cell = new QVBoxLayout;
        cell->setSpacing(4);
        _values[i] = new QLabel(figures);
        _values[i]->setFont(t.font(20, QFont::Bold));
        _values[i]->setAlignment(Qt::AlignCenter);
        QPalette pal = _values[i]->palette();
        pal.setColor(QPalette::WindowText, t.neutralTextColor());
        _values[i]->setPalette(pal);
        auto *caption = new QLabel(captions[i], figures);
        caption->setFont(t.font(12));
        caption->setAlignment(Qt::AlignCenter);
        QPalette cap = caption->palette();
        cap.setColor(QPalette::WindowText, t.neutralMutedColor());
        caption->setPalette(cap);
        cell->addWidget(_values[i]);
        cell->addWidget(caption);
        row->addLayout(cell, 1);
    }
    column->addWidget(figures);

    _heatHost = new Panel(this);
    auto *heatLayout = new QVBoxLayout(_heatHost);
    heatLayout->setContentsMargins(10, 10, 10, 6);
    column->addWidget(_heatHost);

    auto *tagPanel = new Panel(this);
    auto *tagColumn = new QVBoxLayout(tagPanel);
    tagColumn->setContentsMargins(12, 8, 12, 12);
    tagColumn->setSpacing(8);
    auto *title = new TitleBar(kTags, tagPanel);
    title->setObjectName(QStringLiteral("taskTagTitle"));
    title->setFixedHeight(32);
    auto *titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(6);
    // The text passed in is a glyph name, set in the icon font. The lambda captures locals by
    // reference and is used only inside this constructor.
    auto icon = [&](const QString &glyph) {
        auto *label = new QLabel(glyph, title);
        QFont f(desktop_kit::kIconFamily);
        f.setPixelSize(16);
        label->setFont(f);
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, t.neutralMutedColor());
        label->setPalette(pal);
        // Inside a button a label would take the button text colour.
        label->setForegroundRole(QPalette::WindowText);
        // Mouse events over the label go to the title bar beneath, so the whole bar acts as one
        // button.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        return label;
    };
    titleRow->addWidget(icon(QStringLiteral("sell")));
    auto *titleText = new QLabel(kTags, title);
    titleText->setFont(t.font(13, QFont::Bold));
    QPalette titlePal = titleText->palette();
    titlePal.setColor(QPalette::WindowText, t.neutralTextColor());
    titleText->setPalette(titlePal);
    titleText->setForegroundRole(QPalette::WindowText);
    titleText->setAttribute(Qt::WA_TransparentForMouseEvents);
    titleRow->addWidget(titleText);
    titleRow->addStretch(1);
    titleRow->addWidget(icon(QStringLiteral("chevron_right")));
    connect(title, &QAbstractButton::clicked, this,
            [this] { content::startDetached(TagManagePageDesktop::show(this), QStringLiteral("[TaskSidebar] tags")); });
    tagColumn->addWidget(title);
    auto *scroll = new QScrollArea(tagPanel);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    _tags = new Wrap;
    _tags->setAutoFillBackground(false);
    scroll->setWidget(_tags);
    // Comes after setWidget(), because QScrollArea turns on the background fill of the widget it
    // is given.
    makeScrollTransparent(scroll);
    tagColumn->addWidget(scroll, 1);
    // The stretch gives the tag panel the height left over by the two panels above.
    column->addWidget(tagPanel, 1);

    connect(controller, &ui_kit::MvcController::changed, this, &TaskSidebar::rebuild);
    // The value labels, the heat map and the chips have no content until this first call.
    rebuild();
}

void TaskSidebar::rebuild()
{
    const auto &t = DesktopLayoutTokens::current();
    // A figure the controller does not have yet is shown as zero, so the label is not left blank.
    _values[0]->setText(_controller->todayProgressText.value_or(QStringLiteral("0")));
    _values[1]->setText(_controller->todayUseTimeText.value_or(QStringLiteral("0分钟")));
    _values[2]->setText(_controller->weekCompleteText.value_or(QStringLiteral("0")));

    ui_kit::HeatMapConfig config;
    for (const auto &[day, count] : _controller->heatMapData)
        config.datasets[day] = count;
    config.colorsets = heatColours();
    config.defaultColor = t.line(0.08);
    if (_controller->selectedDate)
        config.selectedDate = QDateTime(*_controller->selectedDate, QTime(0, 0));
    QPointer<TaskController> c(_controller);
    // The heat map keeps this handler beyond the call, so it checks that the controller still
    // exists.
    config.onClick = [c](const QDateTime &day) {
        if (c)
            content::startDetached(c->updateSelectDate(day.date()), QStringLiteral("[TaskSidebar] day"));
    };
    // Created on the first call only and given a new config after that. The style is passed just
    // once, so its colours stay those of the first call.
    if (!_heatMap) {
        ui_kit::HeatMapStyle style;
        style.background = t.neutralSurfaceRaisedColor();
        style.labelText = t.neutralMutedColor();
        style.selectedBorder = t.primaryColor();
        _heatMap = new ui_kit::HeatMap(std::move(config), style, _heatHost);
        _heatHost->layout()->addWidget(_heatMap);
    } else {
        _heatMap->rebuild(std::move(config));
    }

    // The chips are deleted later because a click on one of them may have led here. They lose
    // their parent at once, since place() and tagChips() go through the direct children and would
    // still count them.
    for (QWidget *chip : _tags->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        chip->hide();
        chip->deleteLater();
        chip->setParent(nullptr);
    }
    for (const QString &name : _controller->tagList) {
        auto *chip = new TagChip(name, _controller->isSelectTag(name), _tags);
        // Needed because the parent may already be visible, in which case a new child stays
        // hidden.
        chip->show();
        // The name is copied into the handler, so it does not depend on tagList staying unchanged.
        connect(chip, &QAbstractButton::clicked, this, [c, name] {
            if (c)
                c->toggleTag(name);
        });
    }
    // New children do not resize the wrap, so resizeEvent() cannot be relied on to lay them out.
    static_cast<Wrap *>(_tags)->place();
}

QStringList TaskSidebar::figureTexts() const
{
    return {_values[0]->text(), _values[1]->text(), _values[2]->text()};
}

// rebuild() puts nothing but chips directly into _tags and detaches the old ones at once, so the
// direct children are the current chips.
QList<QWidget *> TaskSidebar::tagChips() const
{
    return _tags->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace tavrio
