/*
 * Builds the detail page of one skill in a single pass: a header with toggle, edit and delete,
 * then a scrolling body with description, configuration and metadata. _section and _item create
 * the parts of the body and also record titles and value labels in _sections and _values. The
 * texts are set once, during construction, while user actions go out to the controller or the edit
 * dialog.
 */
#include "app/view/desktop/ai/skill_library/skill_detail_content.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/theme_notifier.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_box.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_style.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_toggle.h"
#include "app/view/desktop/ai/skill_library/global_folder_skill_dialog.h"
#include "app/view/desktop/ai/skill_library/skill_library_texts.h"
#include "app/view/desktop/ai/skill_library/skill_tab_controller.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_text_block.h"
#include "app/widgets/dialog/desktop_confirm_dialog.h"

#include <QDateTime>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrio {

using namespace skill_library_texts;

namespace {

// The foreground ignores the control state, so the icon stays rose when hovered or pressed. The
// colour is captured by value, which ties the style to the tokens it was built from; the rederive
// hook builds the whole style again from other tokens.
ButtonStyle roseIconStyle(const DesktopLayoutTokens &t)
{
    ButtonStyle style = t.iconButtonStyle();
    const QColor rose = t.roseColor();
    style.foreground = [rose](const ControlState &) -> std::optional<QColor> { return rose; };
    style.rederive = t.rederive<ButtonStyle>([](const DesktopLayoutTokens &n) { return roseIconStyle(n); });
    return style;
}

// Changes the text colour in a copy of the label's palette, so its other roles keep their values.
void colour(QLabel *label, bool muted)
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, muted ? t.neutralMutedColor() : t.neutralTextColor());
    label->setPalette(palette);
}

} // namespace

SkillDetailContent::SkillDetailContent(SkillTabController *controller, const agent::GlobalSkillEntity &skill,
                                       QWidget *parent)
    : QWidget(parent), _controller(controller), _skill(skill)
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    // The flag is stored as a number, and values other than 1 show as disabled.
    const bool enabled = skill.enabled == 1;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 18, 24, 12);
    column->setSpacing(14);

    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(EmployeeDetailStyle::glyph(
        QStringLiteral("extension"), 24, [](const DesktopLayoutTokens &k) { return k.primaryColor(); }, this));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    _name = EmployeeDetailStyle::text(
        skill.name, 17, QFont::Bold, [](const DesktopLayoutTokens &k) { return k.neutralTextColor(); }, 1, 0, this);
    _state = EmployeeDetailStyle::text(
        enabled ? kEnabled : kDisabled, 12, QFont::Normal,
        [](const DesktopLayoutTokens &k) { return k.neutralMutedColor(); }, 1, 0, this);
    titles->addWidget(_name);
    titles->addWidget(_state);
    header->addLayout(titles, 1);
    QPointer<SkillTabController> owner(controller);
    const QString uuid = skill.uuid;
    // The callback holds a guarded controller and its own copy of the uuid, so it does not reach
    // back into this page. If the controller is gone, the click changes nothing in the store.
    _toggle = new EmployeeDetailToggle(
        enabled,
        [owner, uuid](bool on) {
        if (owner)
            owner->toggleSkill(uuid, on);
        },
        this);
    _toggle->setAccessibleName(kToggleName);
    header->addWidget(_toggle, 0, Qt::AlignVCenter);
    _edit = new DesktopIconButton(QStringLiteral("edit"), 18, t.iconButtonStyle(), kEdit, this);
    _edit->setAccessibleName(kEdit);
    connect(_edit, &QAbstractButton::clicked, this,
            [this] { GlobalFolderSkillDialog::open(this, _controller, _skill); });
    header->addWidget(_edit);
    _delete = new DesktopIconButton(QStringLiteral("delete_outline"), 18, roseIconStyle(t), kDelete, this);
    _delete->setAccessibleName(kDelete);
    connect(_delete, &QAbstractButton::clicked, this, [this] { _confirmDelete(); });
    header->addWidget(_delete);
    column->addLayout(header);

    auto *body = new QWidget;
    auto *sections = new QVBoxLayout(body);
    sections->setContentsMargins(0, 0, 8, 0);
    sections->setSpacing(10);
    // Without a description the whole section is left out, title included, whereas the
    // configuration section keeps its title and shows a note when it has no items.
    const QString description = skill.description.value_or(QString());
    if (!description.isEmpty()) {
        _section(sections, kDescriptionSection);
        auto *text = EmployeeDetailStyle::text(
            description, 13, QFont::Normal, [](const DesktopLayoutTokens &k) { return k.neutralTextColor(); }, 0, 0,
            body);
        sections->addWidget(text);
    }
    _section(sections, kConfigSection);
    const QList<std::pair<QString, QString>> items = configItems(skill);
    if (items.isEmpty()) {
        sections->addWidget(EmployeeDetailStyle::text(
            kNoConfig, 13, QFont::Normal, [](const DesktopLayoutTokens &k) { return k.neutralMutedColor(); }, 1, 0,
            body));
    }
    for (const auto &[label, value] : items)
        sections->addWidget(_item(label, value, true));
    _section(sections, kInfoSection);
    auto *box = new EmployeeDetailBox({[](const DesktopLayoutTokens &k) { return k.neutralSurfaceSoftColor(); },
                                       [](const DesktopLayoutTokens &k) { return k.line(); }, QMargins(14, 12, 14, 12),
                                       0, 8});
    auto *rows = new QVBoxLayout(box);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    const std::pair<QString, QString> meta[] = {{kIdLabel, skill.uuid},
                                                {kCreateTimeLabel, formatTime(skill.createTime)},
                                                {kUpdateTimeLabel, formatTime(skill.updateTime)}};
    for (const auto &[label, value] : meta) {
        auto *row = new QWidget(box);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        auto *name = new QLabel(label, row);
        // The fixed width lines up the values of the three rows, whose layouts know nothing of
        // each other.
        name->setFixedWidth(80);
        auto *shown = new QLabel(value, row);
        // Lets the user select and copy a value such as the id, by mouse or keyboard.
        shown->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        shown->setAccessibleName(label);
        auto restyle = [name, shown] {
            const DesktopLayoutTokens &k = DesktopLayoutTokens::current();
            name->setFont(k.font(12, QFont::DemiBold));
            shown->setFont(k.font(12));
            colour(name, true);
            colour(shown, false);
        };
        restyle();
        // The labels the lambda captures are children of this row, so they last as long as the
        // widget the restyling is tied to.
        followTheme(row, restyle);
        line->addWidget(name);
        line->addWidget(shown, 1);
        rows->addWidget(row);
        _values.insert(label, shown);
    }
    sections->addWidget(box);
    sections->addStretch(1);
    auto *scroll = new QScrollArea(this);
    // The body follows the width of the viewport, so long texts wrap there; this is what lets the
    // horizontal bar stay off.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(body);
    // Must follow setWidget, which turns the body's background filling on. Cleared earlier, it
    // would come back and cover the page's background.
    scroll->viewport()->setAutoFillBackground(false);
    body->setAutoFillBackground(false);
    column->addWidget(scroll, 1);
}

// Adds extra space above a title unless it is the first one, judged by whether _sections is still
// empty. With no description, the configuration title comes first and gets no gap. Calls must
// therefore be made in display order, and the title recorded after the test.
void SkillDetailContent::_section(QVBoxLayout *into, const QString &title)
{
    if (!_sections.isEmpty())
        into->addSpacing(6);
    into->addWidget(EmployeeDetailStyle::text(
        title, 13, QFont::Bold, [](const DesktopLayoutTokens &k) { return k.neutralTextColor(); }, 1, 0, this));
    _sections << title;
}

// Returns a widget without a parent, which the caller has to put into a layout so that it gets an
// owner. The value label is also stored in _values under its caption.
QWidget *SkillDetailContent::_item(const QString &label, const QString &value, bool monospace)
{
    auto *shell = new QWidget;
    auto *column = new QVBoxLayout(shell);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *name = new QLabel(label, shell);
    auto *shown = new QLabel(value, shell);
    shown->setWordWrap(true);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    shown->setAccessibleName(label);
    auto restyle = [name, shown, monospace] {
        const DesktopLayoutTokens &k = DesktopLayoutTokens::current();
        name->setFont(k.font(12, QFont::DemiBold));
        QFont font = monospace ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : k.font(12);
        // Set after the font is chosen, because the system's fixed font brings a size of its own.
        font.setPixelSize(12);
        shown->setFont(font);
        colour(name, true);
        colour(shown, false);
    };
    restyle();
    followTheme(shell, restyle);
    column->addWidget(name);
    column->addWidget(shown);
    _values.insert(label, shown);
    return shell;
}

// Turns the stored config into caption and value pairs. A config that cannot be parsed gives an
// empty list, which the constructor shows as a note. A folder skill gives exactly one pair, its
// path, even if that is empty; other types start with the prompt, which is also kept when empty.
QList<std::pair<QString, QString>> SkillDetailContent::configItems(const agent::GlobalSkillEntity &skill)
{
    const std::optional<base::Json> config = SkillTabController::parseSkillConfig(skill.config);
    if (!config)
        return {};
    if (skill.skillType == u"folder")
        return {{kSourcePath, base::stringMember(*config, "folder_path").value_or(QString())}};
    QList<std::pair<QString, QString>> items{{kPrompt, base::stringMember(*config, "prompt").value_or(QString())}};
    // Absent and null parameters are skipped; others are printed as JSON indented by two, so
    // {"a":1} takes three lines.
    if (const auto it = config->find("parameters"); it != config->end() && !it->is_null())
        items.append({kParameters, base::fromStd(it->dump(2))});
    // Needs a real boolean: false gives a row with kNo, while the string "true" or a missing key
    // gives no row.
    if (const auto it = config->find("requires_permission"); it != config->end() && it->is_boolean())
        items.append({kRequiresPermission, it->get<bool>() ? kYes : kNo});
    return items;
}

// Takes milliseconds since the epoch and shows local time: 90061000 reads 1970-01-02 01:01:01
// where local time is UTC. A value in seconds would come out as a date in early 1970.
QString SkillDetailContent::formatTime(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

void SkillDetailContent::_confirmDelete()
{
    // A coroutine lambda called on the spot. Its state comes in as parameters, which are copied
    // into the coroutine frame; captures would sit in the temporary lambda object, gone before the
    // user answers.
    [](QPointer<SkillDetailContent> self, QPointer<SkillTabController> controller, QString uuid,
       QString name) -> QCoro::Task<void> {
        const std::optional<bool> answer = co_await DesktopConfirmDialog::show(
            self, kConfirmTitle, confirmDeleteText(name), kDelete, kCancel, true, QStringLiteral("delete_outline"));
        // Dismissing the dialog counts as no. The page is not touched after the wait, so it may
        // have been replaced meanwhile; the controller is tested because it may have gone too.
        if (answer.value_or(false) && controller)
            co_await controller->deleteSkill(uuid);
    }(this, _controller, _skill.uuid, _skill.name);
}

} // namespace tavrio
