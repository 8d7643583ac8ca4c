#include "app/view/desktop/settings/logs/widgets/log_level_filter.h"

#include "app/view/desktop/settings/blocks/settings_block_paint.h"
#include "app/view/desktop/settings/logs/models/log_level_style.h"
#include "app/widgets/desktop/desktop_kit_style.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QPainter>

namespace tavrio {

namespace {

// One choice: icon and label, drawn in the level's colour and bold when selected.
class LevelChoice final : public QAbstractButton
{
public:
    LevelChoice(std::optional<local_store::LogLevel> level, bool selected, QWidget *parent)
        : QAbstractButton(parent), _level(level)
    {
        setCheckable(true);
        setChecked(selected);
        setText(log_level_style::label(level));
        setAccessibleName(text());
        setToolTip(text());
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(32);
    }
    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(text()) + 44, 32}; }
    bool chip = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const auto &t = settings_paint::tokens();
        const QColor accent = isChecked() ? log_level_style::colour(_level) : t.mutedColor();
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        if (isChecked() || chip)
            settings_paint::roundedBox(p, box, chip ? box.height() / 2 : 8,
                                       isChecked() ? settings_paint::alpha(accent, 0.14) : Qt::transparent,
                                       isChecked() || hasFocus() ? settings_paint::alpha(accent, 0.4) : t.line(0.12));
        QFont font = p.font();
        font.setBold(isChecked());
        p.setFont(font);
        const int textWidth = QFontMetrics(font).horizontalAdvance(text());
        const double left = box.center().x() - (textWidth + 20) / 2.0;
        desktop_kit::drawGlyph(p, {left, box.top(), 16, box.height()}, log_level_style::icon(_level), 14, accent);
        p.setPen(accent);
        p.drawText(QRectF(left + 20, box.top(), textWidth + 2, box.height()), Qt::AlignVCenter, text());
    }

private:
    std::optional<local_store::LogLevel> _level;
};

} // namespace

const std::vector<std::optional<local_store::LogLevel>> &LogLevelFilter::choices()
{
    using local_store::LogLevel;
    static const std::vector<std::optional<LogLevel>> all = {std::nullopt, LogLevel::debug, LogLevel::info,
                                                             LogLevel::warning, LogLevel::error};
    return all;
}

LogLevelFilter::LogLevelFilter(std::optional<local_store::LogLevel> selected, QWidget *parent)
    : QWidget(parent), _grid(new QGridLayout(this))
{
    _grid->setContentsMargins(0, 0, 0, 0);
    _grid->setSpacing(6);
    for (const auto &level : choices()) {
        auto *choice = new LevelChoice(level, level == selected, this);
        connect(choice, &QAbstractButton::clicked, this, [this, level] { Q_EMIT levelChosen(level); });
        _buttons.push_back(choice);
    }
    arrange();
}

QAbstractButton *LogLevelFilter::button(std::optional<local_store::LogLevel> level) const
{
    for (std::size_t i = 0; i < choices().size(); ++i) {
        if (choices()[i] == level)
            return _buttons[i];
    }
    return nullptr;
}

void LogLevelFilter::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if ((width() >= kSegmentedWidth) != _segmented)
        arrange();
}

void LogLevelFilter::arrange()
{
    _segmented = width() >= kSegmentedWidth;
    for (QAbstractButton *b : _buttons)
        _grid->removeWidget(b);
    // Chips wrap three to a line below the segmented width.
    const int perLine = _segmented ? int(_buttons.size()) : 3;
    for (int i = 0; i < int(_buttons.size()); ++i) {
        static_cast<LevelChoice *>(_buttons[std::size_t(i)])->chip = !_segmented;
        _grid->addWidget(_buttons[std::size_t(i)], i / perLine, i % perLine);
        _grid->setColumnStretch(i % perLine, 1);
    }
    update();
}

} // namespace tavrio
