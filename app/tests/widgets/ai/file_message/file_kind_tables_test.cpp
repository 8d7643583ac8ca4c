/*
 * Pins down the lookup and formatting functions behind the file cards, mostly with tables of
 * inputs and expected outputs walked by one loop. Kinds, icons, sizes, durations and cover sizes
 * are checked by plain calls, while the tests on opening files and on cache paths first set up a
 * temporary home. The table loops stream the row's input into the failure message, so a broken row
 * names itself. The tests share no state and can run in any order.
 */
#include "app/tests/widgets/ai/file_message/file_card_fixtures.h"
#include "app/widgets/ai/file_message/file_action.h"
#include "app/widgets/ai/file_message/file_action_handlers.h"
#include "app/widgets/ai/file_message/file_cache_path.h"
#include "app/widgets/ai/file_message/file_message_kind.h"
#include "app/widgets/ai/file_message/media_duration.h"
#include "app/widgets/ai/file_message/risky_file.h"
#include "base/testing/temp_home.h"

#include <gtest/gtest.h>

#include <QFile>

namespace tavrio {
namespace {

TEST(FileKind, MimeTypeDecidesFirstThenTheExtensionIgnoringCase)
{
    struct Row
    {
        std::optional<QString> mime;
        const char *name;
        FileMessageType kind;
    };
    // A recognised MIME type beats the extension, so text/markdown on song.mp3 is markdown. An
    // unrecognised one falls through to the extension, as octet-stream on clip.MOV does. MIME
    // matching is exact: a charset parameter or a capital in Image/png stops the match, and then
    // only the extension is left to decide, which for notes.txt and README gives other.
    const Row rows[] = {
        {std::nullopt, "report.pdf", FileMessageType::other},
        {QStringLiteral("application/octet-stream"), "clip.MOV", FileMessageType::video},
        {QStringLiteral("text/markdown; charset=utf-8"), "notes.txt", FileMessageType::other},
        {QStringLiteral("text/markdown"), "song.mp3", FileMessageType::markdown},
        {QStringLiteral("image/png"), "a.bin", FileMessageType::image},
        {QStringLiteral("audio/ogg"), "x", FileMessageType::audio},
        {QStringLiteral("video/mp4"), "x", FileMessageType::video},
        {QStringLiteral("Image/png"), "README", FileMessageType::other},
        {std::nullopt, "README", FileMessageType::other},
        {std::nullopt, "photo.Jpeg", FileMessageType::image},
        {std::nullopt, "v.svg", FileMessageType::image},
        {std::nullopt, "a.m4a", FileMessageType::audio},
        {std::nullopt, "a.webm", FileMessageType::video},
        {std::nullopt, "doc.markdown", FileMessageType::markdown},
        {std::nullopt, "archive.tar.gz", FileMessageType::other},
    };
    for (const Row &row : rows)
        EXPECT_EQ(fileMessageTypeOf(row.mime, QString::fromUtf8(row.name)), row.kind) << row.name;
    EXPECT_EQ(fileExtensionOf(QStringLiteral("README")), QString());
    EXPECT_EQ(fileMessageTypeName(FileMessageType::markdown), QStringLiteral("markdown"));
}

TEST(FileKind, IconsFollowTheExtensionTable)
{
    // Icons come from a table of their own, not from the file kind. An .svg is an image and a
    // .webm a video by kind, yet both get the generic glyph here, so adding an extension to one
    // table does not add it to the other.
    const std::pair<const char *, const char *> rows[] = {
        {"a.pdf", "picture_as_pdf"},
        {"a.DOCX", "description"},
        {"a.xls", "table_chart"},
        {"a.pptx", "slideshow"},
        {"a.webp", "image"},
        {"a.svg", "insert_drive_file"},
        {"a.mov", "videocam"},
        {"a.webm", "insert_drive_file"},
        {"song.mp3", "audiotrack"},
        {"a.ogg", "insert_drive_file"},
        {"a.7z", "folder_zip"},
        {"a.gz", "folder_zip"},
        {"a.md", "article"},
        {"a.txt", "article"},
        {"README", "insert_drive_file"},
    };
    for (const auto &[name, glyph] : rows)
        EXPECT_EQ(fileIconGlyph(QString::fromUtf8(name)), QString::fromUtf8(glyph)) << name;
}

TEST(FileKind, SizesHaveOneDecimalAndStopAtGigabytes)
{
    // Negative sizes clamp to zero. Units step by 1024, so 1023 stays in bytes and 1572864 = 1.5 *
    // 1024 * 1024 reads 1.5 MB. There is no unit above GB: 2 << 40 bytes is 2048 GB.
    const std::pair<qint64, const char *> rows[] = {
        {-5, "0 B"},      {0, "0 B"},       {500, "500.0 B"},    {1023, "1023.0 B"},
        {1024, "1.0 KB"}, {1536, "1.5 KB"}, {1572864, "1.5 MB"}, {2LL << 40, "2048.0 GB"},
    };
    for (const auto &[bytes, text] : rows)
        EXPECT_EQ(formatCardFileSize(bytes), QString::fromUtf8(text)) << bytes;
}

TEST(MediaDuration, HoursShowFromOneWholeHourForAudioAndVideoAlike)
{
    // Milliseconds are cut, not rounded, so 59'999 still reads 00:59. The hours field appears at
    // exactly 3'600'000, and negative input reads as zero.
    const std::pair<qint64, const char *> rows[] = {
        {0, "00:00"},
        {59'999, "00:59"},
        {(59 * 60 + 59) * 1000LL, "59:59"},
        {3'600'000, "01:00:00"},
        {(65 * 60 + 3) * 1000LL, "01:05:03"},
        {(62 * 60 + 3) * 1000LL, "01:02:03"},
        {-10, "00:00"},
    };
    for (const auto &[ms, text] : rows)
        EXPECT_EQ(formatMediaDuration(ms), QString::fromUtf8(text)) << ms;
    // A duration of 0, as before the media has loaded, must give 0 and not a division by zero.
    // Positions past the end clamp to 1.
    EXPECT_DOUBLE_EQ(mediaSliderValue(500, 0), 0);
    EXPECT_DOUBLE_EQ(mediaSliderValue(500, 1000), 0.5);
    EXPECT_DOUBLE_EQ(mediaSliderValue(5000, 1000), 1);
}

TEST(MediaDuration, CoverKeepsTheFrameRatioAtMostThreeHundredHigh)
{
    // At 320 wide, a 1080x1920 frame would be about 569 high, so the height is capped at 300 and
    // the width shrinks to 300 * 1080 / 1920 = 168.75. A frame size that is unset or has a zero
    // side falls back to 16:9, giving 320x180.
    EXPECT_EQ(videoCoverSize(320, QSize(1080, 1920)), QSizeF(168.75, 300));
    EXPECT_EQ(videoCoverSize(320, QSize(1920, 1080)), QSizeF(320, 180));
    EXPECT_EQ(videoCoverSize(320, QSize()), QSizeF(320, 180));
    EXPECT_EQ(videoCoverSize(320, QSize(0, 100)), QSizeF(320, 180));
}

TEST(FileActions, KindsOfferTheirActionsInGroups)
{
    using A = FileAction;
    // Vectors compare element by element, so the order of the actions is checked as well as their
    // presence.
    EXPECT_EQ(
        availableFileActions(QStringLiteral("markdown")),
        (std::vector<A>{A::read, A::saveToNote, A::saveToLocal, A::openWithSystem, A::openDirectory, A::copyPath}));
    EXPECT_EQ(availableFileActions(QStringLiteral("other")), availableFileActions(QStringLiteral("markdown")));
    EXPECT_EQ(availableFileActions(QStringLiteral("image")),
              (std::vector<A>{A::read, A::saveToLocal, A::openWithSystem, A::openDirectory, A::copyPath}));
    for (const char *kind : {"audio", "video"})
        EXPECT_EQ(availableFileActions(QString::fromLatin1(kind)),
                  (std::vector<A>{A::saveToLocal, A::openWithSystem, A::openDirectory, A::copyPath}));
    EXPECT_EQ(fileActionConfig(A::share).label, QStringLiteral("分享文件"));
    EXPECT_EQ(fileActionConfig(A::openWithSystem).label, QStringLiteral("用系统应用打开"));
}

TEST(FileActions, NoteTitlesCutAtTheLastDot)
{
    // Only the last dot cuts, so earlier dots stay in the title. A name that starts with its only
    // dot leaves an empty title.
    EXPECT_EQ(FileActionHandlers::noteTitleOf(QStringLiteral("report.final.md")), QStringLiteral("report.final"));
    EXPECT_EQ(FileActionHandlers::noteTitleOf(QStringLiteral("README")), QStringLiteral("README"));
    EXPECT_EQ(FileActionHandlers::noteTitleOf(QStringLiteral(".md")), QString());
}

TEST(FileActions, ProgramsScriptsAndLaunchersAreRecognisedBeforeOpening)
{
    base::test::TempHome home;
    // Writes a real file and returns its path, because the check may depend on the content and
    // permissions as well as the name. The execute bit is added to the existing permissions so the
    // file stays readable.
    const auto file = [&](const char *name, const QByteArray &bytes, bool executable = false) {
        const QString path = home.file(QString::fromUtf8(name));
        test::writeBytes(path, bytes);
        if (executable)
            QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
        return path;
    };
    EXPECT_TRUE(mayRunWhenOpened(file("install.sh", "echo hi")));
    EXPECT_TRUE(mayRunWhenOpened(file("app.desktop", "[Desktop Entry]")));
    EXPECT_TRUE(mayRunWhenOpened(file("tool.PY", "print()")));
    EXPECT_TRUE(mayRunWhenOpened(file("noext", "#!/bin/sh\n")));
    // The literal is split because \x would otherwise swallow the E of ELF as another hex digit.
    // The length 5 counts the 0x7f byte, the three letters and the 0x02.
    EXPECT_TRUE(mayRunWhenOpened(file("prog", QByteArray("\x7f"
                                                         "ELF\x02",
                                                         5))));
    // The execute bit is enough by itself, even with a .txt name and harmless content.
    EXPECT_TRUE(mayRunWhenOpened(file("plain.txt", "x", true)));
    EXPECT_FALSE(mayRunWhenOpened(file("notes.md", "# 标题")));
    EXPECT_FALSE(mayRunWhenOpened(file("photo.png", "\x89PNG")));
}

TEST(FileCachePath, NamesFromAnotherDeviceStayOneSegmentInsideTheCache)
{
    base::test::TempHome home;
    const QString dir = *FileCachePath::cacheDir();
    EXPECT_TRUE(dir.endsWith(QStringLiteral("/file_cache")));
    // Slashes, backslashes and control characters in both the id and the name become underscores,
    // while dots stay. A bare ".." cannot climb out of the folder because the id and an underscore
    // are joined in front of it, giving the plain name id_...
    const std::tuple<const char *, const char *, const char *> rows[] = {
        {"f1", "report.pdf", "f1_report.pdf"},
        {"f1", "../../etc/passwd", "f1_.._.._etc_passwd"},
        {"../x", "a\\b", ".._x_a_b"},
        {"id", "..", "id_.."},
        {"id", "tab\tnew\nline", "id_tab_new_line"},
    };
    for (const auto &[id, name, expected] : rows) {
        const auto path = FileCachePath::build(QString::fromUtf8(id), QString::fromUtf8(name));
        // Ends the test before an empty result is dereferenced on the next line.
        ASSERT_TRUE(path) << name;
        EXPECT_EQ(*path, dir + u'/' + QString::fromUtf8(expected)) << name;
    }
}

} // namespace
} // namespace tavrio
