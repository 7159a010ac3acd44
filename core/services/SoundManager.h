#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/AssetStore.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/Player.h"
#include "platform/scene/SceneSingleton.h"
#include "platform/tween/TweenHandle.h"

// One clip's volume factor; an empty file name stands for the clip's key.
struct SoundParam {
    std::string fileName;
    float volume = 0.5f;
};

// The per-clip volumes placed in the scene, one list per family.
struct SoundParamList {
    std::vector<SoundParam> bgmParamList;
    std::vector<SoundParam> jingleParamList;
    std::vector<SoundParam> seParamList;
};

namespace core {

// Music, jingles and effects by key. Clips load from "Audio/<Bgm|Jingle>/<key>.ogg" (Ogg Vorbis)
// and "Audio/Se/<key>.wav" on first use and stay until released; each family has a pool of players that grows on demand
// and shrinks only in Clear. The two mixer parameters follow the device record's levels 0 to 5. Main thread only; fades
// are tweens.
class SoundManager : public platform::scene::SceneSingleton<SoundManager> {
public:
    static constexpr int MaxVolume = 5;
    static constexpr int PlayModeForce = 0;
    static constexpr int PlayModeOnce = 1;
    static constexpr int PlayModeOneShot = 2;
    // Seconds the music fades out over when the app changes player or goes back to the title.
    static constexpr float MusicFadeOut = 0.2f;

    // The asset of a key in the family folder "Bgm", "Jingle" or "Se".
    static std::string AssetKey(std::string_view folder, std::string_view key);

    static constexpr std::string_view BgmParameter = "BGMVolume";
    static constexpr std::string_view SeParameter = "SEVolume";

    // Scene data. Without a mixer or a store the app's own are used (AudioHost, the shared pack).
    platform::audio::Mixer* mixer = nullptr;
    const platform::assets::AssetStore* assets = nullptr;
    SoundParamList soundParamListTemplate;

    // Decibels for a level: -80 below 1, else 40 * clamp(level / 5, 0, 1) - 40.
    static float LevelToDb(int level);

    void PlayBGM(std::string_view key, bool isTemp = false, float volumeScale = 1.0f, bool loop = true,
                 float duration = 0.0f);
    void StopBGM(float duration = 0.0f);
    bool IsBGMPlaying() const;
    void PlayJingle(std::string_view key, bool isTemp = false);
    void PlaySE(std::string_view key, bool isTemp = false, float volumeScale = 1.0f, float pitch = 1.0f,
                int mode = PlayModeForce, bool loop = false);
    void StopSE(std::string_view key);

    // PlaySE, StopSE, PlayBGM, StopBGM, PlayJingle, SetBGMVolume and SetSEVolume on the scene's
    // manager, for screens, widgets and dialogs; nothing when the scene has none.
    static void Play(std::string_view key, bool isTemp = false, float volumeScale = 1.0f, float pitch = 1.0f,
                     int mode = PlayModeForce, bool loop = false);
    static void Stop(std::string_view key);
    static void PlayMusic(std::string_view key, bool isTemp = false, float volumeScale = 1.0f, bool loop = true,
                          float duration = 0.0f);
    static void StopMusic(float duration = 0.0f);
    static void Jingle(std::string_view key, bool isTemp = false);
    // IsBGMPlaying of the scene's manager; false when the scene has none.
    static bool MusicPlaying();
    static void SetMusicLevel(int level, float duration = 0.0f);
    static void SetEffectsLevel(int level, float duration = 0.0f);

    void PreloadBGM(std::string_view key, bool isTemp = false);
    // Decodes the music on a worker ahead of the PlayBGM that starts it, which then finds it
    // decoded; kept while the handle lives (ClipLibrary::Prefetch).
    platform::audio::ClipLibrary::Held PrefetchBGM(std::string_view key);
    void PreloadJingle(std::string_view key, bool isTemp = false);
    void PreloadSE(std::string_view key, bool isTemp = false);
    bool ReleaseBGM(std::string_view key);
    // Destroys every player (music, jingles, effects) and releases the temporary clips.
    void Clear();

    void SetBGMVolume(int level, float duration = 0.0f);
    void SetSEVolume(int level, float duration = 0.0f);
    float GetVolume(std::string_view key) const;

    // For tests and the developer menu.
    size_t BgmPlayerCount() const { return bgmAudioSourceList.size(); }
    size_t JinglePlayerCount() const { return jingleAudioSourceList.size(); }
    size_t SePlayerCount() const { return seAudioSourceList.size(); }
    const platform::audio::Player* BgmPlayer(size_t index) const;
    const platform::audio::Player* SePlayer(size_t index) const;
    bool IsLoaded(std::string_view key) const;
    // True when the music is loaded with the clip PrefetchBGM had decoded on a worker.
    bool WasBGMDecodedAhead(std::string_view key) const;
    const std::vector<std::string>& TempKeys() const { return tempKeyList; }

    std::unique_ptr<platform::scene::Component> Clone() const override { return nullptr; }

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    using ClipRef = std::shared_ptr<const platform::audio::Clip>;
    using ClipMap = std::map<std::string, ClipRef, std::less<>>;

    // A pooled player and its running volume fade; `fadingOut` marks a player on its way to a
    // stop, which no longer counts as playing its clip.
    struct Source {
        std::unique_ptr<platform::audio::Player> player;
        platform::tween::TweenHandle fade;
        bool fadingOut = false;

        bool IsPlaying() const { return player->IsPlaying(); }
        bool Plays(std::string_view key) const;
    };
    struct Family {
        std::string_view folder;
        ClipMap& clips;
    };

    // The parameter list from its template, once, at start or at the first play before it.
    void LoadParams();
    platform::audio::Mixer& Mixer();
    platform::audio::ClipLibrary& Library();
    // The clip of the family, loading it when missing; null when the asset is missing.
    ClipRef Preload(Family family, std::string_view key, bool isTemp);
    bool Release(Family family, std::string_view key);
    Source& AddSource(std::deque<Source>& pool, platform::audio::MixerGroup group);
    void FadeOut(Source& source, float duration);
    void FadeParameter(platform::tween::TweenHandle& fade, std::string_view parameter, int level, float duration);

    Family Bgm() { return {"Bgm", bgmDictionary}; }
    Family Jingle() { return {"Jingle", jingleDictionary}; }
    Family Se() { return {"Se", seDictionary}; }

    std::map<std::string, SoundParam, std::less<>> soundParamDictionary;
    bool paramsLoaded = false;
    SoundParamList soundParamList;
    ClipMap bgmDictionary;
    ClipMap jingleDictionary;
    ClipMap seDictionary;
    std::deque<Source> bgmAudioSourceList;
    std::deque<Source> jingleAudioSourceList;
    std::deque<Source> seAudioSourceList;
    std::vector<std::string> tempKeyList;
    // One fade per parameter, so a music fade never stops an effects fade.
    platform::tween::TweenHandle bgmVolumeFade;
    platform::tween::TweenHandle seVolumeFade;
    std::unique_ptr<platform::audio::ClipLibrary> library;
};

}  // namespace core
