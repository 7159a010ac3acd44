#pragma once

#include <opencv2/core.hpp>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "detection/DnnNetwork.h"
#include "platform/base/Result.h"

namespace BrushDetection {

// The activity network: collects a clip of 16 crops around the mouth and hand, scores it over
// 600 activity classes and keeps the rank of the brushing class (1 = best). Fed and run by the
// dispatcher's worker; the busy flag and the rank may be read from any thread.
class DnnActivityDetector {
public:
    static constexpr int Channel = 3;
    static constexpr int SampleDuration = 16;
    static constexpr int SampleSize = 112;
    static constexpr int Classes = 600;
    static constexpr int BrushClass = 53;
    static constexpr int WorstRank = Classes;
    static constexpr int PlaneFloats = SampleSize * SampleSize;
    // The measure behind the brushing score is in grey levels, so evening light, which darkens
    // face, hand and brush alike, lowers it with the picture's contrast. A clip whose luma spans
    // less than StandardRange between its 1st and 99th percentiles (a lit face's darkest and
    // brightest parts; not the brush's few white pixels, not one dark pixel) is stretched to
    // that range before it is scored, by at most MaxContrastGain, and never so far that the
    // sensor's noise (its standard deviation from frame to frame) exceeds MaxStretchedNoise grey
    // levels: a dim picture's noise stretched would read as motion beside the mouth. A lit clip
    // is scored as it comes, and so is one of less than MinRange (a black or covered camera).
    static constexpr float StandardRange = 200;
    static constexpr float MaxContrastGain = 2.5f;
    static constexpr float MinRange = 40;
    static constexpr float MaxStretchedNoise = 3.3f;

    // Runs the network on the 1 x 3 x 16 x 112 x 112 input and returns its outputs.
    using Runner = std::function<platform::Result<std::vector<cv::Mat>>(const cv::Mat& input)>;

    struct Settings {
        float scale = 1;
        cv::Scalar mean{114.7748, 107.7354, 99.475, 0};
        bool swapRb = true;
    };

    // Loads the network and checks on a blank clip that it returns one output of 600 scores.
    static platform::Result<std::unique_ptr<DnnActivityDetector>> Create(const std::filesystem::path& modelPath,
                                                                         Settings settings);
    // Over any runner (a fake network in tests); `release` lets go of what the runner keeps
    // between runs.
    DnnActivityDetector(Runner runner, Settings settings, std::function<void()> release = {});

    bool IsNeedMoreFrame() const { return static_cast<int>(_detectList.size()) < SampleDuration; }
    // Appends the crop, shrunk to 112 x 112. An empty crop adds nothing and returns false.
    bool AddFrame(const cv::Mat& rgbCrop);
    // Scores the collected clip and empties it. A run that fails, returns another shape or a
    // non-finite brushing score leaves the rank as it was.
    void DetectIsBrushing();
    // Drops the frames collected so far, unscored.
    void ClearClip() { _detectList.clear(); }
    // While no camera runs: the network's working memory goes (see DnnNetwork), read again by
    // the next clip's run on its worker.
    void ReleaseWorkingMemory() {
        if (release_) release_();
    }

    bool IsBusy() const { return _isBusy.load(); }
    int BrushRank() const { return _brushRank.load(); }
    void SetBrushRank(int rank) { _brushRank.store(rank); }
    float BrushScore() const { return _brushScore.load(); }
    int ClipLength() const { return static_cast<int>(_detectList.size()); }

    // The network input for a clip: 1 x 3 x 16 x 112 x 112, channel-major (every frame's plane of
    // one channel, in frame order, before the next channel).
    // `gain` scales every value after the mean is taken off.
    cv::Mat BuildInput(const std::vector<cv::Mat>& clip, float gain = 1);
    // The luma range between the 1st and 99th percentiles of all the clip's pixels.
    static float LumaRange(const std::vector<cv::Mat>& clip);
    // What BuildInput's values are scaled by for this clip: 1 for a lit or a blank clip, up to
    // MaxContrastGain for a dark one.
    static float ContrastGain(const std::vector<cv::Mat>& clip);
    // The standard deviation of the luma's change from frame to frame in grey levels, from the
    // median change over all pixels (motion of a part of the picture leaves it as it is).
    static float FrameNoise(const std::vector<cv::Mat>& clip);
    // 1 + the number of classes scoring strictly above the brushing class; nothing when the
    // brushing score is not a finite number.
    static std::optional<int> RankOf(const float* scores, int count);

private:
    Settings settings_;
    Runner runner_;
    std::function<void()> release_;
    std::vector<cv::Mat> _detectList;
    std::vector<float> _transposedMatData;
    std::atomic<bool> _isBusy{false};
    std::atomic<int> _brushRank{WorstRank};
    std::atomic<float> _brushScore{0};
};

}  // namespace BrushDetection
