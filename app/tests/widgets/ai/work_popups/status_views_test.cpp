/*
 * Checks the status icon, the badge and the picker that asks for a new status. Icons and badges
 * are built directly from a status string, and their labels are compared with ItemStatusConfig.
 * The picker runs inside a dialog host awaited by a coroutine, so each case starts the dialog,
 * acts on it and then waits for the result. The pictures draw the picker as a plain widget without
 * a host.
 */
#include "app/tests/support/timed_wait.h"
#include "app/tests/widgets/kit/kit_test_support.h"
#include "app/widgets/ai/work_popups/item_status_config.h"
#include "app/widgets/ai/work_popups/status_views.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavrio;
using namespace tavrio::test;

namespace {

class Backdrop : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        // The temporary painter ends with this statement, so painting is finished before the
        // handler returns.
        QPainter(this).fillRect(rect(), DesktopLayoutTokens::current().neutralBackgroundColor());
    }
};

TEST(StatusViews, OnlyInProgressSpinsAndABadgeShowsTheLabel)
{
    ScopedKitTheme theme(false);
    // The expected label comes from the config lookup, so even an unknown status such as weird
    // must give the icon the same label as the lookup. The wording itself is checked only by the
    // badge below.
    for (const char *status : {"in_progress", "paused", "not_started", "weird", "completed"}) {
        StatusIcon icon(QString::fromLatin1(status), 18);
        EXPECT_EQ(icon.isSpinning(), QLatin1String(status) == QLatin1String("in_progress")) << status;
        EXPECT_EQ(icon.accessibleName(), ItemStatusConfig::fromStatus(QString::fromLatin1(status)).label);
    }
    EXPECT_EQ(StatusBadge(QStringLiteral("pending")).text(), QStringLiteral("未开始"));
    int taps = 0;
    StatusIcon tappable(QStringLiteral("paused"), 18, [&] { ++taps; });
    QTest::mouseClick(&tappable, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
}

TEST(StatusViews, PickerMarksTheCurrentRowAndAnswersThePickOrNothing)
{
    ScopedKitTheme theme(false);
    Backdrop window;
    window.resize(390, 700);
    window.show();
    struct Row
    {
        const char *current;
        const char *tap; // nullptr: dismiss
        bool marked;
        std::optional<QString> answer;
    };
    // A pending status marks no row. Tapping the row that is already current still answers with
    // its status, and a dismissal answers with nothing.
    const Row rows[] = {{"pending", "paused", false, QStringLiteral("paused")},
                        {"paused", "paused", true, QStringLiteral("paused")},
                        {"in_progress", nullptr, true, std::nullopt}};
    for (const Row &r : rows) {
        // QPointer becomes null if the host is destroyed, so the loop holds no stale address.
        QPointer<DesktopDialogHost> host = createStatusPickerHost(&window, QString::fromLatin1(r.current),
                                                                  QStringLiteral("修改状态"));
        // The outer optional tells whether the dialog has ended, the inner one whether something
        // was picked. After a dismissal the outer is set and the inner empty.
        std::optional<std::optional<QVariant>> result;
        auto run = [&]() -> QCoro::Task<void> { result = co_await showDesktopDialog(host); };
        // A QCoro task starts running at once, up to its first suspension, so the dialog can be
        // used on the next line. The lambda has to outlive the coroutine, which reaches its
        // captures through it.
        auto task = run();
        QWidget *sheet = host->dialog();
        EXPECT_EQ(sheet->findChildren<QWidget *>(QStringLiteral("checkMark")).size(), r.marked ? 1 : 0) << r.current;
        if (r.tap) {
            auto *row = sheet->findChild<QAbstractButton *>(QStringLiteral("status_") + QString::fromLatin1(r.tap));
            ASSERT_TRUE(row);
            QTest::mouseClick(row, Qt::LeftButton);
        } else {
            host->dismiss();
        }
        ASSERT_TRUE(waitUntil([&] { return result.has_value(); }, 5000));
        if (r.answer)
            EXPECT_EQ(result->value_or(QVariant()).toString(), *r.answer);
        else
            EXPECT_FALSE(result->has_value());
    }
}

TEST(StatusViews, PicturesOfBadgesIconsAndThePicker)
{
    for (const bool dark : {false, true}) {
        ScopedKitTheme theme(dark);
        Backdrop strip;
        auto *row = new QHBoxLayout(&strip);
        row->setContentsMargins(12, 10, 12, 10);
        // Going through the whole config puts a newly added status into the picture without a
        // change here.
        for (const ItemStatusConfig *c : ItemStatusConfig::all()) {
            row->addWidget(new StatusIcon(c->status, 18));
            row->addWidget(new StatusBadge(c->status));
            row->addSpacing(8);
        }
        row->addStretch(1);
        strip.resize(420, 40);
        ASSERT_TRUE(saveGalleryPng(strip, dark ? QStringLiteral("work_status_badges_dark")
                                               : QStringLiteral("work_status_badges_light")));
        Backdrop phone;
        phone.resize(390, 330);
        auto *column = new QVBoxLayout(&phone);
        column->setContentsMargins(0, 0, 0, 0);
        column->addStretch(1);
        column->addWidget(new StatusPickerSheet(QStringLiteral("paused"), QStringLiteral("修改状态")));
        ASSERT_TRUE(saveGalleryPng(phone, dark ? QStringLiteral("work_status_picker_dark")
                                               : QStringLiteral("work_status_picker_light")));
    }
}

} // namespace
