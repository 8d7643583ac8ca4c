/*
 * Builds the card of one MCP server from a snapshot: the entry, its parsed config, the last test
 * result and the testing and expanded flags. All of it happens in the constructor and nothing
 * updates the card later, so a changed state needs a new tile. Clicks change nothing here; they
 * call the functions passed in as Actions. The test result steers much of the layout: it feeds the
 * badge, and decides whether the tools button, the tool list or the error box exists.
 */
#include "app/view/desktop/ai/employee/employee_tab/mcp/mcp_server_tile.h"

#include "app/service/ai/employee_mcp_entry.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/ai/employee/employee_tab/mcp/employee_mcp_texts.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_badge.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_button.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_style.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_toggle.h"
#include "app/widgets/app/progress_ring.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_text_block.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tavrio {

namespace text = employee_mcp_text;

namespace {

// This and the next two are handed to the text and glyph helpers as functions, so the helper picks
// the colour from whatever tokens it passes in.
QColor muted(const DesktopLayoutTokens &t)
{
    return t.mutedColor();
}
QColor rose(const DesktopLayoutTokens &t)
{
    return t.roseColor();
}
QColor neutralText(const DesktopLayoutTokens &t)
{
    return t.neutralTextColor();
}

// A transport other than the three known ones gets the general "hub" icon.
QString transportIcon(const QString &transport)
{
    if (transport == u"stdio")
        return QStringLiteral("electrical_services");
    if (transport == u"sse")
        return QStringLiteral("network_check");
    if (transport == u"http")
        return QStringLiteral("language");
    return QStringLiteral("hub");
}

// The shared icon button style with its foreground replaced by rose in every control state.
ButtonStyle roseIconStyle(const DesktopLayoutTokens &t)
{
    ButtonStyle style = t.iconButtonStyle();
    const QColor colour = t.roseColor();
    // Captures the colour by value, because the style outlives the reference to the tokens.
    style.foreground = [colour](const ControlState &) -> std::optional<QColor> { return colour; };
    // Names this same function as the way to rebuild the style from other tokens. Left as copied
    // from the shared style, a rebuild would lose the rose foreground.
    style.rederive = t.rederive<ButtonStyle>([](const DesktopLayoutTokens &n) { return roseIconStyle(n); });
    return style;
}

QFont monospace(int px)
{
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(DesktopLayoutTokens::current().fontPx(px));
    return mono;
}

} // namespace

// The order of the checks is the rule: a running test hides any earlier result, and without a
// result the enabled flag alone decides. A disabled server whose test succeeded reads as connected
// in the muted tone, while a failed test warns whether or not the server is enabled.
McpServerTile::State McpServerTile::state(bool testing, const std::optional<McpTestResult> &result, bool enabled)
{
    if (testing)
        return {text::kTesting, EmployeeBadgeTone::folder};
    if (!result)
        return enabled ? State{text::kEnabled, EmployeeBadgeTone::good}
                       : State{text::kDisabled, EmployeeBadgeTone::muted};
    if (result->success)
        return {text::kConnected, enabled ? EmployeeBadgeTone::good : EmployeeBadgeTone::muted};
    return {text::kFailed, EmployeeBadgeTone::warn};
}

// Lays out, from top to bottom, the badges, summary, description, controls, error and tools,
// leaving out the parts that have no content. The result is only read during construction.
McpServerTile::McpServerTile(const agent::AiEmployeeSkillEntity &entry, const std::optional<base::Json> &config,
                             const std::optional<McpTestResult> &result, bool testing, bool expanded, Actions actions,
                             QWidget *parent)
    : QWidget(parent)
{
    const auto &t = DesktopLayoutTokens::current();
    const QString transport = EmployeeMcpEntry::transportOf(config);
    const QString summary = EmployeeMcpEntry::summaryOf(config);
    // The entity stores the flag as a number; anything but 0 counts as enabled.
    const bool enabled = entry.enabled != 0;

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    const State s = state(testing, result, enabled);
    auto *stateBadge = EmployeeDetailStyle::badge(s.text, s.tone);
    stateBadge->setObjectName(QStringLiteral("mcpState"));
    auto *transportBadge = EmployeeDetailStyle::badge(
        transport.toUpper(), transport == u"sse" ? EmployeeBadgeTone::folder : EmployeeBadgeTone::primary);
    // Each badge gets a row of its own with a stretch behind it, which keeps the badge at its
    // natural width on the left instead of filling the column.
    auto *stateRow = new QWidget;
    auto *stateLayout = new QHBoxLayout(stateRow);
    stateLayout->setContentsMargins(0, 0, 0, 0);
    stateLayout->addWidget(stateBadge);
    stateLayout->addStretch(1);
    auto *transportRow = new QWidget;
    auto *transportLayout = new QHBoxLayout(transportRow);
    transportLayout->setContentsMargins(0, 0, 0, 0);
    transportLayout->addWidget(transportBadge);
    transportLayout->addStretch(1);
    column->addWidget(
        EmployeeDetailStyle::fieldPair(EmployeeDetailStyle::fieldRow(text::kState, {.child = stateRow}),
                                       EmployeeDetailStyle::fieldRow(text::kTransport, {.child = transportRow})));
    // A config without a summary gets no row at all, not an empty one.
    if (!summary.isEmpty()) {
        auto *line = new DesktopTextBlock({summary, monospace(12), t.neutralTextColor(), 0, Qt::AlignLeft, 2});
        // Scroll areas lay their content out by size hints, not by height for
        // width: room for both lines whenever the text could take two.
        if (QFontMetrics(monospace(12)).horizontalAdvance(summary) > kOneLineWidth)
            line->setMinimumHeight(line->heightForWidth(kOneLineWidth));
        line->setObjectName(QStringLiteral("mcpSummary"));
        // Only stdio is labelled as a command; any other transport is labelled as a URL.
        column->addWidget(EmployeeDetailStyle::fieldRow(transport == u"stdio" ? text::kCommandLabel : text::kUrlLabel,
                                                        {.child = line}));
    }
    if (entry.description && !entry.description->isEmpty())
        column->addWidget(EmployeeDetailStyle::text(*entry.description, 12, QFont::Normal, muted, 0, 1.4));

    auto *actionsRow = new QHBoxLayout;
    actionsRow->setSpacing(8);
    auto *test = EmployeeDetailStyle::secondaryButton(testing ? text::kTesting : text::kTest);
    test->setGlyph(QStringLiteral("bolt"));
    test->setAccessibleName(test->text());
    // Disabled while a test runs, so a second click cannot start another from this card.
    test->setEnabled(!testing);
    // Copies the function out of actions, which ends with the constructor while the connection
    // lives on. The other handlers do the same.
    connect(test, &QAbstractButton::clicked, this, [a = actions.test] { a(); });
    actionsRow->addWidget(test);
    if (testing) {
        auto *ring = new ProgressRing;
        ring->setFixedSize(14, 14);
        actionsRow->addWidget(ring);
    }
    _test = test;
    // Stays 0 without a result or after a failed test. A count above 0 therefore implies that
    // result is set, which the tool list below relies on when it reads result->tools.
    const int toolCount = result && result->success ? int(result->tools.size()) : 0;
    if (toolCount > 0) {
        auto *tools = EmployeeDetailStyle::secondaryButton(QString::number(toolCount) + text::kToolsSuffix);
        tools->setGlyph(expanded ? QStringLiteral("expand_less") : QStringLiteral("expand_more"));
        tools->setAccessibleName(tools->text());
        connect(tools, &QAbstractButton::clicked, this, [a = actions.tools] { a(); });
        actionsRow->addWidget(tools);
        // Set only in this branch: toolsButton() returns null when there are no tools to show, so
        // callers have to check it.
        _tools = tools;
    }
    // The switch starts from the stored flag and reports its new value through actions.toggle.
    auto *toggle = new EmployeeDetailToggle(enabled, [a = actions.toggle](bool v) { a(v); });
    toggle->setAccessibleName(text::kToggleName);
    actionsRow->addWidget(toggle);
    _toggle = toggle;
    actionsRow->addStretch(1);
    auto *edit = new DesktopIconButton(QStringLiteral("edit"), 16, t.iconButtonStyle(), text::kEdit);
    connect(edit, &QAbstractButton::clicked, this, [a = actions.edit] { a(); });
    auto *remove = new DesktopIconButton(QStringLiteral("delete"), 16, roseIconStyle(t), text::kDelete);
    connect(remove, &QAbstractButton::clicked, this, [a = actions.remove] { a(); });
    actionsRow->addWidget(edit);
    actionsRow->addWidget(remove);
    _edit = edit;
    _delete = remove;
    column->addLayout(actionsRow);

    // Does not look at testing: if the caller still passes the failed result during a new test,
    // the old error stays visible under a badge that says a test is running. A failure without a
    // message shows the fallback text.
    if (result && !result->success) {
        auto *error = EmployeeDetailStyle::text(result->error.value_or(text::kTestFailedFallback), 12, QFont::Normal,
                                                rose, 0, 1.4);
        error->setObjectName(QStringLiteral("mcpError"));
        column->addWidget(EmployeeDetailStyle::promptBox(error, 40));
    }
    // The list needs both tools and the expanded flag; the flag alone does not open an empty box.
    if (toolCount > 0 && expanded) {
        auto *box = new EmployeeDetailBox({[](const DesktopLayoutTokens &n) { return n.surfaceSoftColor(); },
                                           [](const DesktopLayoutTokens &n) { return n.line(); },
                                           QMargins(10, 10, 10, 10), 0, 8});
        box->setObjectName(QStringLiteral("mcpTools"));
        auto *list = new QVBoxLayout(box);
        list->setContentsMargins(0, 0, 0, 0);
        list->setSpacing(6);
        // At most kShownTools names are listed. With 9 tools, 6 get a line and the closing line
        // counts the other 3; with exactly 6 there is no closing line.
        for (int i = 0; i < std::min(toolCount, kShownTools); ++i) {
            auto *line = new QHBoxLayout;
            line->setSpacing(6);
            line->addWidget(EmployeeDetailStyle::glyph(QStringLiteral("build"), 13, muted, box));
            line->addWidget(EmployeeDetailStyle::text(result->tools[i].name, 12, QFont::Bold, neutralText, 1, 0, box),
                            1);
            list->addLayout(line);
        }
        if (toolCount > kShownTools)
            list->addWidget(EmployeeDetailStyle::text(text::kMoreTools.arg(toolCount - kShownTools), 12, QFont::Normal,
                                                      muted, 1, 0, box));
        column->addWidget(box);
    }

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The body was created without a parent and is handed to the card here, once it is complete.
    outer->addWidget(EmployeeDetailStyle::card(body, transportIcon(transport), entry.name, this));
    setAccessibleName(entry.name);
}

} // namespace tavrio
