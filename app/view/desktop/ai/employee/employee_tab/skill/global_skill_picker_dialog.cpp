/*
 * Builds the dialog in which global skills are ticked and handed back to the caller. The list is
 * loaded once, when the picker is first shown, and kept whole; each keyword change rebuilds the
 * visible rows from it. Ticks live in a set of uuids outside the rows, so rows can be thrown away
 * and made again without losing them. A row's toggle updates that set, which drives the count and
 * the confirm button. On confirm the picks are read from the picker, the host is closed, and only
 * then is the caller's callback run.
 */
#include "app/view/desktop/ai/employee/employee_tab/skill/global_skill_picker_dialog.h"

#include "app/service/ai/ai_device_client.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/theme_notifier.h"
#include "app/view/desktop/ai/employee/employee_tab/skill/employee_skill_texts.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_badge_tone.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_badge.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_button.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_style.h"
#include "app/widgets/app/progress_ring.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_controls_style.h"
#include "app/widgets/desktop/desktop_sidebar_search_field.h"
#include "app/widgets/desktop/desktop_text_block.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include "agent/src/service/global_skill_manager.h"

#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavrio {

namespace {

// The round orange folder mark every row shows.
class FolderMark final : public QWidget
{
public:
    // The fixed 32 by 32 size is what the drawing below relies on: a 16 pixel icon at offset (32 -
    // 16) / 2 = 8 sits in the centre.
    explicit FolderMark(QWidget *parent) : QWidget(parent) { setFixedSize(32, 32); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Read on each paint and not stored, so a repaint after a theme change uses the new
        // colour.
        const QColor orange = DesktopLayoutTokens::current().amberColor();
        QColor soft = orange;
        soft.setAlphaF(0.12);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(soft);
        p.drawEllipse(rect());
        const QPixmap icon = EmployeeDetailStyle::glyphIcon(QStringLiteral("folder"), 16, orange).pixmap(16, 16);
        p.drawPixmap(8, 8, icon);
    }
};

// One tickable skill; a click anywhere on it toggles the box.
class PickRow final : public QWidget
{
public:
    PickRow(const agent::GlobalSkillEntity &skill, bool checked, std::function<void(bool)> onToggle, QWidget *parent)
        : QWidget(parent)
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(8, 6, 8, 6);
        row->setSpacing(10);
        box = new QCheckBox(this);
        box->setChecked(checked);
        box->setAccessibleName(skill.name);
        // The style's own box vanishes on the dark surface; it takes the tokens' colours.
        auto restyle = [b = box] {
            const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
            QPalette palette = b->palette();
            palette.setColor(QPalette::Base, t.neutralSurfaceSoftColor());
            palette.setColor(QPalette::Window, t.neutralSurfaceSoftColor());
            palette.setColor(QPalette::Text, t.neutralTextColor());
            palette.setColor(QPalette::WindowText, t.neutralTextColor());
            for (QPalette::ColorRole role : {QPalette::Mid, QPalette::Dark, QPalette::Shadow})
                palette.setColor(role, t.neutralMutedColor());
            b->setPalette(palette);
        };
        restyle();
        followTheme(box, restyle);
        // Connected after the initial setChecked, so building a row for an already ticked skill
        // does not report a toggle.
        QObject::connect(box, &QCheckBox::toggled, this, std::move(onToggle));
        row->addWidget(box);
        row->addWidget(new FolderMark(this));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(3);
        texts->addWidget(EmployeeDetailStyle::text(
            skill.name, 13, QFont::DemiBold, [](const DesktopLayoutTokens &t) { return t.neutralTextColor(); }, 1, 0,
            this));
        auto *under = new QHBoxLayout;
        under->setSpacing(0);
        auto *badge = EmployeeDetailStyle::badge(employee_skill_text::kFolderBadge, EmployeeBadgeTone::folder, this);
        // The description beside it must not squeeze the badge's word.
        badge->setFixedWidth(badge->sizeHint().width() + 8);
        under->addWidget(badge);
        const QString description = skill.description.value_or(QString());
        // With a description the text takes the remaining width; without one a stretch does, which
        // keeps the badge at the left edge.
        if (!description.isEmpty()) {
            under->addSpacing(6);
            under->addWidget(EmployeeDetailStyle::text(
                                 description, 12, QFont::Normal,
                                 [](const DesktopLayoutTokens &t) { return t.neutralMutedColor(); }, 1, 0, this),
                             1);
        } else {
            under->addStretch(1);
        }
        texts->addLayout(under);
        row->addLayout(texts, 1);
        setCursor(Qt::PointingHandCursor);
    }

    QCheckBox *box = nullptr;

protected:
    // Goes through the box, so a click on the row emits the same toggled signal as a click on the
    // box and reaches onToggle by one path. The box handles its own clicks, which therefore do not
    // toggle twice.
    void mouseReleaseEvent(QMouseEvent *) override { box->toggle(); }
};

// The parent may be null when the label is then added to a container that takes it over, as the
// stack does with the empty text.
QLabel *smallText(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    auto restyle = [label] {
        const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
        label->setFont(t.font(13));
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, t.neutralMutedColor());
        label->setPalette(palette);
    };
    restyle();
    followTheme(label, restyle);
    return label;
}

} // namespace

// The names to hide are fixed here for the picker's lifetime. Loading does not start here but in
// showEvent, so a picker that is never shown loads nothing.
GlobalSkillPicker::GlobalSkillPicker(QStringList existingNames, Loader loader, QWidget *parent)
    : QWidget(parent), _existing(std::move(existingNames)), _loader(std::move(loader))
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    setFixedSize(kWidth, kHeight);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    DesktopSidebarSearchField::Options search;
    search.hintText = kSearchHint;
    search.onChanged = [this](const QString &text) { setKeyword(text); };
    search.onClear = [this] { setKeyword(QString()); };
    _search = new DesktopSidebarSearchField(std::move(search), DesktopSearchFieldStyle::fromTokens(t, true), this);
    _search->controller()->setAccessibleName(kSearchLabel);
    column->addWidget(_search);
    column->addSpacing(12);

    // Page order matters: the spinner is added first as page 0 and the scroll area second as page
    // 1, and _rebuild switches to both by index. The empty text is selected by pointer. The pages
    // are made without a parent because addWidget gives them to the stack.
    _stack = new QStackedWidget(this);
    auto *loading = new QWidget;
    auto *loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(new ProgressRing(loading), 0, Qt::AlignCenter);
    _stack->addWidget(loading);
    _rows = new QWidget;
    _rowsLayout = new QVBoxLayout(_rows);
    _rowsLayout->setContentsMargins(0, 0, 0, 0);
    _rowsLayout->setSpacing(2);
    // This stretch stays last, as _rebuild inserts rows from index 0 on, in front of it. It takes
    // up spare height, so a short list sits at the top.
    _rowsLayout->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(_rows);
    scroll->viewport()->setAutoFillBackground(false);
    _rows->setAutoFillBackground(false);
    _stack->addWidget(scroll);
    _empty = smallText(QString(), nullptr);
    _stack->addWidget(_empty);
    column->addWidget(_stack, 1);
    column->addSpacing(12);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(8);
    _count = new QLabel(this);
    _count->setFont(t.font(12));
    actions->addWidget(_count);
    actions->addStretch(1);
    auto *cancel = EmployeeDetailStyle::secondaryButton(kCancel, this);
    cancel->setAccessibleName(kCancel);
    _cancelButton = cancel;
    auto *confirm = EmployeeDetailStyle::primaryButton(kConfirm, this);
    confirm->setAccessibleName(kConfirm);
    _confirm = confirm;
    for (QPushButton *b : {static_cast<QPushButton *>(cancel), static_cast<QPushButton *>(confirm)}) {
        // In a QDialog, Enter presses an auto-default button; turning this off keeps Enter in the
        // search field from cancelling or confirming.
        b->setAutoDefault(false);
        actions->addWidget(b);
    }
    column->addLayout(actions);
    connect(cancel, &QAbstractButton::clicked, this, &GlobalSkillPicker::cancelled);
    connect(confirm, &QAbstractButton::clicked, this, &GlobalSkillPicker::confirmed);
    // These two need the widgets made above: the count uses the label and the confirm button, the
    // rebuild uses the stack and the rows. As loading is still true, the first rebuild shows the
    // spinner.
    _refreshCount();
    _rebuild();
}

// Can run several times, for example when the window is hidden and shown again. The started flag
// is set before the load begins, so a second show during the wait does not load twice. The
// returned task may be dropped because a QCoro task starts at once and runs on by itself.
void GlobalSkillPicker::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (_loading && _skills.isEmpty() && !_loadStarted) {
        _loadStarted = true;
        _load();
    }
}

QCoro::Task<void> GlobalSkillPicker::_load()
{
    // The picker can be closed and deleted while the loader is awaited. The guard lives in the
    // coroutine, and no member may be touched after the wait until it has been checked.
    QPointer<GlobalSkillPicker> self(this);
    QList<agent::GlobalSkillEntity> list;
    if (_loader)
        list = co_await _loader();
    else
        list = co_await loadGlobalSkills(this);
    if (!self)
        co_return;
    _skills = std::move(list);
    // Must be cleared before the rebuild, which otherwise returns early with the spinner still up.
    _loading = false;
    _rebuild();
}

QCoro::Task<QList<agent::GlobalSkillEntity>> GlobalSkillPicker::loadGlobalSkills(QWidget *toastContext)
{
    // The widget may be destroyed while the skills are read, so it is held by a guarded pointer
    // and not by the raw one.
    QPointer<QWidget> context(toastContext);
    try {
        AIDeviceClient *client = AIDeviceClient::forCurrentSpace();
        // Thrown so that a missing client takes the same path as a failed read: a toast, then the
        // empty list at the end.
        if (!client)
            throw std::runtime_error("设备未就绪");
        // The await has to stay inside the try; returning the task itself would let a failure of
        // the read pass by this catch.
        co_return co_await agent::GlobalSkillManagerImpl::getInstance(client->deviceId()).getAllSkills();
    } catch (const std::exception &error) {
        Toast::show(context, kLoadFailed + QString::fromUtf8(error.what()));
    }
    co_return QList<agent::GlobalSkillEntity>();
}

// The two rules differ in case: an existing name hides a skill only on an exact match, while the
// keyword ignores case and may occur in the name or the description. The keyword "PDF" finds a
// skill described as "reads pdf files".
QList<agent::GlobalSkillEntity> GlobalSkillPicker::offered() const
{
    const QString keyword = _keyword.toLower();
    QList<agent::GlobalSkillEntity> out;
    for (const agent::GlobalSkillEntity &s : _skills) {
        if (_existing.contains(s.name))
            continue;
        if (!keyword.isEmpty() && !s.name.toLower().contains(keyword)
            && !s.description.value_or(QString()).toLower().contains(keyword))
            continue;
        out.append(s);
    }
    return out;
}

// Walks the library and not the set, so the result follows library order whatever the order of
// ticking: with skills A, B, C and ticks on C, then A, it returns A, C.
QList<agent::GlobalSkillEntity> GlobalSkillPicker::picked() const
{
    QList<agent::GlobalSkillEntity> out;
    for (const agent::GlobalSkillEntity &s : _skills)
        if (_selected.contains(s.uuid))
            out.append(s);
    return out;
}

void GlobalSkillPicker::setKeyword(const QString &keyword)
{
    _keyword = keyword;
    _rebuild();
}

// Changes the set and the count only. When it is called from anywhere but a row, the visible box
// keeps its state until the next rebuild.
void GlobalSkillPicker::setChecked(const QString &uuid, bool on)
{
    if (on)
        _selected.insert(uuid);
    else
        _selected.remove(uuid);
    _refreshCount();
}

// Covers the rows now built, so skills hidden by the keyword have no box here.
QList<QCheckBox *> GlobalSkillPicker::checkBoxes() const
{
    return _rows->findChildren<QCheckBox *>();
}

void GlobalSkillPicker::_refreshCount()
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    // Counts ticks on hidden rows too: with three ticked and a keyword that leaves one of them
    // visible, it still says 3.
    _count->setText(QStringLiteral("已选择 ") + QString::number(_selected.size()) + QStringLiteral(" 项"));
    QPalette palette = _count->palette();
    palette.setColor(QPalette::WindowText, t.neutralMutedColor());
    _count->setPalette(palette);
    // With nothing ticked the button is off, so a click cannot confirm an empty choice.
    _confirm->setEnabled(!_selected.isEmpty());
    // The filled style looks the same when off; fading it shows that it is.
    auto *fade = qobject_cast<QGraphicsOpacityEffect *>(_confirm->graphicsEffect());
    // The effect is made on the first call and owned by the button from then on; later calls find
    // it again and change only its opacity.
    if (!fade) {
        fade = new QGraphicsOpacityEffect(_confirm);
        _confirm->setGraphicsEffect(fade);
    }
    fade->setOpacity(_selected.isEmpty() ? 0.45 : 1.0);
}

void GlobalSkillPicker::_rebuild()
{
    // Deletion is deferred to the event loop, so each row is also detached at once. Otherwise the
    // old rows would still be children of the list, and checkBoxes() would return them next to the
    // new ones.
    for (PickRow *row : _rows->findChildren<PickRow *>(Qt::FindDirectChildrenOnly)) {
        row->hide();
        row->deleteLater();
        row->setParent(nullptr);
    }
    if (_loading) {
        _stack->setCurrentIndex(0);
        return;
    }
    const QList<agent::GlobalSkillEntity> shown = offered();
    if (shown.isEmpty()) {
        // An empty library has its own text. The other one covers both remaining cases: every
        // skill is already with the employee, or the keyword matches none.
        _empty->setText(_skills.isEmpty() ? kLibraryEmpty : kNothingToAdd);
        _stack->setCurrentWidget(_empty);
        return;
    }
    int at = 0;
    for (const agent::GlobalSkillEntity &skill : shown) {
        const QString uuid = skill.uuid;
        // The tick is restored from the set, which is how it survives filtering. The uuid is
        // captured by value because the list being walked ends with this method, while the row
        // lives on.
        auto *row = new PickRow(
            skill, _selected.contains(uuid), [this, uuid](bool on) { setChecked(uuid, on); }, _rows);
        _rowsLayout->insertWidget(at++, row);
    }
    _stack->setCurrentIndex(1);
}

DesktopDialogHost *GlobalSkillPicker::open(QWidget *context, QStringList existingNames, Confirm onConfirm,
                                           Loader loader)
{
    auto *picker = new GlobalSkillPicker(std::move(existingNames), std::move(loader));
    DesktopDialogFrameOptions options;
    options.title = kTitle;
    options.icon = QStringLiteral("public");
    // Gives 600 + 36 = 636, so the frame is wider than the picker, whose own width is fixed at
    // 600.
    options.width = kWidth + 36;
    auto *frame = new DesktopDialogFrame(picker, options);
    auto *host = new DesktopDialogHost(context, frame, true);
    host->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<DesktopDialogHost> guard(host);
    // Cancel and the frame's close button both dismiss the host, and neither path calls onConfirm.
    QObject::connect(picker, &GlobalSkillPicker::cancelled, host, &DesktopDialogHost::dismiss);
    QObject::connect(frame, &DesktopDialogFrame::closeRequested, host, &DesktopDialogHost::dismiss);
    QObject::connect(picker, &GlobalSkillPicker::confirmed, host, [guard, picker, onConfirm = std::move(onConfirm)] {
        if (!guard)
            return;
        // The picks are copied out before closing, because the host is deleted on close and the
        // picker lives inside it. The callback afterwards works on that copy alone.
        const QList<agent::GlobalSkillEntity> chosen = picker->picked();
        guard->closeWith(true);
        if (onConfirm)
            onConfirm(chosen);
    });
    host->open();
    return host;
}

// Null for a null host and for one that holds no picker, so the result needs a check.
GlobalSkillPicker *GlobalSkillPicker::of(DesktopDialogHost *host)
{
    return host ? host->findChild<GlobalSkillPicker *>() : nullptr;
}

} // namespace tavrio
