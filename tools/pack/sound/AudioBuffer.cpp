/*
 * Works on interleaved stereo samples in place: buffers are mixed together, shaped at the end by
 * either FoldTail or TrimTail, levelled, and finally turned into WAV or Ogg Vorbis bytes.
 * Positions are passed around in frames and doubled to index the sample vector, so left sits at 2f
 * and right at 2f + 1. The two encoders only read the buffer and build the whole stream in memory.
 */
#include "tools/pack/sound/AudioBuffer.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tools::pack::sound {

// Rounds to the nearest frame, so 0.004 s at 48000 Hz is frame 192. Negative times become 0 first,
// because the result is unsigned.
size_t AudioBuffer::FrameAt(double seconds) const {
    return static_cast<size_t>(std::llround(std::max(seconds, 0.0) * rate));
}

void AudioBuffer::MixIn(const AudioBuffer& other, size_t frame, float gain) {
    const size_t needed = (frame + other.Frames()) * 2;
    if (samples.size() < needed) samples.resize(needed, 0.0f);
    // Taken only after the resize, which may move the storage.
    float* out = samples.data() + frame * 2;
    for (size_t i = 0; i < other.samples.size(); ++i) out[i] += gain * other.samples[i];
}

// Every sample past the pass is added at its index modulo the pass length. With a pass of 4
// frames, frames 4 and 8 both land on frame 0; the modulus is even, so left stays left. A zero
// length leaves the buffer alone, and a short buffer is padded with silence to a full pass.
void FoldTail(AudioBuffer& buffer, size_t loopFrames) {
    if (loopFrames == 0) return;
    if (buffer.Frames() < loopFrames) buffer.samples.resize(loopFrames * 2, 0.0f);
    // A tail longer than a pass wraps more than once; every wrap lands on the head again.
    for (size_t i = loopFrames * 2; i < buffer.samples.size(); ++i)
        buffer.samples[i % (loopFrames * 2)] += buffer.samples[i];
    buffer.samples.resize(loopFrames * 2);
}

void TrimTail(AudioBuffer& buffer, float silence, double fadeSeconds) {
    size_t last = buffer.Frames();
    // Both channels must be below the threshold for a frame to go; last is a count, one past the
    // last frame kept.
    while (last > 0 && std::fabs(buffer.samples[2 * last - 1]) < silence &&
           std::fabs(buffer.samples[2 * last - 2]) < silence)
        --last;
    const size_t fade = std::max<size_t>(1, buffer.FrameAt(fadeSeconds));
    // Keeps one fade length after the last loud frame, so the fade normally runs over the
    // near-silent part. With a fade of 192 and last at 1000, the clip ends at 1192; if the buffer
    // has only 1100 frames, the fade starts at 908 and covers loud frames too.
    last = std::min(buffer.Frames(), std::max(last + fade, fade));
    buffer.samples.resize(last * 2);
    const size_t start = last > fade ? last - fade : 0;
    for (size_t f = start; f < last; ++f) {
        // Cosine fade: no corner at either end of the fade.
        const double x = static_cast<double>(f - start + 1) / static_cast<double>(last - start);
        // x ends at exactly 1, so the final frame is zero: over four frames the gains are about
        // 0.85, 0.5, 0.15 and 0.
        const float g = static_cast<float>(0.5 * (1.0 + std::cos(x * M_PI)));
        buffer.samples[2 * f] *= g;
        buffer.samples[2 * f + 1] *= g;
    }
}

float Peak(const AudioBuffer& buffer) {
    float peak = 0.0f;
    for (float s : buffer.samples) peak = std::max(peak, std::fabs(s));
    return peak;
}

float Rms(const AudioBuffer& buffer) {
    if (buffer.samples.empty()) return 0.0f;
    double sum = 0.0;
    for (float s : buffer.samples) sum += static_cast<double>(s) * s;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(buffer.samples.size())));
}

void Normalise(AudioBuffer& buffer, float peak, float maxRms) {
    const float loudest = Peak(buffer);
    if (loudest <= 0.0f) return;
    float gain = peak / loudest;
    const float rms = Rms(buffer);
    // The lower of the two gains wins. For a peak target of 0.9, a loudest sample of 0.5 asks for
    // 1.8; with an RMS of 0.2 and a limit of 0.25 the gain drops to 1.25.
    if (rms * gain > maxRms) gain = maxRms / rms;
    for (float& s : buffer.samples) s *= gain;
}

namespace {

void PutLE(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
}

}  // namespace

std::string EncodeWav16(const AudioBuffer& buffer) {
    const uint32_t dataBytes = static_cast<uint32_t>(buffer.samples.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // The RIFF size leaves out its own 8-byte chunk header: 44 - 8 = 36, plus the data.
    PutLE(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    PutLE(out, 16, 4);
    PutLE(out, 1, 2);  // PCM
    PutLE(out, 2, 2);  // stereo
    PutLE(out, static_cast<uint32_t>(buffer.rate), 4);
    PutLE(out, static_cast<uint32_t>(buffer.rate) * 4, 4);
    PutLE(out, 4, 2);
    PutLE(out, 16, 2);
    out += "data";
    PutLE(out, dataBytes, 4);
    for (float s : buffer.samples) {
        // Scaling by 32767 keeps both signs symmetrical, so -1 becomes -32767.
        const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        PutLE(out, static_cast<uint32_t>(static_cast<int16_t>(v)) & 0xffff, 2);
    }
    return out;
}

std::string EncodeVorbis(const AudioBuffer& buffer, float quality) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 2, buffer.rate, quality) != 0) {
        vorbis_info_clear(&info);
        return {};
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    // A fixed stream serial keeps the bytes the same from run to run (the pack cache relies on it).
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x42425342);
    std::string out;
    ogg_page page;
    auto append = [&] {
        out.append(reinterpret_cast<const char*>(page.header), size_t(page.header_len))
            .append(reinterpret_cast<const char*>(page.body), size_t(page.body_len));
    };
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    // Vorbis requires these three headers first and in this order.
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    // The audio starts on a page of its own.
    while (ogg_stream_flush(&stream, &page) != 0) append();

    // Moves all finished blocks through analysis and bitrate management into packets, then into
    // pages. It runs after every chunk and once more after the end mark.
    auto drain = [&] {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) append();
            }
        }
    };
    constexpr size_t Chunk = 4096;
    for (size_t frame = 0; frame < buffer.Frames(); frame += Chunk) {
        const size_t count = std::min(Chunk, buffer.Frames() - frame);
        float** channels = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
        for (size_t i = 0; i < count; ++i) {
            channels[0][i] = buffer.samples[(frame + i) * 2];
            channels[1][i] = buffer.samples[(frame + i) * 2 + 1];
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(count));
        drain();
    }
    // A count of zero marks the end of the stream; the drain after it fetches the encoder's last
    // blocks.
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    while (ogg_stream_flush(&stream, &page) != 0) append();

    // The info is cleared last because the encoder state still refers to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

}  // namespace tools::pack::sound
