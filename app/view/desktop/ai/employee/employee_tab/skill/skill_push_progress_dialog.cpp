/*
 * Shows how a push of skills to devices is going, and swaps to a finished view when told to.
 * Callers open the dialog, find the widget through the host, feed it status maps with publish()
 * and end with setDone(). Both calls store their state and run _refresh(), which redraws
 * everything from that state; a theme change takes the same path. The title row and finish button
 * are built here but placed by the dialog frame.
 */
#include "app/view/desktop/ai/employee/employee_tab/skill/skill_push_progress_dialog.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/theme_notifier.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_button.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_style.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace tavrio {

namespace {

// The tokens have no green; done and success read green in both themes.
QColor green()
{
    return QColor(0x2e, 0x9e, 0x5b);
}

QColor colourOf(SkillPushState state)
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    switch (state) {
    case SkillPushState::success: return green();
    case SkillPushState::failed: return t.errorColor();
    case SkillPushState::pushing: return t.amberColor();
    }
    // Reached for a value outside the enum; the switch has no default, so a compiler can warn when
    // a new state is left out.
    return t.neutralTextColor();
}

QString iconOf(SkillPushState state)
{
    switch (state) {
    case SkillPushState::success: return QStringLiteral("check_circle");
    case SkillPushState::failed: return QStringLiteral("error");
    case SkillPushState::pushing: return QStringLiteral("hourglass_empty");
    }
    return {};
}

// Works through the palette's WindowText role, which QLabel uses for its text. Font and colour are
// fixed at the time of the call, so labels must be painted again after a theme change.
void paint(QLabel *label, const QColor &colour, int px, QFont::Weight weight = QFont::Normal)
{
    label->setFont(DesktopLayoutTokens::current().font(px, weight));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

} // namespace

QString SkillPushProgress::wordOf(SkillPushState state)
{
    switch (state) {
    case SkillPushState::success: return QStringLiteral("成功");
    case SkillPushState::failed: return QStringLiteral("失败");
    case SkillPushState::pushing: return QStringLiteral("推送中...");
    }
    return {};
}

SkillPushProgress::SkillPushProgress(int skillCount, bool hasFolder, QWidget *parent)
    : QWidget(parent), _count(skillCount), _hasFolder(hasFolder)
{
    setFixedWidth(kWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Not added to the column: open() passes this row to the frame as its title widget.
    _titleRow = new QWidget(this);
    auto *titleLine = new QHBoxLayout(_titleRow);
    titleLine->setContentsMargins(0, 0, 0, 0);
    titleLine->setSpacing(8);
    _titleIcon = new QLabel(_titleRow);
    _title = new QLabel(_titleRow);
    titleLine->addWidget(_titleIcon);
    titleLine->addWidget(_title, 1);

    _bar = new QProgressBar(this);
    // An empty range makes QProgressBar show a moving busy indicator, since no percentage is known
    // here.
    _bar->setRange(0, 0);
    _bar->setTextVisible(false);
    _bar->setFixedHeight(4);
    column->addWidget(_bar);
    column->addSpacing(12);
    _what = new QLabel(
        QStringLiteral("正在添加 ") + QString::number(skillCount) + QStringLiteral(" 个技能到员工并推送到设备"), this);
    _what->setWordWrap(true);
    column->addWidget(_what);

    _devices = new QWidget(this);
    auto *devices = new QVBoxLayout(_devices);
    devices->setContentsMargins(0, 12, 0, 0);
    devices->setSpacing(0);
    _divider = new QFrame(_devices);
    _divider->setFrameShape(QFrame::NoFrame);
    _divider->setFixedHeight(1);
    _divider->setAutoFillBackground(true);
    devices->addWidget(_divider);
    devices->addSpacing(8);
    _deviceRows = new QVBoxLayout;
    _deviceRows->setSpacing(6);
    devices->addLayout(_deviceRows);
    column->addWidget(_devices);

    _folderNote = new QLabel(kFolderNote, this);
    _folderNote->setContentsMargins(0, 8, 0, 0);
    column->addWidget(_folderNote);

    // Like the title row, the button stays out of the column, because open() hands it to the frame
    // as an action.
    auto *finish = EmployeeDetailStyle::primaryButton(kFinish, this);
    finish->setAccessibleName(kFinish);
    _finish = finish;
    // Must come after all the widgets are created, as _refresh() uses them without null checks.
    _refresh();
    followTheme(this, [this] { _refresh(); });
}

void SkillPushProgress::publish(const QMap<QString, SkillPushState> &statuses)
{
    _statuses = statuses;
    _refresh();
}

// Ends the running phase: the bar and folder note go, the finish button appears, and the device
// rows stay as last published. Nothing here sets the flag back.
void SkillPushProgress::setDone()
{
    _done = true;
    _refresh();
}

// Reads the label on screen rather than the status map. An unknown device gives a null pointer
// from the lookup and so an empty string.
QString SkillPushProgress::shownWord(const QString &label) const
{
    QLabel *word = _words.value(label);
    return word ? word->text() : QString();
}

// Updates the fixed widgets in place but rebuilds the device rows from scratch, because their
// icons and palettes carry colours of the theme they were made in.
void SkillPushProgress::_refresh()
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    _titleIcon->setPixmap(
        EmployeeDetailStyle::glyphIcon(_done ? QStringLiteral("check_circle") : QStringLiteral("sync"), 20,
                                       _done ? green() : t.primaryColor())
            .pixmap(20, 20));
    _title->setText(_done ? kDone : kPushing);
    paint(_title, t.neutralTextColor(), 15, QFont::Bold);
    paint(_what, t.neutralMutedColor(), 12);
    paint(_folderNote, t.amberColor(), 12);
    QPalette line = _divider->palette();
    line.setColor(QPalette::Window, t.line());
    _divider->setPalette(line);
    _bar->setVisible(!_done);
    _folderNote->setVisible(!_done && _hasFolder);
    _finish->setVisible(_done);

    // takeAt() hands over the layout item but not its widget, so both are disposed of separately.
    // The row is hidden first because deleteLater() leaves it alive until the event loop runs, and
    // it would otherwise show among the new rows.
    while (QLayoutItem *item = _deviceRows->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // These pointers lead to labels inside the rows just discarded, so they must go before the new
    // ones are recorded.
    _words.clear();
    _devices->setVisible(!_statuses.isEmpty());
    // QMap iterates in key order, so the rows are sorted by device label, not by when a status
    // arrived.
    for (auto it = _statuses.cbegin(); it != _statuses.cend(); ++it) {
        auto *row = new QWidget(_devices);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        auto *icon = new QLabel(row);
        icon->setPixmap(EmployeeDetailStyle::glyphIcon(iconOf(it.value()), 16, colourOf(it.value())).pixmap(16, 16));
        auto *name = new QLabel(it.key(), row);
        paint(name, t.neutralTextColor(), 13);
        auto *word = new QLabel(wordOf(it.value()), row);
        paint(word, colourOf(it.value()), 12, QFont::DemiBold);
        line->addWidget(icon);
        line->addWidget(name, 1);
        line->addWidget(word);
        _deviceRows->addWidget(row);
        _words.insert(it.key(), word);
    }
    // The row count may have changed, so the parent is resized to fit. During the construction in
    // open() there is no parent yet and this is skipped.
    if (QWidget *frame = parentWidget())
        frame->adjustSize();
}

DesktopDialogHost *SkillPushProgress::open(QWidget *context, int skillCount, bool hasFolder)
{
    auto *body = new SkillPushProgress(skillCount, hasFolder);
    DesktopDialogFrameOptions options;
    options.titleWidget = body->titleRow();
    options.width = kWidth + 36;
    // There is no close button, and the finish button stays hidden until setDone(). The code that
    // runs the push must therefore call setDone() on failure too, or the button never appears.
    options.showClose = false;
    options.actions = {body->finishButton()};
    auto *frame = new DesktopDialogFrame(body, options);
    auto *host = new DesktopDialogHost(context, frame, false);
    // Qt deletes the host after an accepted close, so a caller that keeps the returned pointer
    // needs a guard such as QPointer.
    host->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(body->finishButton(), &QAbstractButton::clicked, host, [host] { host->closeWith(true); });
    host->open();
    return host;
}

// Searches the whole widget tree below the host, so it does not depend on how deeply the frame
// nests the body. A null host gives null.
SkillPushProgress *SkillPushProgress::of(DesktopDialogHost *host)
{
    return host ? host->findChild<SkillPushProgress *>() : nullptr;
}

} // namespace tavrio
