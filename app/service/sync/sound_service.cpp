/*
 * Plays the alert by the Windows system call first, and by an audio player when that road answers
 * false. An exception on the native road skips the audio player; one from either road is caught in
 * playNotificationSound and printed. A player given to setPlayer is asked only on the second road,
 * so a native success bypasses it.
 */
#include "app/service/sync/sound_service.h"
#include "base/app_context.h"

#include "app/service/config/config_service_impl.h"

#include "base/console.h"
#include "base/error.h"
#include "base/next_signal.h"
#include "base/reset_registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

#ifdef Q_OS_WIN
#include <QLibrary>
#endif

#include <chrono>

namespace tavrio {

namespace {

// The application object is the effect's parent and deletes it, so the first call has to come
// after that object was made.
QSoundEffect *sharedEffect()
{
    // One player for the whole run, made on first use.
    static QSoundEffect *effect = new QSoundEffect(QCoreApplication::instance());
    return effect;
}

} // namespace

SoundService &SoundService::instance()
{
    base::AppContext::checkLookup("SoundService");
    static SoundService service;
    // A static's initializer runs once, so the reset is registered by the first lookup only.
    [[maybe_unused]] static const bool registered = base::registerReset(&SoundService::resetForTesting);
    return service;
}

void SoundService::resetForTesting()
{
    // An empty player sends the next playback back to the shared effect.
    instance().setPlayer({});
}

QCoro::Task<void> SoundService::playNotificationSound()
{
    // When the read gives no value, the sound counts as switched on.
    const bool enabled = ConfigServiceImpl::instance().readConfig<bool>(QLatin1String(kEnableSoundKey), true).value_or(true);
    if (!enabled) {
        base::printLine(QStringLiteral("[SoundService] 提示音已关闭 (settings.enableSound=false)"));
        co_return;
    }
    try {
        if (_playNative()) {
            base::printLine(QStringLiteral("[SoundService] 提示音播放成功"));
            co_return;
        }
#ifdef Q_OS_WIN
        base::printLine(QStringLiteral("[SoundService] Windows FFI 播放失败，改用音频播放器"));
#endif
        co_await _playWithAudioPlayer(QLatin1String(kSoundAsset));
        base::printLine(QStringLiteral("[SoundService] 提示音已由音频播放器播放"));
    } catch (const std::exception &e) {
        base::printLine(QStringLiteral("[SoundService] 提示音播放失败: ") + base::errorMessage(e));
    }
}

bool SoundService::_playNative()
{
#ifdef Q_OS_WIN
    using PlaySoundW = int(__stdcall *)(const wchar_t *, void *, unsigned int);
    static QLibrary winmm(QStringLiteral("winmm"));
    // Resolved once and kept for later calls. After a failed load or lookup it is still null, so
    // the next alert tries again.
    static PlaySoundW play = nullptr;
    if (!play) {
        if (!winmm.load())
            throw base::Error(QStringLiteral("无法加载 winmm.dll: ") + winmm.errorString());
        play = reinterpret_cast<PlaySoundW>(winmm.resolve("PlaySoundW"));
        if (!play)
            throw base::Error(QStringLiteral("找不到 PlaySoundW: ") + winmm.errorString());
    }
    // With the program in C:/App this gives C:\App\assets\sounds\stars.wav.
    const QString path = QDir::toNativeSeparators(QCoreApplication::applicationDirPath()
                                                  + QStringLiteral("/assets/") + QLatin1String(kSoundAsset));
    base::printLine(QStringLiteral("[SoundService] Windows FFI 尝试播放: ") + path);
    if (!QFileInfo::exists(path)) {
        base::printLine(QStringLiteral("[SoundService] Windows FFI 音频文件不存在: ") + path);
        return false;
    }
    // A sound still playing is stopped, so close alerts restart rather than overlap.
    if (play(nullptr, nullptr, 0x40) == 0)
        base::printLine(QStringLiteral("[SoundService] SND_PURGE 停止前一次播放返回失败"));
    const std::wstring text = path.toStdWString();
    if (play(text.c_str(), nullptr, 0x20003) == 0) {
        base::printLine(QStringLiteral("[SoundService] PlaySoundW 返回失败，文件可能格式不支持或被占用"));
        return false;
    }
    return true;
#else
    // No native road here: the audio player plays the asset.
    return false;
#endif
}

QCoro::Task<void> SoundService::_playWithAudioPlayer(QString asset)
{
    if (_player) {
        co_await _player(asset);
        co_return;
    }
    QSoundEffect *effect = sharedEffect();
    // "sounds/stars.wav" becomes "qrc:/sounds/stars.wav"; a replacement player above gets the
    // asset path without the prefix.
    const QUrl source(QStringLiteral("qrc:/") + asset);
    // Setting a source starts loading it, so a repeated alert keeps the one it has.
    if (effect->source() != source)
        effect->setSource(source);
    effect->stop();
    effect->play();
    // A source still loading may not be playing yet; the status below is looked at only after this
    // wait, which is given 2000 ms.
    if (!effect->isPlaying())
        co_await base::nextSignal(effect, &QSoundEffect::playingChanged, std::chrono::milliseconds(2000));
    if (effect->status() == QSoundEffect::Error)
        throw base::Error(QStringLiteral("无法播放 ") + asset);
}

} // namespace tavrio
