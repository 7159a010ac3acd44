#pragma once

// The bare SDL calls of one frame, to set a screen's cost against: every draw to the screen the
// renderer was asked for in the recorded frame, replayed on a software renderer of the same
// size as plain SDL_RenderGeometry calls (textures uploaded before the clock starts, the clip
// set per draw), then presented. What our layers add on top (the scene step, the canvas walk,
// the renderer's own choices) is the ratio of a frame's time to Replay's.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/render/Renderer.h"

namespace bench {

class BareFrame {
public:
    BareFrame(int width, int height)
        : surface_(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888)),
          renderer_(surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr) {}
    ~BareFrame() {
        for (auto& [key, texture] : textures_) SDL_DestroyTexture(texture);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }
    BareFrame(const BareFrame&) = delete;
    BareFrame& operator=(const BareFrame&) = delete;

    // Records the draws `renderer` is asked for until Stop.
    void Record(platform::render::Renderer& renderer) {
        draws_.clear();
        renderer.ObserveDraws([this](const platform::render::TextureRef& texture,
                                     std::span<const platform::render::Vertex> vertices, std::span<const int> indices,
                                     platform::render::BlendMode blend, platform::render::TextureVariant variant,
                                     const platform::render::PixelRect* clip) {
            Draw& draw = draws_.emplace_back();
            draw.texture = texture ? Upload(*texture, variant) : nullptr;
            draw.vertices.assign(vertices.begin(), vertices.end());
            draw.indices.assign(indices.begin(), indices.end());
            draw.blend = blend == platform::render::BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
            draw.clipped = clip != nullptr;
            if (clip) draw.clip = {clip->x, clip->y, clip->width, clip->height};
        });
    }
    void Stop(platform::render::Renderer& renderer) { renderer.ObserveDraws({}); }
    size_t DrawCount() const { return draws_.size(); }

    // Milliseconds to draw the recorded frame with the bare calls.
    double Replay() {
        const auto began = std::chrono::steady_clock::now();
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        for (const Draw& draw : draws_) {
            SDL_RenderSetClipRect(renderer_, draw.clipped ? &draw.clip : nullptr);
            if (draw.texture) SDL_SetTextureBlendMode(draw.texture, draw.blend);
            SDL_RenderGeometry(renderer_, draw.texture, reinterpret_cast<const SDL_Vertex*>(draw.vertices.data()),
                               int(draw.vertices.size()), draw.indices.empty() ? nullptr : draw.indices.data(),
                               int(draw.indices.size()));
        }
        SDL_RenderPresent(renderer_);
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
    }

private:
    struct Draw {
        SDL_Texture* texture = nullptr;
        std::vector<platform::render::Vertex> vertices;
        std::vector<int> indices;
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        bool clipped = false;
        SDL_Rect clip{};
    };

    SDL_Texture* Upload(const platform::render::Texture& texture, platform::render::TextureVariant variant) {
        const auto key = std::pair{texture.Id(), uint64_t(texture.Version()) << 1 |
                                                     uint64_t(variant == platform::render::TextureVariant::AlphaMask)};
        if (auto it = textures_.find(key); it != textures_.end()) return it->second;
        std::vector<uint8_t> pixels = texture.Pixels();
        if (variant == platform::render::TextureVariant::AlphaMask)
            for (size_t i = 0; i < pixels.size(); i += 4) pixels[i] = pixels[i + 1] = pixels[i + 2] = 255;
        SDL_Texture* made = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                              texture.Width(), texture.Height());
        if (made) {
            SDL_UpdateTexture(made, nullptr, pixels.data(), texture.Width() * 4);
            SDL_SetTextureScaleMode(made, texture.linearFilter ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        }
        textures_[key] = made;
        return made;
    }

    SDL_Surface* surface_;
    SDL_Renderer* renderer_;
    std::map<std::pair<uint64_t, uint64_t>, SDL_Texture*> textures_;
    std::vector<Draw> draws_;
};

// Per-frame milliseconds as a benchmark reports them: the median, the 99th percentile and the
// share of frames over a 60 Hz frame's 16.7 ms.
struct FrameTimes {
    std::vector<double> ms;

    double Percentile(double p) {
        if (ms.empty()) return 0;
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::min(sorted.size() - 1, size_t(p * double(sorted.size())))];
    }
    double OverBudget() const {
        if (ms.empty()) return 0;
        return double(std::count_if(ms.begin(), ms.end(), [](double t) { return t > 1000.0 / 60.0; })) /
               double(ms.size());
    }
};

// One frame timed twice: the wall clock and the calling thread's own CPU time, which holds
// whatever the machine's load (a frame that waits or is preempted costs wall time, not CPU).
class FrameClock {
public:
    FrameClock() : wall_(std::chrono::steady_clock::now()), cpu_(ThreadCpuMs()) {}
    double WallMs() const {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall_).count();
    }
    double CpuMs() const { return ThreadCpuMs() - cpu_; }

    static double ThreadCpuMs() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
    }

private:
    std::chrono::steady_clock::time_point wall_;
    double cpu_;
};

// Milliseconds of the bare SDL calls for one frame of `renderer`: the draws `draw` asks for,
// replayed 15 times (the median).
inline double BareMs(platform::render::Renderer& renderer, const std::function<void()>& draw) {
    BareFrame bare(renderer.Width(), renderer.Height());
    bare.Record(renderer);
    draw();
    bare.Stop(renderer);
    FrameTimes replays;
    for (int i = 0; i < 15; ++i) replays.ms.push_back(bare.Replay());
    return replays.Percentile(0.5);
}

// Frames reported apart as `name`: <name>_median_ms, <name>_p99_ms, <name>_max_ms,
// <name>_over_16_7ms and <name>_to_bare (the median over `bareMs`).
inline void ReportFrames(benchmark::State& state, const std::string& name, FrameTimes& frames, double bareMs) {
    state.counters[name + "_median_ms"] = frames.Percentile(0.5);
    state.counters[name + "_p99_ms"] = frames.Percentile(0.99);
    state.counters[name + "_max_ms"] = frames.Percentile(1.0);
    state.counters[name + "_over_16_7ms"] = frames.OverBudget();
    state.counters[name + "_to_bare"] = bareMs > 0 ? frames.Percentile(0.5) / bareMs : 0;
}

// How MeasureFrames runs the frames, and which of them it also reports apart.
struct FramePlan {
    // Wall time from one frame's start to the next's, as a 60 Hz display paces the app, for
    // screens fed by threads on the wall clock (a camera, the detection's workers); a frame
    // that overruns it starts the next at once. Each frame's own time is what is measured.
    // Zero runs the frames back to back.
    std::chrono::nanoseconds period{0};
    // Asked after each frame whether it belongs to the frames reported apart as `subset`.
    std::function<bool()> inSubset;
    std::string subset;
};

// Runs the benchmark's frames, `step` (the scene) then `draw` (the screen), timing each, and
// reports per frame: frame_median_ms, frame_p99_ms, frame_max_ms, over_16_7ms (the share over a
// 60 Hz frame), draw_median_ms, and bare_ms, draw_to_bare and frame_to_bare: the last frame's
// draws replayed as bare SDL calls (median of 15 replays) and the draw's and the whole frame's
// ratio to them. The plan's subset gets <subset>_share (of all frames), ReportFrames' figures and
// <subset>_draw_median_ms, and the other frames rest_median_ms and rest_draw_median_ms.
inline void MeasureFrames(benchmark::State& state, platform::render::Renderer& renderer,
                          const std::function<void()>& step, const std::function<void()>& draw,
                          const FramePlan& plan = {}) {
    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    FrameTimes frames, draws, subsetFrames, subsetDraws, restFrames, restDraws;
    auto due = Clock::now();
    for (auto _ : state) {
        if (plan.period.count() > 0) {
            std::this_thread::sleep_until(due);
            due = std::max(due + plan.period, Clock::now());
        }
        const auto began = Clock::now();
        step();
        const auto stepped = Clock::now();
        draw();
        const auto drawn = Clock::now();
        frames.ms.push_back(ms(drawn - began));
        draws.ms.push_back(ms(drawn - stepped));
        if (!plan.inSubset) continue;
        const bool in = plan.inSubset();
        (in ? subsetFrames : restFrames).ms.push_back(frames.ms.back());
        (in ? subsetDraws : restDraws).ms.push_back(draws.ms.back());
    }
    const double bareMs = BareMs(renderer, draw);
    const auto ratio = [bareMs](double t) { return bareMs > 0 ? t / bareMs : 0; };
    state.counters["frame_median_ms"] = frames.Percentile(0.5);
    state.counters["frame_p99_ms"] = frames.Percentile(0.99);
    state.counters["frame_max_ms"] = frames.Percentile(1.0);
    state.counters["over_16_7ms"] = frames.OverBudget();
    state.counters["draw_median_ms"] = draws.Percentile(0.5);
    state.counters["bare_ms"] = bareMs;
    state.counters["draw_to_bare"] = ratio(draws.Percentile(0.5));
    state.counters["frame_to_bare"] = ratio(frames.Percentile(0.5));
    if (!plan.inSubset) return;
    const std::string& s = plan.subset;
    state.counters[s + "_share"] = frames.ms.empty() ? 0 : double(subsetFrames.ms.size()) / double(frames.ms.size());
    ReportFrames(state, s, subsetFrames, bareMs);
    state.counters[s + "_draw_median_ms"] = subsetDraws.Percentile(0.5);
    state.counters["rest_median_ms"] = restFrames.Percentile(0.5);
    state.counters["rest_draw_median_ms"] = restDraws.Percentile(0.5);
}

}  // namespace bench
