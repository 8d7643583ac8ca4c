#include "app/view/desktop/import_export/desktop_import_view.h"

#include "app/route/app_router.h"
#include "app/service/import/server_import_source.h"
#include "app/service/nav/navigation_helper.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/import_export/import_box.h"
#include "app/view/desktop/import_export/import_source_row.h"
#include "app/view/desktop/import_export/import_step_indicator.h"
#include "app/view/desktop/import_export/import_texts.h"
#include "app/view/desktop/import_export/import_title_actions.h"
#include "app/widgets/app/progress_ring.h"
#include "app/widgets/desktop/desktop_empty_state.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_kit_style.h"
#include "app/widgets/dialog/styled_push_button.h"
#include "app/widgets/layout/desktop_page_wrapper.h"
#include "app/widgets/nav/zolt_app_bar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>

namespace tavrio {

namespace texts = import_texts;
using Space = DesktopLayoutTokens::Space;

namespace {

struct Kind
{
    QString glyph;
    QColor colour;
};

Kind localKind() { return {QStringLiteral("person"), DesktopLayoutTokens::current().blueColor()}; }
Kind spaceKind() { return {QStringLiteral("folder"), DesktopLayoutTokens::current().amberColor()}; }
Kind accountKind() { return {QStringLiteral("cloud"), DesktopLayoutTokens::current().primaryStrongColor()}; }

ImportBox::Look tinted(const QColor &colour, double alpha = 0.08)
{
    QColor fill = colour;
    fill.setAlphaF(alpha);
    QColor outline = colour;
    outline.setAlphaF(0.22);
    return {fill, outline, DesktopLayoutTokens::Radius::xl};
}

QWidget *emptyState(const QString &glyph, const QString &title, const QString &text)
{
    DesktopEmptyState::Options options;
    options.icon = glyph;
    options.title = title;
    options.subtitle = text;
    options.padding = QMargins(0, Space::xxxl, 0, Space::xxxl);
    return new DesktopEmptyState(options, DesktopEmptyStateStyle::fromTokens(DesktopLayoutTokens::current()));
}

ButtonStyle textButtonStyle(const DesktopLayoutTokens &tokens)
{
    ButtonStyle style = tokens.secondaryButtonStyle();
    style.kind = ButtonStyle::Kind::text;
    style.background = [](const ControlState &) -> std::optional<QColor> { return QColor(Qt::transparent); };
    return style;
}

// Non-zero counts of a source as chips: label first, then the number in bold.
QWidget *countChips(const DataStats &stats)
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto *wrap = new QWidget;
    auto *layout = new QHBoxLayout(wrap);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Space::sm);
    const std::pair<const char *, qint64> chips[] = {{"📝 笔记", stats.noteCount},
                                                     {"📄 文档", stats.docCount},
                                                     {"✅ 任务", stats.taskCount},
                                                     {"🔗 链接", stats.linkCount},
                                                     {"📁 文件", stats.fileCount}};
    for (const auto &[label, count] : chips) {
        if (count <= 0)
            continue;
        auto *chip = new ImportBox({tokens.neutralSurfaceSoftColor(), tokens.neutralLineColor(0.08), 6});
        auto *row = new QHBoxLayout(chip);
        row->setContentsMargins(Space::md, Space::xxs, Space::md, Space::xxs);
        row->setSpacing(Space::xs);
        row->addWidget(importLabel(QString::fromUtf8(label), 12, QFont::Normal, tokens.neutralMutedColor()));
        row->addWidget(importLabel(QString::number(count), 12, QFont::Bold, tokens.neutralTextColor()));
        layout->addWidget(chip);
    }
    layout->addStretch();
    return wrap;
}

} // namespace

DesktopImportView::DesktopImportView(QWidget *parent)
    : QWidget(parent), _controller(new DesktopImportController(this, this))
{
    setObjectName(QStringLiteral("desktopImportView"));
    setFocusPolicy(Qt::StrongFocus);
    const auto &tokens = DesktopLayoutTokens::current();

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *canvas = new QWidget;
    canvas->setAutoFillBackground(true);
    QPalette background = canvas->palette();
    background.setColor(QPalette::Window, tokens.neutralBackgroundColor());
    canvas->setPalette(background);
    auto *canvasLayout = new QHBoxLayout(canvas);
    canvasLayout->setContentsMargins(Space::xxxl, Space::huge, Space::xxxl, Space::huge);
    _card = new ImportBox({tokens.neutralSurfaceColor(), tokens.neutralLineColor(0.08), DesktopLayoutTokens::Radius::sheet});
    _card->setMaximumWidth(780);
    _card->setMinimumHeight(520);
    _cardLayout = new QVBoxLayout(_card);
    _cardLayout->setContentsMargins(Space::huge, Space::xxxl, Space::huge, Space::xxxl);
    canvasLayout->addWidget(_card, 1, Qt::AlignTop);
    scroll->setWidget(canvas);

    ZoltAppBar::Options bar;
    bar.title = texts::kPageTitle;
    bar.backRoute = QStringLiteral("/");
    // Its title bar keeps no history buttons; search and settings are there as on every desktop page.
    bar.showNavButtons = false;
    bar.path = QStringLiteral("/desktop/import");
    bar.actions = importTitleActions(this);
    DesktopPageWrapper::Options frame;
    frame.appBar = new ZoltAppBar(bar);
    frame.body = scroll;
    frame.breadcrumbTrail = QStringList{texts::kPageTitle};
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new DesktopPageWrapper(frame));

    connect(_controller, &DesktopImportController::changed, this, &DesktopImportView::rebuild);
    connect(_controller, &DesktopImportController::selectionChanged, this, &DesktopImportView::syncSelection);
    connect(_controller, &DesktopImportController::navigateRequested, this,
            [](const QString &location) { Routes::webRouter().goTo(location); });
    rebuild();
    _controller->onInit();
}

DesktopImportView::~DesktopImportView() = default;

void DesktopImportView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    setFocus(Qt::OtherFocusReason);
}

void DesktopImportView::keyPressEvent(QKeyEvent *event)
{
    if (event->isAutoRepeat()) {
        QWidget::keyPressEvent(event);
        return;
    }
    const bool intro = _controller->currentStep() == ImportSourceStep::intro;
    switch (event->key()) {
    case Qt::Key_Escape:
        if (intro)
            Routes::webRouter().pop();
        else
            _controller->previousStep();
        return;
    case Qt::Key_Left:
        if (!intro) {
            _controller->previousStep();
            return;
        }
        break;
    case Qt::Key_Right:
        _controller->nextStep();
        return;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void DesktopImportView::rebuild()
{
    const bool hadFocus = hasFocus() || (focusWidget() && isAncestorOf(focusWidget()));
    _rows.clear();
    _next = nullptr;
    if (_content) {
        // The press that asked for the rebuild may still be running in it.
        _content->hide();
        _content->setParent(nullptr);
        _content->deleteLater();
    }
    _content = new QWidget(_card);
    auto *column = new QVBoxLayout(_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Space::xxl);
    if (_controller->isLoading()) {
        column->addStretch();
        column->addWidget(new ProgressRing, 0, Qt::AlignCenter);
        column->addStretch();
    } else {
        const QStringList labels{QStringLiteral("介绍"), QStringLiteral("本地"), QStringLiteral("空间"),
                                 QStringLiteral("服务器"), QStringLiteral("确认")};
        column->addWidget(new ImportStepIndicator(labels, int(_controller->currentStep())));
        column->addWidget(buildPanel(), 1);
        column->addWidget(buildFooter());
    }
    _cardLayout->addWidget(_content);
    syncSelection();
    if (hadFocus)
        setFocus(Qt::OtherFocusReason);
}

void DesktopImportView::syncSelection()
{
    for (const auto &row : _rows) {
        const QStringList *set = row.step == ImportSourceStep::local ? &_controller->selectedLocalIds()
            : row.step == ImportSourceStep::space                      ? &_controller->selectedSpaceIds()
                                                                       : &_controller->selectedAccountIds();
        const QSignalBlocker block(row.row);
        row.row->setChecked(set->contains(row.key));
        row.row->update();
    }
    if (_next)
        _next->setEnabled(!_controller->isStarting());
}

QWidget *DesktopImportView::heading(const QString &title, const QString &text, QWidget *trailing)
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(Space::xs);
    texts->addWidget(importLabel(title, 20, QFont::Bold, tokens.neutralTextColor()));
    texts->addWidget(importLabel(text, 13, QFont::Normal, tokens.neutralMutedColor()));
    row->addLayout(texts, 1);
    if (trailing)
        row->addWidget(trailing, 0, Qt::AlignVCenter);
    return box;
}

QWidget *DesktopImportView::buildPanel()
{
    switch (_controller->currentStep()) {
    case ImportSourceStep::intro: return buildIntro();
    case ImportSourceStep::confirm: return buildConfirm();
    default: return buildSourceList(_controller->currentStep());
    }
}

QWidget *DesktopImportView::buildIntro()
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto *panel = new QWidget;
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Space::xxl);
    column->addWidget(heading(texts::kPageTitle, texts::kIntroText));
    auto *cards = new QHBoxLayout;
    cards->setSpacing(Space::lg);
    const std::tuple<Kind, QString, QString> items[] = {
        {localKind(), texts::kLocalData, QStringLiteral("从旧版本导入全量数据")},
        {spaceKind(), texts::kOtherSpaces, QStringLiteral("从其他空间导入数据")},
        {accountKind(), texts::kServerAccounts, QStringLiteral("从云服务同步数据")}};
    for (const auto &[kind, title, text] : items) {
        auto *card = new ImportBox(tinted(kind.colour, 0.06));
        // The cards only inform; assistive tools read them by their title and text.
        card->setObjectName(QStringLiteral("introCard"));
        card->setAccessibleName(title);
        card->setAccessibleDescription(text);
        auto *inner = new QVBoxLayout(card);
        inner->setContentsMargins(Space::xl, Space::xl, Space::xl, Space::xl);
        inner->setSpacing(Space::md);
        inner->addWidget(new ImportGlyph(kind.glyph, 26, kind.colour));
        inner->addWidget(importLabel(title, 15, QFont::DemiBold, tokens.neutralTextColor()));
        auto *body = importLabel(text, 12, QFont::Normal, tokens.neutralMutedColor());
        body->setWordWrap(true);
        inner->addWidget(body);
        inner->addStretch();
        cards->addWidget(card, 1);
    }
    column->addLayout(cards);
    column->addStretch();
    return panel;
}

QWidget *DesktopImportView::buildSourceList(ImportSourceStep step)
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto *panel = new QWidget;
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Space::lg);
    QWidget *trailing = nullptr;
    if (step == ImportSourceStep::server) {
        auto *add = new StyledPushButton(QStringLiteral("＋ ") + texts::kAddAccount, tokens.secondaryButtonStyle());
        add->setAccessibleName(texts::kAddAccount);
        connect(add, &QPushButton::clicked, this, [this] { _controller->addAccount(); });
        trailing = add;
    }
    const auto addRow = [&](ImportSourceRow::Options options, const QString &key, std::function<void()> toggle) {
        auto *row = new ImportSourceRow(std::move(options));
        connect(row, &QAbstractButton::clicked, this, [toggle = std::move(toggle)] { toggle(); });
        _rows.push_back({row, key, step});
        column->addWidget(row);
        return row;
    };
    int count = 0;
    if (step == ImportSourceStep::local) {
        column->addWidget(heading(QStringLiteral("选择本地用户数据"), QStringLiteral("选择要从旧版本导入的本地用户数据")));
        for (const auto &source : _controller->localSources()) {
            ++count;
            addRow({localKind().glyph, localKind().colour, source.sourceName(), source.compactSummary()}, source.sourceId(),
                   [this, source] { _controller->toggleLocalSource(source); });
        }
        if (count == 0)
            column->addWidget(emptyState(QStringLiteral("person_off"), QStringLiteral("暂无本地用户数据"), QStringLiteral("请先创建本地用户数据")));
    } else if (step == ImportSourceStep::space) {
        column->addWidget(heading(QStringLiteral("选择其它空间"), QStringLiteral("从同一设备上的其他空间导入数据")));
        for (const auto &source : _controller->spaceSources()) {
            ++count;
            addRow({spaceKind().glyph, spaceKind().colour, source.spaceName(), source.compactSummary()}, source.sourceId(),
                   [this, source] { _controller->toggleSpaceSource(source); });
        }
        if (count == 0)
            column->addWidget(emptyState(QStringLiteral("folder_off"), QStringLiteral("暂无其它空间"), QStringLiteral("请先创建其它空间")));
    } else {
        column->addWidget(heading(QStringLiteral("选择服务器账户"), QStringLiteral("从云服务同步数据"), trailing));
        for (const auto &account : _controller->accounts()) {
            ++count;
            auto *row = addRow({accountKind().glyph, accountKind().colour, account.username, account.server, 84},
                               account.uuid.value_or(QString()), [this, account] { _controller->toggleAccount(account); });
            auto *actions = new QHBoxLayout(row);
            actions->setContentsMargins(0, 0, Space::lg, 0);
            actions->addStretch();
            auto *edit = new DesktopIconButton(QStringLiteral("edit"), 18, tokens.iconButtonStyle(), texts::kEdit, row);
            auto *remove = new DesktopIconButton(QStringLiteral("delete"), 18, tokens.iconButtonStyle(), texts::kDelete, row);
            connect(edit, &QAbstractButton::clicked, this, [this, account] { _controller->editAccount(account); });
            connect(remove, &QAbstractButton::clicked, this, [this, account] { _controller->deleteAccount(account); });
            actions->addWidget(edit);
            actions->addWidget(remove);
        }
        if (count == 0)
            column->addWidget(emptyState(QStringLiteral("cloud_off"), QStringLiteral("暂无服务器账户"), QStringLiteral("请先添加服务器账户")));
    }
    column->addStretch();
    return panel;
}

QWidget *DesktopImportView::buildConfirm()
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto *panel = new QWidget;
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Space::lg);
    column->addWidget(heading(texts::kConfirmTitle, texts::kConfirmText));

    auto *summary = new ImportBox({tokens.neutralSurfaceSoftColor(), tokens.neutralLineColor(0.08), DesktopLayoutTokens::Radius::xl});
    auto *counters = new QHBoxLayout(summary);
    counters->setContentsMargins(Space::xl, Space::lg, Space::xl, Space::lg);
    const std::tuple<Kind, QString, qsizetype> totals[] = {
        {localKind(), texts::kLocalData, _controller->selectedLocalIds().size()},
        {spaceKind(), texts::kSpaceData, _controller->selectedSpaceIds().size()},
        {accountKind(), texts::kServerAccounts, _controller->selectedAccountIds().size()}};
    for (const auto &[kind, label, n] : totals) {
        auto *cell = new QVBoxLayout;
        cell->setSpacing(Space::xs);
        cell->addWidget(new ImportGlyph(kind.glyph, 22, kind.colour), 0, Qt::AlignHCenter);
        cell->addWidget(importLabel(QString::number(n), 22, QFont::Bold, kind.colour), 0, Qt::AlignHCenter);
        cell->addWidget(importLabel(label, 12, QFont::Normal, tokens.neutralMutedColor()), 0, Qt::AlignHCenter);
        counters->addLayout(cell, 1);
    }
    column->addWidget(summary);

    const auto sources = _controller->selectedSources();
    if (sources.isEmpty()) {
        column->addWidget(emptyState(QStringLiteral("inbox"), texts::kNoneSelectedTitle, texts::kNoneSelectedText));
    } else {
        column->addWidget(importLabel(texts::kSelectedSources, 15, QFont::DemiBold, tokens.neutralTextColor()));
        std::optional<ImportSourceType> section;
        for (const auto &source : sources) {
            const ImportSourceType type = source->sourceType();
            const Kind kind = type == ImportSourceType::local ? localKind() : type == ImportSourceType::space ? spaceKind() : accountKind();
            if (section != type) {
                section = type;
                auto *title = new QHBoxLayout;
                title->setSpacing(Space::sm);
                title->addWidget(new ImportGlyph(kind.glyph, 18, kind.colour));
                title->addWidget(importLabel(type == ImportSourceType::local ? texts::kLocalData
                                                 : type == ImportSourceType::space ? texts::kSpaceData
                                                                                   : texts::kServerAccounts,
                                             13, QFont::DemiBold, kind.colour));
                title->addStretch();
                column->addLayout(title);
            }
            auto *item = new ImportBox({tokens.neutralSurfaceColor(), tokens.neutralLineColor(0.08), DesktopLayoutTokens::Radius::md});
            auto *row = new QHBoxLayout(item);
            row->setContentsMargins(Space::lg, Space::md, Space::lg, Space::md);
            row->setSpacing(Space::md);
            if (type == ImportSourceType::server) {
                const auto *server = static_cast<const ServerImportSource *>(source.get());
                row->addWidget(new ImportGlyph(QStringLiteral("cloud"), 18, kind.colour));
                row->addWidget(importLabel(server->account().username, 13, QFont::Bold, tokens.neutralTextColor()));
                row->addWidget(importLabel(server->account().server, 12, QFont::Normal, tokens.neutralMutedColor()), 1);
                row->addWidget(new ImportGlyph(QStringLiteral("check_circle"), 18, tokens.primaryColor()));
            } else {
                row->addWidget(new ImportGlyph(QStringLiteral("check_circle"), 18, tokens.primaryColor()));
                const QString name = type == ImportSourceType::space
                    ? static_cast<const SpaceImportSource *>(source.get())->spaceName()
                    : source->sourceName();
                row->addWidget(importLabel(name, 13, QFont::DemiBold, tokens.neutralTextColor()));
                row->addWidget(countChips(source->stats()), 1);
            }
            column->addWidget(item);
        }
    }
    auto *warning = new ImportBox(tinted(tokens.errorColor()));
    auto *strip = new QHBoxLayout(warning);
    strip->setContentsMargins(Space::lg, Space::md, Space::lg, Space::md);
    strip->addWidget(new ImportGlyph(QStringLiteral("warning"), 18, tokens.errorColor()));
    strip->addWidget(importLabel(texts::kKeepOpen, 13, QFont::Normal, tokens.errorColor()), 1);
    column->addWidget(warning);
    column->addStretch();
    return panel;
}

QWidget *DesktopImportView::buildFooter()
{
    const auto &tokens = DesktopLayoutTokens::current();
    const ImportSourceStep step = _controller->currentStep();
    auto *footer = new QWidget;
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Space::md);
    row->addStretch();
    if (step != ImportSourceStep::intro) {
        auto *back = new StyledPushButton(texts::kBack, tokens.secondaryButtonStyle());
        connect(back, &QPushButton::clicked, this, [this] { _controller->previousStep(); });
        row->addWidget(back);
    }
    const QString skip = step == ImportSourceStep::local ? QStringLiteral("跳过本地数据")
        : step == ImportSourceStep::space                 ? QStringLiteral("跳过空间数据")
        : step == ImportSourceStep::server                ? QStringLiteral("跳过服务器账户")
                                                          : QString();
    if (!skip.isEmpty()) {
        auto *skipButton = new StyledPushButton(skip, textButtonStyle(tokens));
        connect(skipButton, &QPushButton::clicked, this, [this] { _controller->skipStep(); });
        row->addWidget(skipButton);
    }
    const QString nextText = step == ImportSourceStep::intro ? texts::kBegin
        : step == ImportSourceStep::confirm                   ? texts::kStartImport
                                                              : texts::kNext;
    _next = new StyledPushButton(nextText, tokens.primaryButtonStyle());
    _next->setObjectName(QStringLiteral("importNextButton"));
    connect(_next, &QPushButton::clicked, this, [this] { _controller->nextStep(); });
    row->addWidget(_next);
    for (auto *button : footer->findChildren<QPushButton *>())
        button->setAccessibleName(button->text());
    return footer;
}

} // namespace tavrio
