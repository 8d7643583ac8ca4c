/*
 * Plays generated clips through the real audio and video cards and checks their durations, seeking
 * and sizes. The clips are made once for the whole suite and shared by its tests, each of which
 * builds its own card and waits up to 15 seconds for the player to report what it needs. Without
 * the ffmpeg command the tests are skipped.
 */
#include "app/tests/widgets/ai/file_message/file_card_fixtures.h"
#include "app/tests/widgets/ai/file_message/media_clips.h"
#include "app/widgets/ai/file_message/audio_message_card.h"
#include "app/widgets/ai/file_message/video_message_card.h"
#include "base/testing/temp_home.h"

#include <gtest/gtest.h>

#include <QMediaPlayer>
#include <QSlider>
#include <QTest>

namespace tavrio {
namespace {

class MediaCardsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Leaves the clip names empty and the folder null. That is harmless because SetUp skips
        // each test under the same condition, and deleting a null pointer in the teardown does
        // nothing.
        if (!test::haveFfmpeg())
            return;
        clips = new base::test::TempHome;
        audio = test::makeClip(clips->path(), QStringLiteral("talk.m4a"), 65 * 60 + 3);
        justUnderAnHour = test::makeClip(clips->path(), QStringLiteral("short.mp4"), 59 * 60 + 59, 64, 36);
        anHour = test::makeClip(clips->path(), QStringLiteral("hour.mp4"), 3600, 64, 36);
        portrait = test::makeClip(clips->path(), QStringLiteral("portrait.mp4"), 3, 36, 64);
    }
    static void TearDownTestSuite()
    {
        delete clips;
        clips = nullptr;
    }
    void SetUp() override
    {
        if (!test::haveFfmpeg())
            GTEST_SKIP() << "ffmpeg is not installed";
    }

    static inline base::test::TempHome *clips = nullptr;
    static inline QString audio, justUnderAnHour, anHour, portrait;
};

TEST_F(MediaCardsTest, AnHourLongRecordingShowsItsHours)
{
    // An empty name means the clip could not be made, which would otherwise show up only as a
    // timeout below.
    ASSERT_FALSE(audio.isEmpty());
    AudioMessageCard card(audio, QStringLiteral("talk.m4a"), 1234);
    card.resize(360, 110);
    card.show();
    ASSERT_TRUE(test::waitFor([&] { return card.durationMs() > 0; }, 15000));
    // The clip lasts 65 * 60 + 3 = 3903 seconds, which is 1 hour, 5 minutes and 3 seconds.
    EXPECT_EQ(card.durationText(), QStringLiteral("01:05:03"));
    EXPECT_EQ(card.positionText(), QStringLiteral("00:00"));
    EXPECT_EQ(card.playerState(), AudioMessageCard::PlayerState::stopped);

    // A drag shows where it points without seeking; the release seeks there.
    emit card.slider()->sliderPressed();
    // The slider runs to 1000, so 500 points at half of 3903 seconds, about 1951 seconds or 32:31.
    emit card.slider()->sliderMoved(500);
    EXPECT_TRUE(card.isDragging());
    EXPECT_EQ(card.positionText(), QStringLiteral("32:31"));
    EXPECT_EQ(card.positionMs(), 0);
    emit card.slider()->sliderReleased();
    EXPECT_FALSE(card.isDragging());
    EXPECT_EQ(card.positionMs(), card.durationMs() / 2);

    // A press and release without a move seeks to where it was pressed.
    QSlider *slider = card.slider();
    const QPoint at(slider->width() * 3 / 4, slider->height() / 2);
    QTest::mousePress(slider, Qt::LeftButton, {}, at);
    EXPECT_TRUE(card.isDragging());
    QTest::mouseRelease(slider, Qt::LeftButton, {}, at);
    EXPECT_FALSE(card.isDragging());
    const double share = double(card.positionMs()) / double(card.durationMs());
    // The tolerance is needed because a pixel on the slider does not map exactly to a share of the
    // duration.
    EXPECT_NEAR(share, 0.75, 0.05);
    EXPECT_NEAR(slider->value(), 750, 50);
}

TEST_F(MediaCardsTest, VideoLengthsReadMinutesUnderAnHourAndHoursFromOne)
{
    const std::pair<QString *, const char *> rows[] = {{&justUnderAnHour, "59:59"}, {&anHour, "01:00:00"}};
    for (const auto &[clip, text] : rows) {
        ASSERT_FALSE(clip->isEmpty());
        VideoMessageCard card(*clip, QStringLiteral("clip.mp4"), 99);
        // The height follows from the width, so it has to be asked for before the card is shown.
        card.resize(320, card.heightForWidth(320));
        card.show();
        ASSERT_TRUE(test::waitFor([&] { return card.metadataLoaded(); }, 15000));
        EXPECT_EQ(card.durationText(), QString::fromUtf8(text));
        EXPECT_EQ(card.player()->playbackState(), QMediaPlayer::PausedState);
    }
}

TEST_F(MediaCardsTest, APortraitVideoIsThreeHundredHighAndCentred)
{
    ASSERT_FALSE(portrait.isEmpty());
    VideoMessageCard card(portrait, QStringLiteral("portrait.mp4"), 99);
    card.resize(320, 240);
    card.show();
    ASSERT_TRUE(test::waitFor([&] { return card.frameSize().isValid() && !card.frameSize().isEmpty(); }, 15000));
    EXPECT_EQ(card.frameSize(), QSize(36, 64));
    // 36x64 has the same 9:16 ratio as a 1080x1920 frame, so the width is 300 * 36 / 64 = 168.75.
    // The card's own height is the cover's 300 plus 44.
    EXPECT_EQ(card.coverSize(), QSizeF(168.75, 300));
    EXPECT_EQ(card.heightForWidth(320), 300 + 44);
}

} // namespace
} // namespace tavrio
