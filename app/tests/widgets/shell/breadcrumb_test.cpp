#include "app/service/content/content_support.h"
#include "app/tests/support/timed_wait.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/utils/zolt_date_utils.h"
#include "app/widgets/nav/breadcrumb_navigation_button.h"
#include "app/widgets/nav/task_tag_colors.h"
#include "base/clock.h"
#include "base/signal_within.h"
#include "base/testing/temp_home.h"
#include "ui_kit/tests/gallery.h"
#include "ui_kit/utils/delay_scheduler.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tavrio;

namespace {

TEST(BreadcrumbMenu, SidePanelFlipsAndLiftsNearTheWindowEdges)
{
    struct Case
    {
        QRectF item, primary;
        QSizeF window;
        double height;
        QMarginsF insets;
        double left, top, bridgeWidth;
    };
    const Case cases[] = {
        // Room on the right: 4 past the panel's edge, overlapping it by 8.
        {{10, 40, 128, 32}, {6, 34, 140, 110}, {1200, 800}, 400, {}, 142, 32, -4},
        // Near the right edge: to the left of the panel, 4 pixels away.
        {{1000, 40, 128, 32}, {996, 34, 140, 110}, {1200, 800}, 400, {}, 712, 32, -424},
        // Near the bottom: a full panel is lifted so 400 fit.
        {{10, 700, 128, 32}, {6, 650, 140, 110}, {1200, 800}, 400, {}, 142, 400, -4},
        // A short one only as far as its own height needs, so it still spans the item's row.
        {{10, 700, 128, 32}, {6, 650, 140, 110}, {1200, 800}, 120, {}, 142, 680, -4},
        {{10, 700, 128, 32}, {6, 650, 140, 110}, {1200, 800}, 120, {0, 0, 0, 30}, 142, 650, -4},
        // A short one that fits stays beside its item.
        {{10, 600, 128, 32}, {6, 550, 140, 110}, {1200, 800}, 120, {}, 142, 592, -4},
        // Never taller than 400, and never above the top inset.
        {{10, 700, 128, 32}, {6, 650, 140, 110}, {1200, 800}, 900, {}, 142, 400, -4},
        {{10, 200, 128, 32}, {6, 150, 140, 110}, {1200, 300}, 400, {0, 20, 0, 0}, 142, 20, -4},
    };
    for (const Case &c : cases) {
        const auto p = SubMenuPosition::calculate(c.item, c.primary, c.window, c.height, c.insets);
        EXPECT_DOUBLE_EQ(p.left, c.left) << c.item.top() << " " << c.height;
        EXPECT_DOUBLE_EQ(p.top, c.top) << c.item.top() << " " << c.height;
        EXPECT_DOUBLE_EQ(p.bridgeWidth, c.bridgeWidth);
        EXPECT_DOUBLE_EQ(p.bridgeTop, c.item.top());
    }
}

TEST(BreadcrumbMenu, TaskEntriesReadTheirJsonLeniently)
{
    const auto bare = BreadcrumbTaskEntry::fromJson(base::Json{{"uuid", "t1"}, {"createTime", "not a time"}});
    EXPECT_EQ(bare.title, QStringLiteral("无标题"));
    EXPECT_EQ(bare.difficulty, 1);
    EXPECT_FALSE(bare.createTime);
    EXPECT_EQ(bare.urgencyTag(), QStringLiteral("普通"));
    const auto full = BreadcrumbTaskEntry::fromJson(base::Json{{"uuid", "t2"},
                                                               {"title", "周报"},
                                                               {"importance", true},
                                                               {"urgency", true},
                                                               {"difficulty", 3.7},
                                                               {"estimatedTime", 600000},
                                                               {"createTime", "2026-01-02T03:04:05"}});
    EXPECT_EQ(full.title, QStringLiteral("周报"));
    EXPECT_EQ(full.difficulty, 3);
    EXPECT_EQ(full.estimate, 600000);
    EXPECT_TRUE(full.createTime);
    EXPECT_EQ(full.urgencyTag(), QStringLiteral("重要紧急"));
}

// Lists that arrive once `gate` times out.
QCoro::Task<BreadcrumbMenuLists> listsAfter(QTimer *gate)
{
    co_await base::signalWithin(gate, &QTimer::timeout, std::nullopt);
    co_return BreadcrumbMenuLists{};
}

// A crumb reads its menu's lists as it is made and may go before they come:
// the read counts as running work until it ends, so whoever runs the services
// down (a test's reset) waits for it instead of pulling them out from under it.
TEST(BreadcrumbMenu, ListsStillLoadingWhenTheCrumbGoesCountAsRunningWorkUntilTheyArrive)
{
    test::useTheme(false);
    QTimer gate;
    gate.setSingleShot(true);
    int asked = 0;
    BreadcrumbNavigationButton::setLoaderForTesting([&asked, &gate] {
        ++asked;
        return listsAfter(&gate);
    });
    const int before = content::runningDetached();
    auto crumb = std::make_unique<BreadcrumbNavigationButton>(QStringLiteral("任务"), std::function<void()>());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(content::runningDetached(), before + 1);
    crumb.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(content::runningDetached(), before + 1);
    gate.start(0);
    EXPECT_TRUE(test::waitUntil([&] { return content::runningDetached() == before; }));
    BreadcrumbNavigationButton::setLoaderForTesting({});
}

class BreadcrumbHover : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::useTheme(false);
        BreadcrumbNavigationButton::setSchedulerForTesting(&delays);
        BreadcrumbNavigationButton::setLoaderForTesting([]() -> QCoro::Task<BreadcrumbMenuLists> {
            BreadcrumbMenuLists lists;
            cloud_client::ZoltNote note;
            note.title = QStringLiteral("会议纪要");
            lists.notes << note << cloud_client::ZoltNote();
            lists.tasks << base::Json{{"uuid", "t1"}, {"name", "整理周报"}, {"urgency", true}};
            co_return lists;
        });
        window.resize(900, 600);
        auto *layout = new QVBoxLayout(&window);
        crumb = new BreadcrumbNavigationButton(
            QStringLiteral("任务"), [this] { ++taps; }, &window);
        layout->addWidget(crumb, 0, Qt::AlignLeft | Qt::AlignTop);
        window.show();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        BreadcrumbNavigationButton::setSchedulerForTesting(nullptr);
        BreadcrumbNavigationButton::setLoaderForTesting({});
    }

    base::test::TempHome home;
    base::FixedClock clock{0};
    ui_kit::ManualDelayScheduler delays{clock};
    QWidget window;
    BreadcrumbNavigationButton *crumb = nullptr;
    int taps = 0;
};

TEST_F(BreadcrumbHover, OpensAfterTheDelayAndClosesOnlyOnceThePointerIsGone)
{
    crumb->pointerEnteredCrumb();
    delays.advanceMs(100);
    crumb->pointerLeftCrumb();
    delays.advanceMs(400);
    EXPECT_FALSE(crumb->isMenuOpen());

    crumb->pointerEnteredCrumb();
    delays.advanceMs(199);
    EXPECT_FALSE(crumb->isMenuOpen());
    delays.advanceMs(1);
    ASSERT_TRUE(crumb->isMenuOpen());
    EXPECT_EQ(crumb->lists().notes.size(), 2);

    crumb->pointerLeftCrumb();
    crumb->setPrimaryHovered(true);
    delays.advanceMs(400);
    EXPECT_TRUE(crumb->isMenuOpen());

    QWidget *noteItem = crumb->primaryPanel()->findChild<QWidget *>(QStringLiteral("menu_note"));
    ASSERT_TRUE(noteItem);
    crumb->hoverArea(QStringLiteral("note"), noteItem);
    delays.advanceMs(79);
    EXPECT_FALSE(crumb->sidePanel());
    delays.advanceMs(1);
    ASSERT_TRUE(crumb->sidePanel());
    EXPECT_EQ(crumb->activeArea(), QStringLiteral("note"));
    QWidget *side = crumb->sidePanel();
    crumb->hoverArea(QStringLiteral("note"), noteItem);
    delays.advanceMs(100);
    EXPECT_EQ(crumb->sidePanel(), side);
    ui_kit::test::saveGallery(&window, QStringLiteral("breadcrumb_menu"));

    crumb->setPrimaryHovered(false);
    crumb->setSubHovered(true);
    delays.advanceMs(400);
    EXPECT_TRUE(crumb->isMenuOpen());
    crumb->setSubHovered(false);
    delays.advanceMs(299);
    EXPECT_TRUE(crumb->isMenuOpen());
    delays.advanceMs(1);
    EXPECT_FALSE(crumb->isMenuOpen());
    EXPECT_FALSE(crumb->sidePanel());
}

QColor textColour(const QWidget *widget)
{
    return widget->palette().color(QPalette::WindowText);
}

// The side panel's labels by their text.
QLabel *labelNamed(QWidget *root, const QString &text)
{
    for (auto *l : root->findChildren<QLabel *>())
        if (l->text() == text)
            return l;
    return nullptr;
}

// The menu of a crumb in a window of its own, over lists that carry every
// optional field, so each kind of entry shows all it can.
class BreadcrumbEntries : public ::testing::Test
{
protected:
    static constexpr qint64 kUpdated = 1'767'225'600'000; // 2026-01-01

    void SetUp() override
    {
        test::useTheme(false);
        BreadcrumbNavigationButton::setSchedulerForTesting(&delays);
        BreadcrumbNavigationButton::setLoaderForTesting([]() -> QCoro::Task<BreadcrumbMenuLists> {
            BreadcrumbMenuLists lists;
            cloud_client::ZoltNote note;
            note.title = QStringLiteral("会议纪要");
            note.updateTime = base::DateTime::fromMs(kUpdated);
            lists.notes << note;
            cloud_client::DuvuZirRepository repo;
            repo.title = QStringLiteral("产品手册");
            repo.description = QStringLiteral("对外发布的说明");
            repo.updateTime = base::DateTime::fromMs(kUpdated + 3'600'000);
            lists.repositories << repo << cloud_client::DuvuZirRepository();
            lists.tasks << base::Json{{"uuid", "t1"},
                                      {"name", "整理周报"},
                                      {"importance", true},
                                      {"urgency", true},
                                      {"difficulty", 3},
                                      {"estimatedTime", 5'400'000},
                                      {"createTime", "2026-01-02T03:04:05"}}
                        << base::Json{{"uuid", "t2"}, {"title", "回复邮件"}, {"urgency", true}};
            co_return lists;
        });
        window.resize(900, 600);
        auto *layout = new QVBoxLayout(&window);
        crumb = new BreadcrumbNavigationButton(
            QStringLiteral("任务"), [this] { ++taps; }, &window);
        layout->addWidget(crumb, 0, Qt::AlignLeft | Qt::AlignTop);
        below = new QPushButton(QStringLiteral("页面按钮"), &window);
        layout->addWidget(below, 0, Qt::AlignRight | Qt::AlignBottom);
        QObject::connect(below, &QPushButton::clicked, [this] { ++pagePresses; });
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        BreadcrumbNavigationButton::setSchedulerForTesting(nullptr);
        BreadcrumbNavigationButton::setLoaderForTesting({});
    }
    void open()
    {
        crumb->pointerEnteredCrumb();
        delays.advanceMs(BreadcrumbNavigationButton::kShowDelayMs);
        ASSERT_TRUE(crumb->isMenuOpen());
    }
    QWidget *item(const char *area) const
    {
        return crumb->primaryPanel()->findChild<QWidget *>(QStringLiteral("menu_") + QLatin1String(area));
    }
    QWidget *side(const char *area)
    {
        crumb->hoverArea(QString::fromLatin1(area), item(area));
        delays.advanceMs(BreadcrumbNavigationButton::kSideDelayMs);
        QCoreApplication::processEvents();
        return crumb->sidePanel();
    }

    base::test::TempHome home;
    base::FixedClock clock{0};
    ui_kit::ManualDelayScheduler delays{clock};
    QWidget window;
    BreadcrumbNavigationButton *crumb = nullptr;
    QPushButton *below = nullptr;
    int taps = 0;
    int pagePresses = 0;
};

TEST_F(BreadcrumbEntries, EntriesShowTheirTimesAndTasksTheirColouredTags)
{
    open();
    QWidget *notes = side("note");
    ASSERT_TRUE(notes);
    const QString noteTime = ZoltDateUtils::formatDateTime(QDateTime::fromMSecsSinceEpoch(kUpdated));
    EXPECT_TRUE(labelNamed(notes, QStringLiteral("会议纪要")));
    EXPECT_TRUE(labelNamed(notes, noteTime));
    ui_kit::test::saveGallery(&window, QStringLiteral("breadcrumb_menu_notes"));

    // Guarded: the notes' panel may be gone and the next one built at its address.
    const QPointer<QWidget> notesPanel(notes);
    QWidget *docs = side("doc");
    ASSERT_TRUE(docs);
    EXPECT_NE(docs, notesPanel.data());
    EXPECT_EQ(docs->findChild<QLabel *>(QStringLiteral("count"))->text(), QStringLiteral("2"));
    EXPECT_TRUE(labelNamed(docs, QStringLiteral("对外发布的说明")));
    EXPECT_TRUE(labelNamed(docs, ZoltDateUtils::formatDateTime(QDateTime::fromMSecsSinceEpoch(kUpdated + 3'600'000))));
    // A repository without a title, description or time is one line.
    EXPECT_TRUE(labelNamed(docs, QStringLiteral("无标题")));
    ui_kit::test::saveGallery(&window, QStringLiteral("breadcrumb_menu_docs"));

    QWidget *tasks = side("task");
    ASSERT_TRUE(tasks);
    const struct
    {
        const char *text;
        QRgb colour;
    } tags[] = {{"重要紧急", task_tag_colors::importanceUrgency(true, true)},
                {"难度3", task_tag_colors::difficulty(3)},
                {"紧急", task_tag_colors::importanceUrgency(false, true)},
                {"难度1", task_tag_colors::difficulty(1)}};
    for (const auto &tag : tags) {
        QLabel *l = labelNamed(tasks, QString::fromUtf8(tag.text));
        ASSERT_TRUE(l) << tag.text;
        EXPECT_EQ(textColour(l).rgba(), tag.colour) << tag.text;
    }
    EXPECT_EQ(task_tag_colors::importanceUrgency(true, true), 0xFFEF5350u);
    EXPECT_EQ(task_tag_colors::difficulty(3), 0xFF9C27B0u);
    // The estimate follows a clock; the creation time sits at the row's end.
    QLabel *estimate = labelNamed(tasks, ZoltDateUtils::formatDuration(5'400'000));
    ASSERT_TRUE(estimate);
    EXPECT_TRUE(labelNamed(tasks, QStringLiteral("schedule")));
    QLabel *created = nullptr;
    for (auto *l : tasks->findChildren<QLabel *>())
        if (l->text().startsWith(QStringLiteral("2026")))
            created = l;
    ASSERT_TRUE(created);
    EXPECT_GT(created->mapTo(tasks, QPoint(0, 0)).x(), estimate->mapTo(tasks, QPoint(0, 0)).x());
    ui_kit::test::saveGallery(&window, QStringLiteral("breadcrumb_menu_tasks"));
}

TEST_F(BreadcrumbEntries, TheActiveAreaTakesThePrimaryColour)
{
    open();
    const QColor primary = DesktopLayoutTokens::current().primaryColor();
    const auto colours = [&](const char *area) {
        QWidget *row = item(area);
        return QList<QColor>{textColour(row->findChild<QLabel *>(QStringLiteral("icon"))),
                             textColour(row->findChild<QLabel *>(QStringLiteral("label"))),
                             textColour(row->findChild<QLabel *>(QStringLiteral("badge"))),
                             textColour(row->findChild<QLabel *>(QStringLiteral("chevron")))};
    };
    for (const char *area : {"note", "doc", "task"})
        for (const QColor &c : colours(area))
            EXPECT_NE(c, primary) << area;
    ASSERT_TRUE(side("doc"));
    for (const QColor &c : colours("doc"))
        EXPECT_EQ(c, primary);
    EXPECT_EQ(item("doc")->findChild<QLabel *>(QStringLiteral("label"))->font().weight(), QFont::Medium);
    for (const QColor &c : colours("note"))
        EXPECT_NE(c, primary);
    ui_kit::test::saveGallery(crumb->primaryPanel(), QStringLiteral("breadcrumb_menu_active"));
    // Moving on hands the colour over.
    ASSERT_TRUE(side("task"));
    EXPECT_EQ(colours("task").first(), primary);
    EXPECT_NE(colours("doc").first(), primary);
}

TEST_F(BreadcrumbEntries, APressOnThePageStartsTheHideDelayAndStillReachesThePage)
{
    open();
    QPointer<QWidget> layer = crumb->menuLayer();
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->size(), window.size());
    // Nothing is hovered and no delay runs: the menu would stay.
    delays.advanceMs(1000);
    ASSERT_TRUE(crumb->isMenuOpen());
    QTest::mouseClick(below, Qt::LeftButton);
    EXPECT_EQ(pagePresses, 1);
    delays.advanceMs(BreadcrumbNavigationButton::kHideDelayMs - 1);
    EXPECT_TRUE(crumb->isMenuOpen());
    delays.advanceMs(1);
    EXPECT_FALSE(crumb->isMenuOpen());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(layer);
}

TEST_F(BreadcrumbEntries, TheCoverOverTheCrumbRunsItsActionAndKeepsTheMenu)
{
    open();
    QWidget *cover = crumb->crumbCover();
    ASSERT_TRUE(cover);
    EXPECT_EQ(QRect(cover->mapToGlobal(QPoint(0, 0)), cover->size()),
              QRect(crumb->mapToGlobal(QPoint(0, 0)), crumb->size()));
    // The panel hangs 4 pixels under the crumb, at its left edge.
    const QPoint panel = crumb->primaryPanel()->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(panel, crumb->mapToGlobal(QPoint(0, crumb->height() + 4)));
    QTest::mouseClick(cover, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
    delays.advanceMs(1000);
    EXPECT_TRUE(crumb->isMenuOpen());
}

// The pointer itself: onto the crumb, across the cover onto the panel, away.
TEST_F(BreadcrumbEntries, ThePointerCrossingFromTheCrumbOntoThePanelKeepsTheMenu)
{
    QTest::mouseMove(&window, crumb->mapTo(&window, crumb->rect().center()));
    delays.advanceMs(BreadcrumbNavigationButton::kShowDelayMs);
    ASSERT_TRUE(crumb->isMenuOpen());
    QWidget *panel = crumb->primaryPanel();
    QTest::mouseMove(&window, panel->mapTo(&window, panel->rect().center()));
    delays.advanceMs(1000);
    EXPECT_TRUE(crumb->isMenuOpen());
    QTest::mouseMove(&window, below->mapTo(&window, below->rect().center()));
    delays.advanceMs(BreadcrumbNavigationButton::kHideDelayMs);
    EXPECT_FALSE(crumb->isMenuOpen());
}

// The side panel over lists of several lengths, in a window of its own:
// a list that fits shows whole with no scroll bar, a longer one scrolls
// inside 400 pixels with its lines cut to the room the bar leaves.
TEST(BreadcrumbSidePanel, ScrollsOnlyWhenItsEntriesDoNotFit)
{
    test::useTheme(false);
    base::test::TempHome home;
    base::FixedClock clock{0};
    ui_kit::ManualDelayScheduler delays{clock};
    BreadcrumbNavigationButton::setSchedulerForTesting(&delays);
    const auto note = [](const QString &title, bool dated) {
        cloud_client::ZoltNote n;
        n.title = title;
        if (dated)
            n.updateTime = base::DateTime::fromMs(1'767'225'600'000);
        return n;
    };
    const auto repo = [](const QString &title, const QString &description) {
        cloud_client::DuvuZirRepository r;
        r.title = title;
        r.description = description;
        r.updateTime = base::DateTime::fromMs(1'767'225'600'000);
        return r;
    };
    struct Case
    {
        const char *name;
        const char *area;
        BreadcrumbMenuLists lists;
        bool scrolls;
    };
    BreadcrumbMenuLists twoNotes, twoBareNotes, twoRepos, tenNotes, tenTasks;
    twoNotes.notes << note(QStringLiteral("会议纪要"), true) << note(QStringLiteral("读书笔记"), true);
    twoBareNotes.notes << note(QStringLiteral("会议纪要"), false) << cloud_client::ZoltNote();
    twoRepos.repositories << repo(QStringLiteral("产品手册"), QStringLiteral("对外发布的说明"))
                          << repo(QStringLiteral("接口文档"), QString());
    for (int i = 0; i < 10; ++i) {
        tenNotes.notes << note(QStringLiteral("一个很长很长的笔记标题，长到一行放不下它的全部文字 %1").arg(i), true);
        tenTasks.tasks << base::Json{{"uuid", QStringLiteral("t%1").arg(i).toStdString()},
                                     {"name", "整理本周的工作报告并发给团队"},
                                     {"importance", true},
                                     {"urgency", true},
                                     {"difficulty", 3},
                                     {"estimatedTime", 5'400'000},
                                     {"createTime", "2026-01-02T03:04:05"}};
    }
    const Case cases[] = {
        {"two_notes", "note", twoNotes, false}, {"two_bare_notes", "note", twoBareNotes, false},
        {"two_repos", "doc", twoRepos, false},  {"ten_notes", "note", tenNotes, true},
        {"ten_tasks", "task", tenTasks, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BreadcrumbNavigationButton::setLoaderForTesting(
            [lists = c.lists]() -> QCoro::Task<BreadcrumbMenuLists> { co_return lists; });
        QWidget window;
        window.resize(900, 640);
        auto *layout = new QVBoxLayout(&window);
        auto *crumb = new BreadcrumbNavigationButton(QStringLiteral("任务"), {}, &window);
        layout->addWidget(crumb, 0, Qt::AlignLeft | Qt::AlignTop);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        QTest::mouseMove(&window, crumb->mapTo(&window, crumb->rect().center()));
        delays.advanceMs(BreadcrumbNavigationButton::kShowDelayMs);
        ASSERT_TRUE(crumb->isMenuOpen());
        QWidget *item = crumb->primaryPanel()->findChild<QWidget *>(QStringLiteral("menu_") + QLatin1String(c.area));
        ASSERT_TRUE(item);
        QTest::mouseMove(&window, item->mapTo(&window, item->rect().center()));
        delays.advanceMs(BreadcrumbNavigationButton::kSideDelayMs);
        QWidget *side = crumb->sidePanel();
        ASSERT_TRUE(side);
        auto *scroll = side->findChild<QScrollArea *>();
        ASSERT_TRUE(scroll);
        // As it first shows, and once the area has settled its bar a few turns of the loop later.
        EXPECT_EQ(scroll->verticalScrollBar()->isVisibleTo(side), c.scrolls);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(scroll->verticalScrollBar()->isVisible(), c.scrolls);
        EXPECT_LE(side->height(), int(SubMenuPosition::kMaxHeight));
        const QWidget *viewport = scroll->viewport();
        const auto rows = scroll->widget()->findChildren<QWidget *>(QStringLiteral("breadcrumbEntry"));
        EXPECT_EQ(rows.size(), qMax(c.lists.notes.size(), qMax(c.lists.repositories.size(), c.lists.tasks.size())));
        for (QWidget *row : rows) {
            // Never under the bar, and every line inside its row, squeezed
            // only where it cuts its own text.
            EXPECT_LE(row->mapTo(viewport, QPoint(row->width(), 0)).x(), viewport->width());
            for (QLabel *l : row->findChildren<QLabel *>()) {
                EXPECT_LE(l->mapTo(row, QPoint(l->width(), 0)).x(), row->width()) << l->text().toStdString();
                EXPECT_GE(l->width(), l->minimumSizeHint().width()) << l->text().toStdString();
            }
            if (!c.scrolls)
                EXPECT_LE(row->mapTo(viewport, QPoint(0, row->height())).y(), viewport->height());
        }
        ui_kit::test::saveGallery(&window, QStringLiteral("breadcrumb_side_") + QLatin1String(c.name));
        crumb->closeMenu();
    }
    BreadcrumbNavigationButton::setSchedulerForTesting(nullptr);
    BreadcrumbNavigationButton::setLoaderForTesting({});
}

} // namespace
