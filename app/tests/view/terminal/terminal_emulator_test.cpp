#include "app/view/desktop/terminal/emulator/terminal_emulator.h"

#include <gtest/gtest.h>

using namespace tavrio;

namespace {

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
