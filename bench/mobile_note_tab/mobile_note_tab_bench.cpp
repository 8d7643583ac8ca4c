// The phone's notes tab over a space of 500 tagged notes: a note is written
// through the note service from outside the tab, as an import, a sync or an
// AI tool writes it, and timed until the tab paints its card. Two writes: a
// listed note renamed, and a new note created. The baseline, in the same run,
// is the same write timed to the service's change announcement with no tab
// open: what the tab adds is the difference. A write the tab never paints
// within its bound is counted as missed, not timed.
#include "app/service/content/content_support.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/sync/data_change_hub.h"
#include "app/view/mobile/note/mobile_note_card.h"
#include "app/view/mobile/note/mobile_note_card_controller.h"
#include "app/view/mobile/note/mobile_note_controller.h"
#include "app/view/mobile/note/mobile_note_page.h"
#include "bench/support/bench_await.h"
#include "bench/support/bench_space.h"
#include "bench/support/bench_until.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace tavrio;

namespace {

using bench::await;
using bench::Until;

constexpr int kNotes = 500;
constexpr int kRounds = 40;
constexpr int kBoundMs = 3'000;
const QString kSpace = QStringLiteral("bench");

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

cloud_client::ZoltNote noteOf(int i)
{
    cloud_client::ZoltNote note;
    note.title = QStringLiteral("笔记 %1").arg(i);
    const QString text = QStringLiteral("第 %1 篇笔记的正文，记下会议要点与后续安排。").arg(i);
    note.noteType = QStringLiteral("richtext");
    note.noteContent = QStringLiteral(R"([{"type":"text","level":0,"text":"%1"}])").arg(text);
    note.textContent = text;
    note.previewContent = text;
    note.tags = QStringLiteral("标签%1,标签%2").arg(i % 20).arg(i % 7);
    return note;
}

enum class Write { rename, create };

// Renames one of three listed notes, or creates a new one, from outside
// the tab, and gives back the title it wrote.
QString writeOne(Write kind, const QList<cloud_client::ZoltNote> &newest, int round)
{
    cloud_client::ZoltNote note = kind == Write::rename ? newest[round % 3] : noteOf(kNotes + round);
    const QString title = (kind == Write::rename ? QStringLiteral("改名 %1") : QStringLiteral("新建 %1")).arg(round);
    note.title = title;
    auto write = [](Write kind, cloud_client::ZoltNote n) -> QCoro::Task<void> {
        if (kind == Write::rename)
            co_await NoteServiceImpl::getInstance(kSpace).updateNote(std::move(n));
        else
            co_await NoteServiceImpl::getInstance(kSpace).createNote(std::move(n));
    };
    content::startDetached(write(kind, std::move(note)), QStringLiteral("写入笔记失败"));
    return title;
}

void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct Figures
{
    std::vector<double> times;
    int missed = 0;
};

void report(const char *path, const Figures &f)
{
    std::printf("%-34s %8.3f %8.3f %8.3f %6d\n", path, percentile(f.times, 0.5), percentile(f.times, 0.9),
                percentile(f.times, 1.0), f.missed);
}

Figures announced(Write kind, const QList<cloud_client::ZoltNote> &newest, int &round)
{
    Figures figures;
    for (int i = 0; i < kRounds; ++i, ++round) {
        Until until([](QObject *, QEvent *) { return false; });
        auto connection = QObject::connect(&DataChangeHub::instance(), &DataChangeHub::dataChanged,
                                           [&](const DataKindChange &change) {
                                               if (change.kind == ZoltbakDataType::note)
                                                   until.finish();
                                           });
        QElapsedTimer timer;
        timer.start();
        writeOne(kind, newest, round);
        if (until.wait(kBoundMs))
            figures.times.push_back(double(timer.nsecsElapsed()) / 1e6);
        else
            ++figures.missed;
        QObject::disconnect(connection);
        settle();
    }
    return figures;
}

Figures painted(Write kind, const QList<cloud_client::ZoltNote> &newest, int &round)
{
    Figures figures;
    for (int i = 0; i < kRounds; ++i, ++round) {
        QString title;
        Until until([&](QObject *watched, QEvent *event) {
            if (event->type() != QEvent::Paint)
                return false;
            // A card paints through its children.
            for (QObject *o = watched; o; o = o->parent())
                if (auto *card = qobject_cast<MobileNoteCard *>(o))
                    return card->isVisible() && card->controller()->note && card->controller()->note->title == title;
            return false;
        });
        QElapsedTimer timer;
        timer.start();
        title = writeOne(kind, newest, round);
        if (until.wait(kBoundMs))
            figures.times.push_back(double(timer.nsecsElapsed()) / 1e6);
        else
            ++figures.missed;
        settle();
    }
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("TAVRIO_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    bench::openSpace(home, kSpace);
    for (int i = 0; i < kNotes; ++i)
        await(NoteServiceImpl::getInstance(kSpace).createNote(noteOf(i)));
    settle();
    const auto newest =
        await(NoteServiceImpl::getInstance(kSpace).queryNoteList(QString(), {}, QString(), std::nullopt)).mid(0, 3);

    std::printf("mobile_note_tab: %d rounds a path, %d notes, a write missed after %d ms\n", kRounds, kNotes, kBoundMs);
    std::printf("%-34s %8s %8s %8s %6s\n", "path", "p50 ms", "p90 ms", "max ms", "missed");

    int round = 0;
    const Figures baseRename = announced(Write::rename, newest, round);
    const Figures baseCreate = announced(Write::create, newest, round);

    auto *controller = new MobileNoteController;
    auto page = std::make_unique<MobileNotePage>(controller);
    page->resize(390, 844);
    page->show();
    {
        Until until([&](QObject *, QEvent *) { return page->cards().size() >= 3 && !controller->tagList.isEmpty(); });
        if (!until.wait(10'000))
            std::printf("the tab never listed its notes\n");
    }
    settle();
    // The creates above put new notes first: the renames take what the tab lists first now.
    const Figures tabRename = painted(Write::rename, controller->noteList.mid(0, 3), round);
    const Figures tabCreate = painted(Write::create, newest, round);

    report("rename: announced (base)", baseRename);
    report("rename: card painted (tab)", tabRename);
    report("create: announced (base)", baseCreate);
    report("create: card painted (tab)", tabCreate);
    std::printf("%-34s %8.3f %8.3f\n", "rename added by the tab (p-to-p)",
                percentile(tabRename.times, 0.5) - percentile(baseRename.times, 0.5),
                percentile(tabRename.times, 0.9) - percentile(baseRename.times, 0.9));
    std::printf("%-34s %8.3f %8.3f\n", "create added by the tab (p-to-p)",
                percentile(tabCreate.times, 0.5) - percentile(baseCreate.times, 0.5),
                percentile(tabCreate.times, 0.9) - percentile(baseCreate.times, 0.9));
    page.reset();
    return 0;
}
