/*
 * Shows the note details dialog over a window of phone size and measures it while it is open. The
 * last line runs the dialog and waits for it to close, so the checks are queued beforehand and run
 * inside that wait. The queued callback dismisses the host at its end, which lets the wait return.
 */
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/view/mobile/note/detail/mobile_note_detail_dialogs.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "base/date_time.h"
#include "base/testing/wait.h"
#include "ui_kit/tests/gallery.h"

#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QTextLayout>

#include <QTimer>
#include <cmath>

#include <gtest/gtest.h>

namespace tavrio::test {
namespace {

QStringList lineTexts(QWidget *dialog)
{
    QStringList out;
    for (QLabel *label : dialog->findChildren<QLabel *>())
        out << label->text();
    return out;
}

// 笔记详情 sits in the middle of a phone's window, and writes both its times
// to the millisecond though the update time, kept since this run, has
// microseconds.
TEST(MobileNoteDetailsDialog, CentredOnThePhoneWithBothTimesAlike)
{
    useTheme(false);
    QWidget window;
    window.resize(390, 844);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const base::DateTime created = base::DateTime::fromMs(1'767'225'600'123);
    // One hour after the creation time, with 456'789 microseconds in its last second, so digits
    // beyond the millisecond exist to be dropped.
    const base::DateTime updated = base::DateTime::fromMicros(1'767'229'200'456'789);
    QPointer<DesktopDialogHost> host = MobileNoteDetailDialogs::createDetailsHost(
        &window, {.title = QStringLiteral("周会"),
                  .uuid = QStringLiteral("902bffe4-ea2d-4dba-9e24-9fb8c43b4f91"),
                  .createTime = created,
                  .updateTime = updated,
                  .wordCount = 22});
    // The zero timer fires once the event loop runs, when the dialog is up. With the host as
    // context, the callback is dropped if the host is destroyed first.
    QTimer::singleShot(0, host, [&] {
        QWidget *dialog = host->dialog();
        const QRect box(dialog->mapTo(host, QPoint()), dialog->size());
        const int left = box.left();
        // QRect::right() is left + width - 1, hence the extra 1. In a host 390 wide, a box 350
        // wide at 20 has right() 369, and 390 - 369 - 1 gives 20 again.
        const int right = host->width() - box.right() - 1;
        // An odd remainder cannot be split evenly: a box 351 wide leaves 39, so 19 and 20.
        EXPECT_LE(std::abs(left - right), 1) << left << " and " << right;
        EXPECT_TRUE(host->rect().contains(box));
        EXPECT_GE(box.width(), 300) << "as wide as the phone leaves room for";
        // The whole uuid shows: each of its lines fits the label, all of them its height.
        auto *uuid = dialog->findChild<QLabel *>(QStringLiteral("noteDetailsUuid"));
        ASSERT_TRUE(uuid);
        const QRect inside = uuid->contentsRect();
        // The text is laid out a second time with the label's own font and width, since a QLabel
        // does not report that its text was cut.
        QTextLayout laid(uuid->text(), uuid->font(), uuid);
        QTextOption wrap;
        wrap.setWrapMode(QTextOption::WordWrap);
        laid.setTextOption(wrap);
        qreal height = 0;
        laid.beginLayout();
        for (QTextLine l = laid.createLine(); l.isValid(); l = laid.createLine()) {
            // The width decides how much text the line takes, so it has to be set before the
            // height and text width are read.
            l.setLineWidth(inside.width());
            height += l.height();
            // Word wrap does not break inside a word, so a piece that is too long shows up as a
            // line wider than the label.
            EXPECT_LE(l.naturalTextWidth(), inside.width()) << "the uuid is cut";
        }
        laid.endLayout();
        EXPECT_LE(std::ceil(height), inside.height()) << "the uuid is cut";
        const QStringList texts = lineTexts(dialog);
        const QString createdText = QStringLiteral("创建时间: ") + MobileNoteDetailDialogs::timeText(created);
        const QString updatedText = QStringLiteral("更新时间: ") + MobileNoteDetailDialogs::timeText(updated);
        EXPECT_TRUE(texts.contains(createdText)) << texts.join(u'|').toStdString();
        EXPECT_TRUE(texts.contains(updatedText)) << texts.join(u'|').toStdString();
        // 23 characters reach exactly to the milliseconds: 10 for the date, 1 for the T, 12 for
        // the time.
        EXPECT_EQ(MobileNoteDetailDialogs::timeText(created),
                  created.toLocal().toIso8601().left(23).replace(u'T', u' '));
        // The microseconds are cut, not rounded: .456789 becomes .456, where rounding would give
        // .457.
        EXPECT_TRUE(MobileNoteDetailDialogs::timeText(updated).endsWith(QStringLiteral(".456")))
            << MobileNoteDetailDialogs::timeText(updated).toStdString();
        EXPECT_EQ(MobileNoteDetailDialogs::timeText(updated).size(), MobileNoteDetailDialogs::timeText(created).size());
        QPixmap shot = window.grab();
        {
            QPainter painter(&shot);
            painter.drawPixmap(host->geometry().topLeft() - window.geometry().topLeft(), host->grab());
        }
        EXPECT_TRUE(shot.save(ui_kit::test::galleryPath(QStringLiteral("mobile_note_details_centred"))));
        host->dismiss();
    });
    base::test::wait(showDesktopDialog(host));
}

} // namespace
} // namespace tavrio::test
