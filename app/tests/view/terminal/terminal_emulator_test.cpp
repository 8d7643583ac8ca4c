#include "app/view/desktop/terminal/emulator/terminal_emulator.h"

#include "base/platform/pty_process.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <ctime>

using namespace tavrio;

namespace {

double threadCpuMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

TEST(TerminalEmulator, CellsAfterFedBytes)
{
    struct Row
    {
        const char *name;
        QByteArray bytes;
        int line, column;
        const char *text;
        QRgb foreground;
        std::optional<QRgb> background;
        bool bold;
        int width;
    };
    const auto &ansi = TerminalEmulator::kAnsi;
    const Row rows[] = {
        {"plain", "ab", 0, 1, "b", TerminalEmulator::kForeground, std::nullopt, false, 1},
        {"red", "\x1b[31mR", 0, 0, "R", ansi[1], std::nullopt, false, 1},
        {"bright green bold", "\x1b[1;92mG", 0, 0, "G", ansi[10], std::nullopt, true, 1},
        {"blue background", "\x1b[44mB", 0, 0, "B", TerminalEmulator::kForeground, ansi[4], false, 1},
        {"256 colours", "\x1b[38;5;196mX", 0, 0, "X", qRgb(255, 0, 0), std::nullopt, false, 1},
        {"true colour", "\x1b[48;2;1;2;3mT", 0, 0, "T", TerminalEmulator::kForeground, qRgb(1, 2, 3), false, 1},
        {"reset", "\x1b[31mR\x1b[0mN", 0, 1, "N", TerminalEmulator::kForeground, std::nullopt, false, 1},
        {"reverse", "\x1b[7mV", 0, 0, "V", TerminalEmulator::kBackground, TerminalEmulator::kForeground, false, 1},
        {"wide CJK", "中a", 0, 0, "中", TerminalEmulator::kForeground, std::nullopt, false, 2},
        {"after a wide cell", "中a", 0, 2, "a", TerminalEmulator::kForeground, std::nullopt, false, 1},
        {"cursor move", "\x1b[3;5Hx", 2, 4, "x", TerminalEmulator::kForeground, std::nullopt, false, 1},
        {"carriage return overwrites", "abc\rZ", 0, 0, "Z", TerminalEmulator::kForeground, std::nullopt, false, 1},
    };
    for (const Row &row : rows) {
        TerminalEmulator t(24, 80);
        t.write(row.bytes);
        const TerminalCell cell = t.cell(row.line, row.column);
        EXPECT_EQ(cell.text, QString::fromUtf8(row.text)) << row.name;
        EXPECT_EQ(cell.foreground | 0xFF000000, row.foreground | 0xFF000000) << row.name;
        EXPECT_EQ(cell.background.has_value(), row.background.has_value()) << row.name;
        if (cell.background && row.background)
            EXPECT_EQ(*cell.background | 0xFF000000, *row.background | 0xFF000000) << row.name;
        EXPECT_EQ(cell.bold, row.bold) << row.name;
        EXPECT_EQ(cell.width, row.width) << row.name;
    }
}

TEST(TerminalEmulator, SplitUtf8CursorTextAndScrollback)
{
    TerminalEmulator t(3, 20);
    const QByteArray word = QStringLiteral("中文").toUtf8();
    t.write(word.left(2));
    t.write(word.mid(2));
    EXPECT_EQ(t.lineText(0), QStringLiteral("中文"));
    EXPECT_EQ(t.cursor(), QPoint(4, 0));
    t.write(QByteArray("\r\none\r\ntwo\r\nthree"));
    EXPECT_EQ(t.scrollbackLines(), 1);
    EXPECT_EQ(t.lineText(0), QStringLiteral("中文"));
    EXPECT_EQ(t.lineText(3), QStringLiteral("three"));
    EXPECT_EQ(t.textOfRange({1, 1}, {2, 2}), QStringLiteral("ne\ntw"));
}

// Hostile output, fed as a program's reads arrive: nothing crashes, what waits
// stays bounded, the loop keeps its turns, and the screen reads as expected.
TEST(TerminalEmulator, BadInputIsFedInSlicesWithoutStallingTheLoop)
{
    QRandomGenerator random(20260101);
    QByteArray noise(4 * 1024 * 1024, Qt::Uninitialized);
    for (char &c : noise)
        c = char(random.bounded(256));
    const QByteArray longLine(10 * 1024 * 1024, 'x');
    // Plain lines that never scroll into the scrollback: below a scroll region.
    QByteArray underRegion = "\x1b[2;10r\x1b[43;1H";
    for (int i = 0; underRegion.size() < 2 * 1024 * 1024; ++i)
        underRegion += QByteArray::number(i) + "\r\n";
    // Plain lines on a background colour: they never take the plain-run path.
    QByteArray onColour = "\x1b[44m";
    for (int i = 0; onColour.size() < 1024 * 1024; ++i)
        onColour += QByteArray::number(i) + "\r\n";
    const struct
    {
        const char *name;
        QList<QByteArray> reads;
        std::function<void(const TerminalEmulator &)> check;
    } cases[] =
        {
            {"random bytes", {noise.left(noise.size() / 2), noise.mid(noise.size() / 2)}, {}},
            {"10 MB line without a newline",
             {longLine.left(64 * 1024), longLine.mid(64 * 1024)},
             [](const TerminalEmulator &t) {
        EXPECT_EQ(t.lineText(t.scrollbackLines() + t.cursor().y()).left(3), "xxx");
             }},
            {"plain lines below a scroll region",
             {underRegion.left(underRegion.size() / 2), underRegion.mid(underRegion.size() / 2)},
             [](const TerminalEmulator &t) { EXPECT_EQ(t.scrollbackLines(), 0); }},
            {"plain lines on a background colour",
             {onColour.left(onColour.size() / 2), onColour.mid(onColour.size() / 2)},
             [](const TerminalEmulator &t) {
        EXPECT_EQ(t.plainRunLines(), 0);
        EXPECT_EQ(t.scrollbackLines(), TerminalEmulator::kScrollbackLines);
             }},
      {"a wide character cut at a read boundary after text",
       {QByteArray("ab\xE5"), QByteArray("\xAE\x8C"
                                         "cd")},
       [](const TerminalEmulator &t) { EXPECT_EQ(t.lineText(0), QStringLiteral("ab完cd")); }},
      {"a wide character whose end never comes",
       {QByteArray("ab\xE5\xAE")},
       [](const TerminalEmulator &t) { EXPECT_EQ(t.lineText(0).left(2), QStringLiteral("ab")); }},
      {"escape sequence cut at a read boundary",
       {QByteArray("plain \x1b[3"), QByteArray("1mred\x1b[0m \x1b]0;ti"),
        QByteArray("tle\x07"
                   "end")},
       [](const TerminalEmulator &t) {
        EXPECT_EQ(t.lineText(0), QStringLiteral("plain red end"));
        EXPECT_EQ(t.cell(0, 6).foreground | 0xFF000000, TerminalEmulator::kAnsi[1] | 0xFF000000);
        EXPECT_EQ(t.cell(0, 10).foreground | 0xFF000000, TerminalEmulator::kForeground | 0xFF000000);
       }},
        };
    for (const auto &c : cases) {
        TerminalEmulator t(43, 164);
        qsizetype mostWaiting = 0;
        int pauses = 0;
        t.onBacklog = [&](bool paused) { pauses += paused ? 1 : 0; };
        double longestWrite = 0;
        for (const QByteArray &read : c.reads) {
            const double start = threadCpuMs();
            t.write(read);
            longestWrite = qMax(longestWrite, threadCpuMs() - start);
            mostWaiting = qMax(mostWaiting, t.pendingBytes());
        }
        // The loop gets its turns while the rest is fed: another event runs
        // between every two slices. (A few held bytes are not a slice.)
        const bool leftWaiting = t.pendingBytes() > TerminalEmulator::kSliceBytes;
        int slices = 0;
        int turns = 0;
        int slicesWithoutATurn = 0;
        bool turnSinceSlice = true;
        QObject::connect(&t, &TerminalEmulator::changed, &t, [&] {
            ++slices;
            if (!turnSinceSlice)
                ++slicesWithoutATurn;
            turnSinceSlice = false;
        });
        QTimer beat;
        QObject::connect(&beat, &QTimer::timeout, [&] {
            ++turns;
            turnSinceSlice = true;
        });
        beat.start(0);
        QElapsedTimer clock;
        clock.start();
        while (t.pendingBytes() > 0 && clock.elapsed() < 120'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        beat.stop();
        EXPECT_EQ(t.pendingBytes(), 0) << c.name;
        // One read is handed over in far less than a frame budget of 50 ms,
        // however large: counted in this thread's processor time, which a
        // busy machine does not stretch.
        EXPECT_LT(longestWrite, 50 * 4) << c.name;
        if (c.reads.first().size() > TerminalEmulator::kBacklogLimit)
            EXPECT_GE(pauses, 1) << c.name;
        if (leftWaiting) {
            // More than a slice waited: it went over more than one turn.
            EXPECT_GE(slices, 2) << c.name;
            EXPECT_GT(turns, 0) << c.name;
            EXPECT_EQ(slicesWithoutATurn, 0) << c.name << ": " << slices << " slices, " << turns << " turns";
        }
        EXPECT_LE(t.scrollbackLines(), TerminalEmulator::kScrollbackLines) << c.name;
        if (c.check)
            c.check(t);
    }
}

// A program flooding the terminal: the reads pause while the screen model is
// behind, and the whole output arrives, plain or coloured.
TEST(TerminalEmulator, AFloodThroughThePtyPausesTheReadsAndLosesNothing)
{
    const struct
    {
        const char *name;
        QString program;
        QStringList arguments;
    } floods[] = {
        {"seq", QStringLiteral("seq"), {QStringLiteral("1"), QStringLiteral("60000")}},
        {"coloured numbers",
         QStringLiteral("awk"),
         {QStringLiteral("BEGIN { for (i = 1; i <= 60000; i++) printf \"\\033[3%dm%d\\033[0m\\n\", i % 8, i }")}},
    };
    for (const auto &flood : floods) {
        QString error;
        auto pty = base::platform::PtyProcess::spawn({flood.program, flood.arguments, QString(), {}, 43, 164}, &error);
        ASSERT_TRUE(pty) << error.toStdString();
        TerminalEmulator t(43, 164);
        bool done = false;
        QObject::connect(pty.get(), &base::platform::PtyProcess::output, &t, [&](const QByteArray &b) { t.write(b); });
        QObject::connect(pty.get(), &base::platform::PtyProcess::finished, &t, [&](int) { done = true; });
        t.onBacklog = [&](bool paused) { pty->setReadPaused(paused); };
        QElapsedTimer clock;
        clock.start();
        while ((!done || t.pendingBytes() > 0) && clock.elapsed() < 60'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_TRUE(done) << flood.name;
        EXPECT_EQ(t.pendingBytes(), 0) << flood.name;
        // The last number is on screen, the ones before it in the scrollback, in order.
        QStringList tail;
        int last = -1;
        for (int line = t.totalLines() - 1; line >= 0 && tail.size() < 3; --line) {
            if (!t.lineText(line).isEmpty()) {
                tail.prepend(t.lineText(line));
                last = last < 0 ? line : last;
            }
        }
        EXPECT_EQ(tail, (QStringList{QStringLiteral("59998"), QStringLiteral("59999"), QStringLiteral("60000")}))
            << flood.name;
        EXPECT_EQ(t.scrollbackLines(), TerminalEmulator::kScrollbackLines) << flood.name;
        const int first = t.lineText(0).toInt();
        EXPECT_EQ(t.lineText(1).toInt(), first + 1) << flood.name;
        if (flood.program == QStringLiteral("awk")) {
            // Each number in its colour, in the scrollback as on screen.
            for (const int line : {0, 1, last})
                EXPECT_EQ(t.cell(line, 0).foreground, TerminalEmulator::kAnsi[t.lineText(line).toInt() % 8])
                    << flood.name << " line " << line;
            EXPECT_GT(t.styledRunLines(), 50'000) << flood.name;
        }
    }
}

// Runs of plain or coloured lines skip the screen library's scroll per line.
// Whatever the output does around them (colours, scroll regions, other
// character sets, the alternate screen, wide text, long lines, reads cut
// anywhere), the screen and the scrollback read cell for cell as with every
// byte through the library.
TEST(TerminalEmulator, RunsOfLinesReadAsIfEveryLineWentThroughTheLibrary)
{
    QRandomGenerator random(424242);
    auto number = [&] { return QByteArray::number(random.bounded(1'000'000)); };
    // Plain lines, coloured ones of every kind, or only those a run can hold.
    enum class Lines { plain, coloured, runs };
    auto lineOf = [&](Lines kind) -> QByteArray {
        static constexpr int kRunKinds[] = {3, 4, 5, 8, 9, 10, 11, 13, 14, 16, 17};
        const int pick = kind == Lines::plain      ? random.bounded(8)
                         : kind == Lines::coloured ? random.bounded(19)
                                                   : kRunKinds[random.bounded(int(std::size(kRunKinds)))];
        switch (pick) {
        case 0: return "\r\n";                       // empty
        case 1: return QByteArray(30, 'w') + "\r\n"; // exactly the width
        case 2: return QByteArray(31, 'v') + "\r\n"; // wraps
        case 3: return "spaces after   \r\n";
        case 4: return number() + "\r\n"; // the same in line drawing
        case 5:
        case 6:
        case 7: return "n" + number() + "\r\n";
        // Colour changes, reset at the end or carried to the next line.
        case 8: return "\x1b[3" + QByteArray::number(random.bounded(8)) + "mINFO\x1b[0m " + number() + "\r\n";
        case 9: return "\x1b[1;4;38;5;" + QByteArray::number(random.bounded(256)) + "m" + number() + "\r\n";
        case 10: return "\x1b[48;2;10;20;30mon a colour \x1b[3m" + number() + "\r\n"; // rows cleared in it
        case 11: return QStringLiteral("处理完成 \x1b[7mé\x1b[m 中\r\n").toUtf8();    // wide text
        case 12: return QStringLiteral("e\u0301 combined \x1b[32mok\r\n").toUtf8();
        case 13: return "\x1b[38:5:200m\x1b[21m" + QByteArray(29, 'c') + "\x1b[0m\r\n"; // one short of the width
        case 14:
            return QStringLiteral("\x1b[91m").toUtf8() + QByteArray(27, 'd')
                   + QStringLiteral("中\r\n").toUtf8(); // a wide one at the edge
        // Clears to the end of the row, as compilers' coloured messages do.
        case 16: return "\x1b[01m\x1b[Kmain.c:3:5:\x1b[m\x1b[K \x1b[01;31m\x1b[Kerror:\x1b[m\x1b[K x\r\n";
        case 17: return QStringLiteral("\x1b[44m\x1b[0K\x1b[0m宽字\x1b[K 字\x1b[45m\r\n").toUtf8();
        case 18: return "\x1b[1K\x1b[2Kother clears\r\n";
        default: return "\x1b[22;24;27;39;49m\x1b[K\x1b[?25l" + number() + "\x1b[?25h\r\n"; // not only colours
        }
    };
    auto someLines = [&](int lines, Lines kind) {
        QByteArray out;
        for (int i = 0; i < lines; ++i)
            out += lineOf(kind);
        return out;
    };
    const QList<std::pair<QByteArray, QByteArray>> frames = {
        {"", ""},
        {"\x1b[1;31m", "\x1b[0m"},                       // a pen that stays on for the run
        {"\x1b[44m", "\x1b[0m"},                         // a background: not plain
        {"\x1b[3;8r\x1b[10;1H", "\x1b[r\x1b[10;1H"},     // below a scroll region
        {"\x1b[2;10r\x1b[10;1H", "\x1b[r"},              // a region to the bottom
        {"\x1b(0", "\x1b(B"},                            // line drawing in G0
        {"\x1b)0\x0e", "\x0f"},                          // shifted out to G1
        {"\x1b[?1049h", "\x1b[?1049l"},                  // the alternate screen
        {"\x1b[5;3H", ""},                               // the cursor mid-screen
        {"\x1b]0;a title", "\x07"},                      // inside a string
        {"\x1b[3", "1m"},                                // inside a CSI
        {QStringLiteral("中文 ok\r\n").toUtf8(), "x\n"}, // wide text, a bare line feed
        {"\x1b"
         "c",
         ""}, // a full reset
    };
    TerminalEmulator fast(10, 30);
    TerminalEmulator reference(10, 30);
    reference.setPlainRunsFastPath(false);
    auto feedBoth = [&](const QByteArray &stream) {
        for (qsizetype at = 0; at < stream.size();) {
            const qsizetype read = qMin<qsizetype>(1 + random.bounded(9000), stream.size() - at);
            fast.write(stream.mid(at, read));
            reference.write(stream.mid(at, read));
            at += read;
        }
        fast.flush();
        reference.flush();
    };
    // The last `lines` lines, cell by cell; false at the first difference.
    auto sameTail = [&](int lines, const char *frame) {
        if (fast.scrollbackLines() != reference.scrollbackLines() || fast.cursor() != reference.cursor()) {
            ADD_FAILURE() << frame << ": scrollback " << fast.scrollbackLines() << " vs "
                          << reference.scrollbackLines();
            return false;
        }
        for (int line = qMax(0, fast.totalLines() - lines); line < fast.totalLines(); ++line) {
            for (int column = 0; column < fast.columns(); ++column) {
                const TerminalCell a = fast.cell(line, column);
                const TerminalCell b = reference.cell(line, column);
                if (a.text != b.text || a.foreground != b.foreground || a.background != b.background || a.bold != b.bold
                    || a.italic != b.italic || a.underline != b.underline || a.width != b.width) {
                    ADD_FAILURE() << frame << ", line " << line << " column " << column << ": "
                                  << fast.lineText(line).toStdString() << " | "
                                  << reference.lineText(line).toStdString() << "; cell \"" << a.text.toStdString()
                                  << "\" " << std::hex << a.foreground << " " << a.background.value_or(0) << " w"
                                  << a.width << " | \"" << b.text.toStdString() << "\" " << b.foreground << " "
                                  << b.background.value_or(0) << " w" << b.width;
                    return false;
                }
            }
        }
        return true;
    };
    bool same = true;
    for (int round = 0; round < 24 && same; ++round) {
        for (const auto &[before, after] : frames) {
            const int lines = 1 + random.bounded(round % 3 == 0 ? 400 : 40);
            feedBoth(before + someLines(lines, Lines(round % 3)) + after);
            if (!(same = sameTail(2 * lines + 20, before.constData())))
                break;
        }
        // A resize in the middle of a run, before all of it has been read.
        if (same && round % 4 == 3) {
            const QByteArray run = someLines(200, Lines::runs);
            fast.write(run);
            reference.write(run);
            // A large write is fed in timed slices: both must have read the
            // same bytes when the size changes, or they legitimately differ.
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return fast.pendingBytes() == 0 && reference.pendingBytes() == 0; }, 5000));
            fast.resize(12, 32);
            reference.resize(12, 32);
            feedBoth(someLines(100, Lines::runs));
            same = sameTail(320, "a resize in a run");
            fast.resize(10, 30);
            reference.resize(10, 30);
            same = same && sameTail(320, "a resize back");
        }
    }
    // Longer than the scrollback in one go.
    feedBoth(someLines(25'000, Lines::plain) + "\x1b[32mlast\x1b[0m");
    EXPECT_TRUE(sameTail(fast.totalLines(), "a long run"));
    EXPECT_GT(fast.plainRunLines(), 10'000);
    EXPECT_EQ(reference.plainRunLines(), 0);
    // A long coloured run, as a build log.
    QByteArray log;
    for (int i = 0; i < 25'000; ++i)
        log += "\x1b[3" + QByteArray::number(i % 8) + "m" + QByteArray::number(i) + "\x1b[0m step "
               + (i % 3 == 0 ? QStringLiteral("完成").toUtf8() : QByteArray("done")) + "\r\n";
    const qint64 styledBefore = fast.styledRunLines();
    feedBoth(log);
    EXPECT_TRUE(sameTail(fast.totalLines(), "a long coloured run"));
    EXPECT_GT(fast.styledRunLines() - styledBefore, 20'000);
    EXPECT_EQ(reference.styledRunLines(), 0);
}

TEST(TerminalEmulator, KeysPastesAndResizeReachTheProgram)
{
    TerminalEmulator t(24, 80);
    QByteArray sent;
    std::pair<int, int> size;
    t.onInput = [&](const QByteArray &b) { sent += b; };
    t.onResize = [&](int columns, int rows) { size = {columns, rows}; };
    t.sendText(QStringLiteral("ls"));
    t.sendKey(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    t.sendKey(Qt::Key_C, Qt::ControlModifier, QString());
    t.sendKey(Qt::Key_Up, Qt::NoModifier, QString());
    EXPECT_EQ(sent, QByteArray("ls\r\x03\x1b[A"));
    sent.clear();
    t.paste(QStringLiteral("a\nb"));
    EXPECT_EQ(sent, QByteArray("a\rb"));
    sent.clear();
    t.write(QByteArray("\x1b[?2004h"));
    t.paste(QStringLiteral("x"));
    EXPECT_EQ(sent, QByteArray("\x1b[200~x\x1b[201~"));
    t.resize(10, 40);
    EXPECT_EQ(size, std::pair(40, 10));
}

} // namespace
