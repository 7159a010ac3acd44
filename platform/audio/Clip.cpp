/*
 * Turns the bytes of a WAV or Ogg Vorbis file into an immutable 16-bit clip. Clip::Decode picks a
 * decoder from the leading bytes. SDL loads and converts a WAV in one piece, while a Vorbis stream
 * is pulled block by block through callbacks that read from memory. Both paths end in
 * Clip::Create, which checks rate, channels and sample count before a clip exists. Failures come
 * back as an Error carrying the sound's name.
 */
#include "platform/audio/Clip.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace platform::audio {
namespace {

Result<std::shared_ptr<const Clip>> DecodeWav(std::string name, std::span<const uint8_t> bytes) {
    // SDL takes the size as an int, so a larger span would not survive the cast below.
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
        return Error{"sound \"" + name + "\" is too large"};
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!source) return Error{std::string("cannot read sound \"") + name + "\": " + SDL_GetError()};
    SDL_AudioSpec wav{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL close the source itself, on failure too, so no path here has to.
    if (!SDL_LoadWAV_RW(source, 1, &wav, &buffer, &length))
        return Error{"sound \"" + name + "\" is not a readable WAV file: " + SDL_GetError()};
    if (length == 0) {
        SDL_FreeWAV(buffer);
        return Error{"sound \"" + name + "\" has no samples"};
    }

    // Mono stays mono and stereo stays stereo; a six-channel file is converted to two. The
    // conversion gets the same rate on both sides, so nothing is resampled here.
    const int channels = std::min<int>(wav.channels, 2);
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_S16SYS, channels, wav.freq) < 0) {
        SDL_FreeWAV(buffer);
        return Error{"sound \"" + name + "\" has an unsupported sample format: " + SDL_GetError()};
    }
    // SDL converts in place, and the data may grow on the way: 1000 8-bit samples end as 2000
    // bytes. len_mult is the room SDL asks for, and holding it to at least 1 makes sure the copy
    // below fits.
    std::vector<uint8_t> work(static_cast<size_t>(length) * static_cast<size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(work.data(), buffer, length);
    SDL_FreeWAV(buffer);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0)
        return Error{"cannot convert sound \"" + name + "\": " + SDL_GetError()};
    // SDL_ConvertAudio sets len_cvt, so when no conversion was needed the loaded length counts
    // instead.
    const size_t converted = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : length;
    // The division drops a trailing odd byte: 5 bytes give 2 samples.
    std::vector<int16_t> samples(converted / sizeof(int16_t));
    std::memcpy(samples.data(), work.data(), samples.size() * sizeof(int16_t));
    return Clip::Create(std::move(name), wav.freq, channels, std::move(samples));
}

// A read cursor over bytes it does not own. The position never passes the end of the bytes, which
// the subtraction in ReadMemory relies on.
struct MemoryStream {
    std::span<const uint8_t> bytes;
    size_t position = 0;
};

// Follows fread: only whole items are copied and their number is returned. With 10 bytes left, a
// request for 5 items of 4 bytes copies 8 bytes and returns 2.
size_t ReadMemory(void* out, size_t size, size_t count, void* source) {
    auto* stream = static_cast<MemoryStream*>(source);
    if (size == 0) return 0;
    const size_t items = std::min(count, (stream->bytes.size() - stream->position) / size);
    std::memcpy(out, stream->bytes.data() + stream->position, items * size);
    stream->position += items * size;
    return items;
}

// Follows fseek, with SEEK_SET as the base of 0. A target outside the bytes returns -1 and leaves
// the position alone. The end itself is allowed, as vorbisfile seeks there and asks TellMemory for
// the position to learn the length.
int SeekMemory(void* source, ogg_int64_t offset, int whence) {
    auto* stream = static_cast<MemoryStream*>(source);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(stream->position);
    else if (whence == SEEK_END) base = static_cast<ogg_int64_t>(stream->bytes.size());
    const ogg_int64_t target = base + offset;
    if (target < 0 || target > static_cast<ogg_int64_t>(stream->bytes.size())) return -1;
    stream->position = static_cast<size_t>(target);
    return 0;
}

long TellMemory(void* source) { return static_cast<long>(static_cast<MemoryStream*>(source)->position); }

Result<std::shared_ptr<const Clip>> DecodeVorbis(std::string name, std::span<const uint8_t> bytes) {
    MemoryStream stream{bytes};
    OggVorbis_File file;
    // There is no close callback, since the stream is a local that owns nothing.
    const ov_callbacks callbacks{ReadMemory, SeekMemory, nullptr, TellMemory};
    if (ov_open_callbacks(&stream, &file, nullptr, 0, callbacks) != 0)
        return Error{"sound \"" + name + "\" is not a readable Ogg Vorbis file"};

    // Right after opening, -1 means the first section. Its channels and rate become the clip's,
    // and each later block is held to them.
    const vorbis_info* info = ov_info(&file, -1);
    const int sourceChannels = info ? info->channels : 0;
    const int rate = info ? static_cast<int>(info->rate) : 0;
    // Beyond stereo the channel order differs per layout; an even mono mix keeps every part audible.
    const int channels = sourceChannels > 2 ? 1 : sourceChannels;
    std::vector<int16_t> samples;
    // The stream's length where its last page tells it: a track grown a packet at a time would
    // hold up to twice its samples, and both buffers at each growth.
    if (const ogg_int64_t frames = ov_pcm_total(&file, -1); frames > 0)
        samples.reserve(size_t(frames) * size_t(std::max(channels, 1)));
    // Errors inside the loop are kept here instead of returned, so that ov_clear runs on every
    // path.
    std::string failure;
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        // Gives at most 4096 frames, often fewer. pcm then points at one array per channel, owned
        // by vorbisfile and good only until the next call. Zero is the end of the stream, a
        // negative value an error.
        const long frames = ov_read_float(&file, &pcm, 4096, &section);
        if (frames == 0) break;
        if (frames < 0) {
            failure = "sound \"" + name + "\" is damaged";
            break;
        }
        // Chained streams may change format from one section to the next, but a clip has a single
        // rate and channel count.
        const vorbis_info* sectionInfo = ov_info(&file, section);
        if (!sectionInfo || sectionInfo->channels != sourceChannels || sectionInfo->rate != rate) {
            failure = "sound \"" + name + "\" changes its channel layout or rate midway";
            break;
        }
        for (long f = 0; f < frames; ++f) {
            if (channels == 1 && sourceChannels > 1) {
                // Averaging keeps the mix in range: channels at 0.9, 0.3 and 0 sum to 1.2 and give
                // 0.4.
                float sum = 0;
                for (int c = 0; c < sourceChannels; ++c) sum += pcm[c][f];
                samples.push_back(Clip::ToSample(sum / static_cast<float>(sourceChannels)));
            } else {
                for (int c = 0; c < channels; ++c) samples.push_back(Clip::ToSample(pcm[c][f]));
            }
        }
    }
    ov_clear(&file);
    if (!failure.empty()) return Error{failure};
    // A length the stream misstated leaves spare room, held as long as the clip.
    if (samples.capacity() > samples.size()) samples.shrink_to_fit();
    return Clip::Create(std::move(name), rate, channels, std::move(samples));
}

}  // namespace

// Scales by 32768, the inverse of SampleScale: 0.5 becomes 16384 and -1 becomes -32768. A full 1
// would be 32768, one too many for 16 bits, so it is held at 32767.
int16_t Clip::ToSample(float value) {
    // std::clamp lets NaN through, and lrint has no defined result for it.
    if (std::isnan(value)) return 0;
    return static_cast<int16_t>(std::lrint(std::clamp(value * 32768.0f, -32768.0f, 32767.0f)));
}

// The constructor is private, so both decoders and outside callers pass through these checks.
// Frames() can therefore divide by the channel count, and a mixer can read frame 0 without testing
// for it.
Result<std::shared_ptr<const Clip>> Clip::Create(std::string name, int sampleRate, int channels,
                                                 std::vector<int16_t> samples) {
    if (sampleRate <= 0) return Error{"sound \"" + name + "\" has no sample rate"};
    if (channels != 1 && channels != 2) return Error{"sound \"" + name + "\" is neither mono nor stereo"};
    if (samples.empty()) return Error{"sound \"" + name + "\" has no samples"};
    // Five stereo samples, for example, would leave a left sample without its right.
    if (samples.size() % static_cast<size_t>(channels) != 0) return Error{"sound \"" + name + "\" ends inside a frame"};
    return std::shared_ptr<const Clip>(new Clip(std::move(name), sampleRate, channels, std::move(samples)));
}

// Goes by the content alone; the name serves only the clip and the error messages.
Result<std::shared_ptr<const Clip>> Clip::Decode(std::string name, std::span<const uint8_t> bytes) {
    // The size is compared first, so a file shorter than the magic is never read past its end.
    auto startsWith = [&](const char* magic, size_t offset = 0) {
        const size_t length = std::strlen(magic);
        return bytes.size() >= offset + length && std::memcmp(bytes.data() + offset, magic, length) == 0;
    };
    // RIFF also wraps other formats; the kind follows the four-byte size, at offset 8.
    if (startsWith("RIFF") && startsWith("WAVE", 8)) return DecodeWav(std::move(name), bytes);
    if (startsWith("OggS")) return DecodeVorbis(std::move(name), bytes);
    return Error{"sound \"" + name + "\" is neither a WAV nor an Ogg Vorbis file"};
}

}  // namespace platform::audio
