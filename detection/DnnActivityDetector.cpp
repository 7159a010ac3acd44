/*
 * Scores clips of 16 crops for brushing. Frames gather in _detectList; once the caller has filled
 * it, DetectIsBrushing measures the clip's contrast, lays the pixels out for the network, runs it
 * and publishes score and rank through atomics that other threads can read. The clip and the input
 * buffer have no lock, so adding, clearing and scoring must stay on one thread or be ordered by
 * the caller. The network sits behind a runner function, so the scoring does not depend on how it
 * is executed.
 */
#include "detection/DnnActivityDetector.h"

#include <opencv2/dnn.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/base/Log.h"

namespace BrushDetection {

platform::Result<std::unique_ptr<DnnActivityDetector>> DnnActivityDetector::Create(
    const std::filesystem::path& modelPath, Settings settings) {
    auto loaded = DnnNetwork::Load(modelPath);
    if (!loaded) return platform::Error{loaded.error()};
    // Shared because both lambdas below hold the network, and std::function needs captures that
    // can be copied. The network lives as long as the detector's functions do.
    std::shared_ptr<DnnNetwork> net = std::move(*loaded);
    auto detector = std::make_unique<DnnActivityDetector>([net](const cv::Mat& input) { return net->Forward(input); },
                                                          settings, [net] { net->ReleaseWorkingMemory(); });
    std::vector<cv::Mat> blankClip(SampleDuration, cv::Mat(SampleSize, SampleSize, CV_8UC3, cv::Scalar::all(0)));
    auto outputs = net->Forward(detector->BuildInput(blankClip));
    if (!outputs) return platform::Error{"activity network " + modelPath.string() + ": " + outputs.error()};
    if (outputs->size() != 1 || (*outputs)[0].total() != static_cast<size_t>(Classes))
        return platform::Error{"activity network " + modelPath.string() + " does not return one output of 600 scores"};
    // Loaded ahead of any camera: nothing runs it until one starts.
    detector->ReleaseWorkingMemory();
    return detector;
}

DnnActivityDetector::DnnActivityDetector(Runner runner, Settings settings, std::function<void()> release)
    : settings_(settings),
      runner_(std::move(runner)),
      release_(std::move(release)),
      _transposedMatData(static_cast<size_t>(Channel) * SampleDuration * PlaneFloats) {
    _detectList.reserve(SampleDuration);
}

// Also refuses any type but 8-bit with three channels. It sets no upper limit: DetectIsBrushing
// scores exactly 16 frames and discards any other number, so ask IsNeedMoreFrame before adding.
bool DnnActivityDetector::AddFrame(const cv::Mat& rgbCrop) {
    if (rgbCrop.empty() || rgbCrop.type() != CV_8UC3) return false;
    // A new Mat for each call, since copies of a Mat share pixels: with a reused one, the whole
    // clip would show the latest frame.
    cv::Mat resized;
    cv::resize(rgbCrop, resized, cv::Size(SampleSize, SampleSize), 0, 0, cv::INTER_LINEAR);
    _detectList.push_back(resized);
    return true;
}

cv::Mat DnnActivityDetector::BuildInput(const std::vector<cv::Mat>& clip, float gain) {
    const int frames = static_cast<int>(clip.size());
    // Frame-major blob: frames x 3 x 112 x 112.
    const cv::Mat blob = cv::dnn::blobFromImages(clip, settings_.scale * gain, cv::Size(SampleSize, SampleSize),
                                                 settings_.mean, settings_.swapRb, false);
    const float* src = blob.ptr<float>();
    _transposedMatData.resize(static_cast<size_t>(Channel) * frames * PlaneFloats);
    // Regroups planes from frame order to channel order. With 16 frames, channel 1 of frame 2
    // moves from plane 2 * 3 + 1 = 7 to plane 1 * 16 + 2 = 18.
    for (int c = 0; c < Channel; ++c)
        for (int t = 0; t < frames; ++t)
            std::memcpy(&_transposedMatData[(static_cast<size_t>(c) * frames + t) * PlaneFloats],
                        src + (static_cast<size_t>(t) * Channel + c) * PlaneFloats, PlaneFloats * sizeof(float));
    const int shape[] = {1, Channel, frames, SampleSize, SampleSize};
    // The returned Mat only points into _transposedMatData. The next call overwrites it, so the
    // input must be used up before then.
    return cv::Mat(5, shape, CV_32F, _transposedMatData.data());
}

namespace {
std::vector<cv::Mat> Lumas(const std::vector<cv::Mat>& clip) {
    std::vector<cv::Mat> lumas;
    for (const cv::Mat& frame : clip) {
        if (frame.empty() || frame.type() != CV_8UC3) continue;
        cv::Mat grey;
        cv::cvtColor(frame, grey, cv::COLOR_RGB2GRAY);
        lumas.push_back(grey);
    }
    return lumas;
}

// The smallest value v with at least `share` of the counts at or below it.
int Percentile(const std::array<int64_t, 256>& histogram, int64_t count, double share) {
    // For the values 10, 20, 30 and 40, a share of 0.5 needs two counts and gives 20, while 0.99
    // needs 3.96 and gives 40. The callers return early on a count of zero, which would give 0
    // here.
    int64_t below = 0;
    for (int v = 0; v < 256; ++v) {
        below += histogram[v];
        if (static_cast<double>(below) >= share * static_cast<double>(count)) return v;
    }
    return 255;
}

float RangeOf(const std::vector<cv::Mat>& lumas) {
    std::array<int64_t, 256> histogram{};
    int64_t count = 0;
    for (const cv::Mat& grey : lumas) {
        for (int y = 0; y < grey.rows; ++y) {
            const uint8_t* row = grey.ptr<uint8_t>(y);
            for (int x = 0; x < grey.cols; ++x) ++histogram[row[x]];
        }
        count += static_cast<int64_t>(grey.total());
    }
    if (count == 0) return 0;
    return static_cast<float>(Percentile(histogram, count, 0.99) - Percentile(histogram, count, 0.01));
}

// Compares each frame with the one before it and skips pairs of unequal size. Fewer than two
// usable frames give 0, which ContrastGain takes as no limit from noise.
float NoiseOf(const std::vector<cv::Mat>& lumas) {
    std::array<int64_t, 256> histogram{};
    int64_t count = 0;
    cv::Mat change;
    for (size_t t = 1; t < lumas.size(); ++t) {
        if (lumas[t].size() != lumas[t - 1].size()) continue;
        cv::absdiff(lumas[t], lumas[t - 1], change);
        for (int y = 0; y < change.rows; ++y) {
            const uint8_t* row = change.ptr<uint8_t>(y);
            for (int x = 0; x < change.cols; ++x) ++histogram[row[x]];
        }
        count += static_cast<int64_t>(change.total());
    }
    if (count == 0) return 0;
    // A difference of two frames' normal noise of deviation s has a median magnitude of
    // 0.6745 * sqrt(2) * s. Differences are whole grey levels: the median is placed inside its
    // level as if the level's counts spread evenly over it (a level v covering v - 0.5 to
    // v + 0.5, level 0 only 0 to 0.5).
    const int level = Percentile(histogram, count, 0.5);
    int64_t below = 0;
    for (int v = 0; v < level; ++v) below += histogram[v];
    // The divisor cannot be zero: Percentile stops at the level whose own counts carry the sum to
    // the half. With 100 counts, 30 below level 2 and 40 in it, this is (50 - 30) / 40 = 0.5, the
    // median is 2.0 and the noise about 2.1.
    const double within =
        (0.5 * static_cast<double>(count) - static_cast<double>(below)) / static_cast<double>(histogram[level]);
    const double median = level == 0 ? 0.5 * within : level - 0.5 + within;
    return static_cast<float>(median / (0.6745 * std::sqrt(2.0)));
}
}  // namespace

float DnnActivityDetector::LumaRange(const std::vector<cv::Mat>& clip) { return RangeOf(Lumas(clip)); }

float DnnActivityDetector::FrameNoise(const std::vector<cv::Mat>& clip) { return NoiseOf(Lumas(clip)); }

float DnnActivityDetector::ContrastGain(const std::vector<cv::Mat>& clip) {
    const std::vector<cv::Mat> lumas = Lumas(clip);
    const float range = RangeOf(lumas);
    // The lower bound also keeps a range of 0, from a blank or unusable clip, out of the division
    // below.
    if (range >= StandardRange || range < MinRange) return 1.0f;
    const float noise = NoiseOf(lumas);
    // The tightest limit wins. Range 100 with noise 2 allows 2.5, 2 and 1.65, so the gain is 1.65.
    // Noise 4 would allow only 0.825, and the outer max lifts that to 1, so contrast is never
    // reduced.
    return std::max(1.0f, std::min({MaxContrastGain, StandardRange / range,
                                    noise > 0 ? MaxStretchedNoise / noise : MaxContrastGain}));
}

std::optional<int> DnnActivityDetector::RankOf(const float* scores, int count) {
    if (count <= BrushClass) return std::nullopt;
    const float brush = scores[BrushClass];
    // Every comparison with NaN is false, so without this check a NaN score would come out as rank
    // 1, the best. Ties do not worsen the rank: three classes strictly above give 4.
    if (!std::isfinite(brush)) return std::nullopt;
    int above = 0;
    for (int i = 0; i < count; ++i)
        if (scores[i] > brush) ++above;
    return 1 + above;
}

void DnnActivityDetector::DetectIsBrushing() {
    _isBusy.store(true);
    if (static_cast<int>(_detectList.size()) == SampleDuration) {
        auto outputs = runner_(BuildInput(_detectList, ContrastGain(_detectList)));
        if (!outputs) {
            platform::Log::Warning("activity network: " + outputs.error());
        } else if (outputs->size() == 1 && (*outputs)[0].total() == static_cast<size_t>(Classes) &&
                   (*outputs)[0].depth() == CV_32F) {
            // RankOf walks the scores through a plain pointer, so they must lie in one piece of
            // memory.
            const cv::Mat scores = (*outputs)[0].isContinuous() ? (*outputs)[0] : (*outputs)[0].clone();
            const float* values = scores.ptr<float>();
            if (auto rank = RankOf(values, Classes)) {
                // Two separate atomics: a reader between the two stores sees the new score with
                // the old rank.
                _brushScore.store(values[BrushClass]);
                _brushRank.store(*rank);
            }
        }
    }
    // Emptied whether or not the run succeeded, so a failed clip is not tried again and collecting
    // starts anew.
    _detectList.clear();
    _isBusy.store(false);
}

}  // namespace BrushDetection
