#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

#include <functional>

namespace tavrio {

// The short alert played when an AI employee needs the user. A setting
// switches it off; playing never fails its caller.
class SoundService final
{
public:
    static constexpr auto kEnableSoundKey = "settings.enableSound";
    static constexpr auto kSoundAsset = "sounds/stars.wav";

    // Plays an asset path such as "sounds/stars.wav"; throws when it cannot.
    using Player = std::function<QCoro::Task<void>(QString asset)>;

    static SoundService &instance();
    static void resetForTesting();
    // Replaces the audio player (tests).
    void setPlayer(Player player) { _player = std::move(player); }

    QCoro::Task<void> playNotificationSound();

private:
    bool _playNative();
    QCoro::Task<void> _playWithAudioPlayer(QString asset);

    Player _player;
};

} // namespace tavrio
