/*
 * Builds sound files and clips in memory, so the audio tests need no files of their own. Wav16
 * writes the header and samples byte by byte, and Vorbis runs libvorbis and libogg over the
 * samples. Both take interleaved samples and return the whole file as bytes. Constant skips the
 * file formats and makes a clip directly.
 */
#pragma once

#include <vorbis/vorbisenc.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/Clip.h"

namespace platform::audio::testing {

inline void Append(std::vector<uint8_t>& out, const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

// Low byte first, as WAV wants, whatever the machine's own order: 0x01020304 goes out as 04 03 02
// 01.
inline void AppendU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

inline void AppendU16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

// A 16-bit PCM WAV file of the given interleaved samples.
inline std::vector<uint8_t> Wav16(int rate, int channels, const std::vector<int16_t>& samples) {
    std::vector<uint8_t> out;
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    Append(out, "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes, so the 44-byte header counts as 36.
    AppendU32(out, 36 + dataBytes);
    Append(out, "WAVEfmt ", 8);
    // The format chunk is 16 bytes long, and the 1 after it means plain PCM.
    AppendU32(out, 16);
    AppendU16(out, 1);
    AppendU16(out, static_cast<uint16_t>(channels));
    AppendU32(out, static_cast<uint32_t>(rate));
    // Bytes per second, then bytes per frame: 48000 Hz stereo gives 192000 and 4.
    AppendU32(out, static_cast<uint32_t>(rate * channels * 2));
    AppendU16(out, static_cast<uint16_t>(channels * 2));
    AppendU16(out, 16);
    Append(out, "data", 4);
    AppendU32(out, dataBytes);
    for (int16_t s : samples) AppendU16(out, static_cast<uint16_t>(s));
    return out;
}

// An Ogg Vorbis file of the given interleaved samples.
inline std::vector<uint8_t> Vorbis(int rate, int channels, const std::vector<float>& samples) {
    std::vector<uint8_t> out;
    vorbis_info info;
    vorbis_info_init(&info);
    // Variable bit rate; 0.4 is the quality, not a rate.
    vorbis_encode_init_vbr(&info, channels, rate, 0.4f);
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);
    ogg_page page;
    // A page points into the stream's own memory, so it is copied out before the stream is used
    // again.
    auto appendPage = [&] {
        Append(out, page.header, static_cast<size_t>(page.header_len));
        Append(out, page.body, static_cast<size_t>(page.body_len));
    };

    ogg_packet header, headerComment, headerCode;
    // A Vorbis stream must begin with these three packets in this order. Flushing them at once
    // makes the audio start on a new page.
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    while (ogg_stream_flush(&stream, &page)) appendPage();

    const int frames = static_cast<int>(samples.size()) / channels;
    // libvorbis wants one array per channel, so the loop below takes the interleaved samples
    // apart.
    float** buffer = vorbis_analysis_buffer(&dsp, frames);
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) buffer[c][f] = samples[static_cast<size_t>(f * channels + c)];
    vorbis_analysis_wrote(&dsp, frames);
    // Writing zero frames marks the end of the stream. Without it the last block would not be
    // finished and the exact length would be lost.
    vorbis_analysis_wrote(&dsp, 0);
    // Each block is analysed and passed through the bitrate stage, whose packets go into the
    // stream; full pages are copied out as they form.
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        ogg_packet packet;
        while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
            ogg_stream_packetin(&stream, &packet);
            while (ogg_stream_pageout(&stream, &page)) appendPage();
        }
    }
    while (ogg_stream_flush(&stream, &page)) appendPage();
    // Cleared in reverse order of setup: the block and encoder state still refer to `info`, so it
    // goes last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

// A mono clip of `frames` frames, every sample `value`.
inline std::shared_ptr<const Clip> Constant(std::string name, int rate, size_t frames, float value = 0.5f) {
    // `frames` must be above zero, because Create refuses an empty clip and value() would have
    // nothing to return.
    return Clip::Create(std::move(name), rate, 1, std::vector<int16_t>(frames, Clip::ToSample(value))).value();
}

}  // namespace platform::audio::testing
