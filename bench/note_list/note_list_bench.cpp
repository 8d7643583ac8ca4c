// The desktop note list over a space of 500 notes, every fifth a mind map, its
// 20 newest shown: one listed note's title is written through the note
// service, as a sync or an AI tool writes it, and timed until the list paints
// that note's card with the new title. The baseline, in the same run, is the
// same write timed to the sidebar service's own notification with no view
// listening: what the list adds is the difference. A third path times the
// same write with a dialog open over the list, until the dialog's barrier,
// which paints a picture of the window behind it, shows the card again.
#include "app/service/note/note_service_impl.h"
#include "app/service/note/note_sidebar_service_impl.h"
#include "app/view/desktop/note/note_card.h"
#include "app/view/desktop/note/note_card_controller.h"
#include "app/view/desktop/note/note_sidebar_controller.h"
#include "app/view/desktop/note/note_sidebar_view.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "bench/support/bench_await.h"
#include "bench/support/bench_space.h"
#include "bench/support/bench_until.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace tavrio;

namespace {

using bench::await;
using bench::Until;

constexpr int kNotes = 500;
constexpr int kRounds = 60;
const QString kSpace = QStringLiteral("bench");

// Sorts its own copy and cuts the index to the last element. With 60 rounds 0.5 reads index 30,
// 0.9 reads 54, and 1.0 is cut from 60 to 59, the maximum. An empty vector isn't allowed.
double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

// Makes note i of the space: 0, 5, 10 and so on become mind maps, 100 of the 500, and the rest
// one-paragraph rich text notes.
cloud_client::ZoltNote noteOf(int i)
{
    cloud_client::ZoltNote note;
    note.title = QStringLiteral("笔记 %1").arg(i);
    if (i % 5 == 0) {
        note.noteType = QStringLiteral("mindmap");
        // The map has nine nodes: the root r, four branches under it and one leaf under each
        // branch. A parent comes before its children in the array.
        QStringList nodes{QStringLiteral(R"({"uuid":"r","content":"导图 %1"})").arg(i)};
        for (int c = 0; c < 4; ++c) {
            // One arg call replaces each %1 in the string, so the uuid and the visible text get
            // the same number.
            nodes << QStringLiteral(R"({"uuid":"c%1","parentId":"r","content":"分支 %1"})").arg(c);
            nodes << QStringLiteral(R"({"uuid":"g%1","parentId":"c%1","content":"细节"})").arg(c);
        }
        note.noteContent = QStringLiteral(R"({"primaryRootId":"r","nodes":[)") + nodes.join(QLatin1Char(','))
                           + QStringLiteral("]}");
    } else {
        // The same text serves as content, plain text and preview, so the three agree. It goes
        // into the JSON unescaped and must stay free of quotes and backslashes.
        const QString text = QStringLiteral("第 %1 篇笔记的正文，记下会议要点与后续安排。").arg(i);
        note.noteType = QStringLiteral("richtext");
        note.noteContent = QStringLiteral(R"([{"type":"text","level":0,"text":"%1"}])").arg(text);
        note.textContent = text;
        note.previewContent = text;
    }
    return note;
}

// Writes a new title into the `round`-th listed note from outside the list,
// as the list's order stands, and gives back that title.
QString writeOne(int round)
{
    // The list is read anew for each write, since earlier writes may have changed its order.
    const auto listed = NoteSidebarServiceImpl::getInstance(kSpace).notes();
    // Steps of seven spread the writes over the list: with 20 notes listed, rounds 0, 1, 2 and 3
    // take positions 0, 7, 14 and 1, and 20 rounds in a row meet each position once. The list must
    // not be empty, or the remainder divides by zero.
    cloud_client::ZoltNote note = listed[(round * 7) % listed.size()];
    const QString title = QStringLiteral("改名 %1").arg(round);
    note.title = title;
    auto write = [](cloud_client::ZoltNote n) -> QCoro::Task<void> {
        co_await NoteServiceImpl::getInstance(kSpace).updateNote(std::move(n));
    };
    // The write is started and not awaited, so the caller can wait for the event it measures
    // instead of the end of the write. A QCoro task begins to run when called and goes on after
    // its task object is gone.
    [[maybe_unused]] auto task = write(std::move(note));
    return title;
}

// Tells whether the service already lists a title. This works as proof of a write because each
// round uses a title no other round uses.
bool lists(const QString &title)
{
    const auto notes = NoteSidebarServiceImpl::getInstance(kSpace).notes();
    return std::any_of(notes.cbegin(), notes.cend(), [&](const auto &n) { return n.title == title; });
}

// Lets leftover work run out between rounds, so it isn't charged to the next one. Deferred
// deletions are sent explicitly, as processEvents called outside a running event loop doesn't
// carry them out.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void report(const char *path, const std::vector<double> &times)
{
    std::printf("%-34s %8.3f %8.3f %8.3f\n", path, percentile(times, 0.5), percentile(times, 0.9),
                percentile(times, 1.0));
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("TAVRIO_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    bench::openSpace(home, kSpace);
    for (int i = 0; i < kNotes; ++i)
        await(NoteServiceImpl::getInstance(kSpace).createNote(noteOf(i)));
    auto &service = NoteSidebarServiceImpl::getInstance(kSpace);
    // Fills the service's list before the first round; writeOne picks its note from that list.
    await(service.refreshInBackground());
    settle();

    std::printf("note_list: %d rounds, one listed note of %d renamed from outside (%lld listed)\n", kRounds, kNotes,
                qlonglong(service.notes().size()));
    std::printf("%-34s %8s %8s %8s\n", "path", "p50 ms", "p90 ms", "max ms");

    // Counts on through all three measurements, so they rename to 0 to 59, 60 to 119 and 120 to
    // 179. Starting again at 0 could let a title from an earlier part match at once.
    int round = 0;
    std::vector<double> baseline;
    for (int i = 0; i < kRounds; ++i, ++round) {
        QString title;
        // This predicate accepts no event, so the wait ends through finish() in the handler below
        // or by its limit.
        Until until([&](QObject *, QEvent *) { return false; });
        // The signal may also come for other changes, so the handler looks for the new title
        // before it ends the wait. It holds title by reference, because the title is only set when
        // the write is started.
        auto connection = QObject::connect(&service, &NoteSidebarService::changed, [&] {
            if (lists(title))
                until.finish();
        });
        QElapsedTimer timer;
        timer.start();
        title = writeOne(round);
        if (!until.wait(10'000))
            std::printf("baseline round %d never listed\n", i);
        baseline.push_back(double(timer.nsecsElapsed()) / 1e6);
        // The handler refers to title and until, which end with this round, so it must not stay
        // connected.
        QObject::disconnect(connection);
        settle();
    }

    // Controller and view are made only after the baseline is done; made earlier, they would react
    // to its writes as well.
    NoteSidebarController controller(kSpace);
    auto view = std::make_unique<NoteSidebarView>(&controller);
    view->resize(320, 900);
    // The view has to be shown, since hidden widgets get no paint events and the rounds below wait
    // for one.
    view->show();
    await(controller.refresh());
    settle();
    std::vector<double> painted;
    for (int i = 0; i < kRounds; ++i, ++round) {
        QString title;
        // Only a paint of a card whose note already has the new title counts. Paints of other
        // widgets, and of the same card with its old title, are passed over.
        Until until([&](QObject *watched, QEvent *event) {
            if (event->type() != QEvent::Paint)
                return false;
            auto *card = qobject_cast<NoteCard *>(watched);
            return card && card->controller().note && card->controller().note->title == title;
        });
        QElapsedTimer timer;
        timer.start();
        title = writeOne(round);
        if (!until.wait(10'000))
            std::printf("list round %d never painted\n", i);
        painted.push_back(double(timer.nsecsElapsed()) / 1e6);
        settle();
    }

    auto *content = new QLabel(QStringLiteral("对话框"));
    content->setFixedSize(200, 100);
    // The guarded pointer becomes null if the dialog is destroyed elsewhere, which keeps the
    // delete at the end valid.
    QPointer<DesktopDialogHost> host = new DesktopDialogHost(view.get(), content);
    host->show();
    settle();
    std::vector<double> behind;
    for (int i = 0; i < kRounds; ++i, ++round) {
        QString title;
        bool cardPainted = false;
        Until until([&](QObject *watched, QEvent *event) {
            if (event->type() != QEvent::Paint)
                return false;
            // Remembers that the card was painted with the new title. The flag is never taken back
            // within a round, as the dialog's own paint comes as a separate event.
            if (auto *card = qobject_cast<NoteCard *>(watched))
                cardPainted = cardPainted || (card->controller().note && card->controller().note->title == title);
            // Ends the wait only at a paint of the dialog after the card's. For the order dialog,
            // card, dialog, the first paint finds the flag unset, the second sets it, and the
            // third ends the round.
            return cardPainted && watched == host.data();
        });
        QElapsedTimer timer;
        timer.start();
        title = writeOne(round);
        if (!until.wait(10'000))
            std::printf("dialog round %d never showed the card\n", i);
        behind.push_back(double(timer.nsecsElapsed()) / 1e6);
        settle();
    }
    // The dialog was built over the view, so it goes first, and the view later.
    delete host;
    report("write to service notified (base)", baseline);
    report("write to card painted (list)", painted);
    report("write to dialog's barrier (list)", behind);
    std::printf("%-34s %8.3f %8.3f\n", "added by the list (p-to-p)",
                percentile(painted, 0.5) - percentile(baseline, 0.5),
                percentile(painted, 0.9) - percentile(baseline, 0.9));
    // Measured against the list's times and not the baseline, so the two added rows show separate
    // costs: medians of 2, 5 and 9 ms give 3 for the list and 4 for the dialog.
    std::printf("%-34s %8.3f %8.3f\n", "added by the dialog (p-to-p)",
                percentile(behind, 0.5) - percentile(painted, 0.5),
                percentile(behind, 0.9) - percentile(painted, 0.9));
    // Destroys the view while its controller still exists.
    view.reset();
    return 0;
}
