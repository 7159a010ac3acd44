/*
 * Plays music, jingles and effects from pools of reusable players. A play call makes sure the
 * volume list is loaded, gets its clip through Preload, picks a player from the family's pool or
 * adds one, sets it up and starts it. Music changes by fading the old player out while another
 * fades in. The volume levels act on mixer parameters instead of players, so they combine with the
 * clip volumes and fades. Fades hold raw pointers to pooled players and must be killed before a
 * pool is emptied.
 */
#include "core/services/SoundManager.h"

#include <algorithm>

#include "platform/audio/AudioHost.h"
#include "platform/base/Log.h"
#include "platform/scene/Time.h"
#include "platform/tween/Tweens.h"

namespace core {

using platform::audio::MixerGroup;
using platform::audio::Player;
using platform::tween::TweenHandle;
using platform::tween::Tweens;

// Matches by clip name; a player that was never given a clip matches nothing. The fadingOut flag
// is not looked at here, so PlayBGM tests it before asking.
bool SoundManager::Source::Plays(std::string_view key) const {
    const ClipRef& clip = player->GetClip();
    return clip && clip->Name() == key && IsPlaying();
}

// Level 1 gives 0.2 * 40 - 40 = -32 dB, level 3 gives -16 dB and level 5 gives 0 dB. Higher levels
// are clamped to 0 dB, so a level never amplifies.
float SoundManager::LevelToDb(int level) {
    if (level < 1) return platform::audio::Mixer::SilentDb;
    return std::clamp(static_cast<float>(level) / MaxVolume, 0.0f, 1.0f) * 40.0f - 40.0f;
}

void SoundManager::Start() { LoadParams(); }

// Runs from Start and from each play method, so a sound asked for before Start still gets its
// volume. Changes to the template after the first run have no effect.
void SoundManager::LoadParams() {
    if (paramsLoaded) return;
    paramsLoaded = true;
    soundParamList = soundParamListTemplate;
    // The three families share one dictionary. A file name found in more than one list takes the
    // volume of the last: effects over jingles, jingles over music.
    for (const auto* list :
         {&soundParamList.bgmParamList, &soundParamList.jingleParamList, &soundParamList.seParamList})
        for (const SoundParam& param : *list) soundParamDictionary.insert_or_assign(param.fileName, param);
}

void SoundManager::Update() {
    // Without a device the silent back end keeps time, so effects end and replay as they would.
    if (mixer == nullptr) platform::audio::AudioHost::Advance(platform::scene::Time::unscaledDeltaTime);
}

void SoundManager::OnDestroy() { Clear(); }

platform::audio::Mixer& SoundManager::Mixer() {
    return mixer != nullptr ? *mixer : platform::audio::AudioHost::Shared();
}

// The store is chosen when the library is first needed, so `assets` has to be set before the first
// load; a later change is not seen. The mixer, by contrast, is looked up at each call.
platform::audio::ClipLibrary& SoundManager::Library() {
    if (!library)
        library = std::make_unique<platform::audio::ClipLibrary>(
            assets != nullptr ? *assets : platform::assets::AssetStore::Shared());
    return *library;
}

// Loading, releasing and prefetching all build their key here, which is how they reach the same
// clip in the library.
std::string SoundManager::AssetKey(std::string_view folder, std::string_view key) {
    // Music runs to minutes and is kept compressed; effects are short and stay plain PCM.
    return "Audio/" + std::string(folder) + "/" + std::string(key) + (folder == "Se" ? ".wav" : ".ogg");
}

SoundManager::ClipRef SoundManager::Preload(Family family, std::string_view key, bool isTemp) {
    auto found = family.clips.find(key);
    if (found == family.clips.end()) {
        auto loaded = Library().Load(AssetKey(family.folder, key));
        ClipRef clip;
        if (loaded) clip = std::move(loaded).value();
        else platform::Log::Warning("SoundManager: " + loaded.error());
        // A missing asset is remembered as nothing, so that it is not read again on every play.
        found = family.clips.emplace(std::string(key), std::move(clip)).first;
    }
    // Once listed, a key stays temporary even if it is later asked for with isTemp false. A clip
    // first loaded as permanent becomes temporary when a later call passes true.
    if (isTemp && std::find(tempKeyList.begin(), tempKeyList.end(), key) == tempKeyList.end())
        tempKeyList.emplace_back(key);
    return found->second;
}

// Returns true for a remembered missing asset too. Dropping that entry lets the next Preload try
// the asset again; the library is told only when there was a clip.
bool SoundManager::Release(Family family, std::string_view key) {
    auto found = family.clips.find(key);
    if (found == family.clips.end()) return false;
    if (found->second) Library().Release(AssetKey(family.folder, key));
    family.clips.erase(found);
    return true;
}

void SoundManager::PreloadBGM(std::string_view key, bool isTemp) { Preload(Bgm(), key, isTemp); }
// Adds nothing to bgmDictionary: the key counts as loaded only after PreloadBGM or PlayBGM.
platform::audio::ClipLibrary::Held SoundManager::PrefetchBGM(std::string_view key) {
    return Library().Prefetch(AssetKey("Bgm", key));
}
void SoundManager::PreloadJingle(std::string_view key, bool isTemp) { Preload(Jingle(), key, isTemp); }
void SoundManager::PreloadSE(std::string_view key, bool isTemp) { Preload(Se(), key, isTemp); }
bool SoundManager::ReleaseBGM(std::string_view key) { return Release(Bgm(), key); }

bool SoundManager::IsLoaded(std::string_view key) const {
    return bgmDictionary.count(key) + jingleDictionary.count(key) + seDictionary.count(key) > 0;
}

// Asks only a library that already exists, since creating one here would change a const object.
bool SoundManager::WasBGMDecodedAhead(std::string_view key) const {
    return library && library->WasDecodedAhead(AssetKey("Bgm", key));
}

SoundManager::Source& SoundManager::AddSource(std::deque<Source>& pool, MixerGroup group) {
    Source& source = pool.emplace_back();
    source.player = Mixer().CreatePlayer();
    source.player->SetGroup(group);
    return source;
}

// A clip without an entry plays at full volume, while an entry that leaves its volume unset counts
// as 0.5.
float SoundManager::GetVolume(std::string_view key) const {
    auto found = soundParamDictionary.find(key);
    return found != soundParamDictionary.end() ? found->second.volume : 1.0f;
}

// Starts from the current volume, so music stopped halfway through its fade-in falls from the
// volume it had reached. The old fade is killed first, or two tweens would write the same volume.
void SoundManager::FadeOut(Source& source, float duration) {
    source.fade.Kill();
    if (duration <= 0) {
        source.player->Stop();
        source.fadingOut = false;
        return;
    }
    // The source owns this player and the tween only borrows it, which is why Clear kills the
    // fades before it destroys the players.
    Player* player = source.player.get();
    source.fadingOut = true;
    // Pool entries stay put (a deque), so the flag outlives the walk that set it.
    bool* fadingOut = &source.fadingOut;
    source.fade = Tweens::To<float>([player] { return player->Volume(); }, [player](float v) { player->SetVolume(v); },
                                    0.0f, duration)
                      .SetTarget(GetNode())
                      .OnComplete([player, fadingOut] {
                          // The volume is left at zero here; PlayBGM sets it again when it reuses
                          // the player.
                          player->Stop();
                          *fadingOut = false;
                      });
}

// After a call that starts music, at most one player is playing without fading out. Asking for the
// music already playing changes nothing, not even its volume or loop setting. If that music is
// fading out, it starts afresh on another player.
void SoundManager::PlayBGM(std::string_view key, bool isTemp, float volumeScale, bool loop, float duration) {
    LoadParams();
    ClipRef clip = Preload(Bgm(), key, isTemp);
    if (!clip) return;
    Source* target = nullptr;
    for (Source& source : bgmAudioSourceList) {
        if (source.IsPlaying() && !source.fadingOut) {
            if (source.Plays(key)) return;
            // With no duration this stops the player at once, but the player is not picked as
            // target in this pass. Switching from A to B without a fade therefore adds a second
            // player, and C then reuses the first.
            FadeOut(source, duration);
        } else if (!source.IsPlaying()) {
            target = &source;
        }
    }
    if (target == nullptr) target = &AddSource(bgmAudioSourceList, MixerGroup::BGM);
    // A clip can end before its fade does. The leftover tween would go on changing the volume of
    // the new music, and a leftover fade-out would also stop it.
    target->fade.Kill();
    target->fadingOut = false;
    Player& player = *target->player;
    player.SetGroup(MixerGroup::BGM);
    player.SetClip(clip);
    player.SetLoop(loop);
    // An entry of 0.5 with a scale of 0.8 plays at 0.4.
    const float volume = GetVolume(key) * volumeScale;
    if (duration > 0) {
        player.SetVolume(0.0f);
        Player* p = &player;
        target->fade =
            Tweens::To<float>([p] { return p->Volume(); }, [p](float v) { p->SetVolume(v); }, volume, duration)
                .SetTarget(GetNode());
    } else {
        player.SetVolume(volume);
    }
    player.Play();
}

// Players already fading out are passed over and keep their own timing, even when this call asks
// for an immediate stop.
void SoundManager::StopBGM(float duration) {
    for (Source& source : bgmAudioSourceList)
        if (source.IsPlaying() && !source.fadingOut) FadeOut(source, duration);
}

// Counts players that are fading out, so this stays true until the last fade has stopped its
// player.
bool SoundManager::IsBGMPlaying() const {
    return std::any_of(bgmAudioSourceList.begin(), bgmAudioSourceList.end(),
                       [](const Source& source) { return source.IsPlaying(); });
}

// Different jingles may sound together, each on its own player, while a repeated one restarts on
// the player it already has. Jingles go to the music group, not the effects group.
void SoundManager::PlayJingle(std::string_view key, bool isTemp) {
    LoadParams();
    ClipRef clip = Preload(Jingle(), key, isTemp);
    if (!clip) return;
    Source* target = nullptr;
    for (Source& source : jingleAudioSourceList)
        if (source.Plays(key)) {
            source.player->Stop();
            target = &source;
            break;
        }
    if (target == nullptr)
        for (Source& source : jingleAudioSourceList)
            if (!source.IsPlaying()) {
                target = &source;
                break;
            }
    if (target == nullptr) target = &AddSource(jingleAudioSourceList, MixerGroup::BGM);
    Player& player = *target->player;
    player.SetGroup(MixerGroup::BGM);
    player.SetVolume(GetVolume(key));
    player.SetClip(clip);
    player.Play();
}

// When the key is already playing, the mode decides: Force stops it and starts it again, Once lets
// it run on but still applies the new volume, pitch and loop, and OneShot calls PlayOneShot on the
// same player without stopping it.
void SoundManager::PlaySE(std::string_view key, bool isTemp, float volumeScale, float pitch, int mode, bool loop) {
    LoadParams();
    ClipRef clip = Preload(Se(), key, isTemp);
    if (!clip) return;
    Source* target = nullptr;
    for (Source& source : seAudioSourceList) {
        if (source.Plays(key)) {
            if (mode == PlayModeForce) source.player->Stop();
            target = &source;
            break;
        }
        // Remembers the first idle player but keeps walking, because a later one may be playing
        // this key and takes precedence.
        if (target == nullptr && !source.IsPlaying()) target = &source;
    }
    if (target == nullptr) target = &AddSource(seAudioSourceList, MixerGroup::SE);
    Player& player = *target->player;
    // Every setting is written again, since a pooled player still carries those of its last
    // effect.
    player.SetGroup(MixerGroup::SE);
    player.SetVolume(GetVolume(key) * volumeScale);
    player.SetPitch(pitch);
    player.SetLoop(loop);
    player.SetClip(clip);
    if (mode == PlayModeOneShot) player.PlayOneShot();
    else if (!player.IsPlaying()) player.Play();
}

void SoundManager::Play(std::string_view key, bool isTemp, float volumeScale, float pitch, int mode, bool loop) {
    if (SoundManager* sound = Instance()) sound->PlaySE(key, isTemp, volumeScale, pitch, mode, loop);
}

void SoundManager::Stop(std::string_view key) {
    if (SoundManager* sound = Instance()) sound->StopSE(key);
}

void SoundManager::PlayMusic(std::string_view key, bool isTemp, float volumeScale, bool loop, float duration) {
    if (SoundManager* sound = Instance()) sound->PlayBGM(key, isTemp, volumeScale, loop, duration);
}

void SoundManager::StopMusic(float duration) {
    if (SoundManager* sound = Instance()) sound->StopBGM(duration);
}

void SoundManager::Jingle(std::string_view key, bool isTemp) {
    if (SoundManager* sound = Instance()) sound->PlayJingle(key, isTemp);
}

bool SoundManager::MusicPlaying() {
    const SoundManager* sound = Instance();
    return sound != nullptr && sound->IsBGMPlaying();
}

void SoundManager::SetMusicLevel(int level, float duration) {
    if (SoundManager* sound = Instance()) sound->SetBGMVolume(level, duration);
}

void SoundManager::SetEffectsLevel(int level, float duration) {
    if (SoundManager* sound = Instance()) sound->SetSEVolume(level, duration);
}

// Goes through the whole pool without stopping at the first match, so each player holding the clip
// is stopped, looping ones included.
void SoundManager::StopSE(std::string_view key) {
    for (Source& source : seAudioSourceList)
        if (source.player->GetClip() && source.player->GetClip()->Name() == key) source.player->Stop();
}

void SoundManager::Clear() {
    for (auto* pool : {&bgmAudioSourceList, &jingleAudioSourceList, &seAudioSourceList}) {
        // The tweens point at the players and flags that the next step destroys, so they have to
        // end first.
        for (Source& source : *pool) source.fade.Kill();
        pool->clear();
    }
    // Walks backwards so that erasing an entry does not shift those still to be visited. Clips not
    // marked temporary stay loaded.
    for (size_t i = tempKeyList.size(); i-- > 0;) {
        const std::string key = tempKeyList[i];
        if (Release(Bgm(), key) || Release(Jingle(), key) || Release(Se(), key))
            tempKeyList.erase(tempKeyList.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// The fade runs in decibels from the parameter's present value: going from level 5 to level 1
// moves it from 0 to -32 dB. Killing the previous fade keeps a quick second change from competing
// with it.
void SoundManager::FadeParameter(TweenHandle& fade, std::string_view parameter, int level, float duration) {
    fade.Kill();
    const float target = LevelToDb(level);
    platform::audio::Mixer& m = Mixer();
    if (duration <= 0) {
        m.SetParameter(parameter, target);
        return;
    }
    // The tween outlives this call, so it captures its own copy of the name and not the caller's
    // view.
    const std::string name(parameter);
    fade = Tweens::To<float>([&m, name] { return m.GetParameter(name).value_or(0.0f); },
                             [&m, name](float dB) { m.SetParameter(name, dB); }, target, duration)
               .SetUpdate(true)
               .SetTarget(GetNode());
}

void SoundManager::SetBGMVolume(int level, float duration) {
    FadeParameter(bgmVolumeFade, BgmParameter, level, duration);
}
void SoundManager::SetSEVolume(int level, float duration) { FadeParameter(seVolumeFade, SeParameter, level, duration); }

// Null past the end of the pool. The pointer is good only until Clear destroys the players.
const Player* SoundManager::BgmPlayer(size_t index) const {
    return index < bgmAudioSourceList.size() ? bgmAudioSourceList[index].player.get() : nullptr;
}
const Player* SoundManager::SePlayer(size_t index) const {
    return index < seAudioSourceList.size() ? seAudioSourceList[index].player.get() : nullptr;
}

}  // namespace core
