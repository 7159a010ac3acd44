#pragma once

#include <opencv2/dnn.hpp>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/Result.h"

namespace BrushDetection {

// One loaded ONNX network. Forward is serialised: an OpenCV network keeps its blobs inside and
// must never run twice at once, and searching (worker) and tracking (main thread) may overlap
// when a guard was freed under a late worker.
class DnnNetwork {
public:
    // Fails with the reason when the file is missing or OpenCV cannot read it.
    static platform::Result<std::unique_ptr<DnnNetwork>> Load(const std::filesystem::path& path);

    // The network's unconnected outputs, in its own order.
    const std::vector<std::string>& OutputNames() const { return _outBlobNames; }

    // Sets the input and runs to the named outputs (all unconnected outputs when empty). An
    // OpenCV failure becomes an error; no exception leaves.
    platform::Result<std::vector<cv::Mat>> Forward(const cv::Mat& input, const std::vector<std::string>& names = {});
    // The same run with the outputs copied into `outputs`, whose buffers a caller that keeps them
    // gets back filled in place, without allocating, while the shapes stay.
    platform::Status Forward(const cv::Mat& input, const std::vector<std::string>& names,
                             std::vector<cv::Mat>& outputs);

    // Lets go of the memory the runs work in (OpenCV keeps every layer's blobs between runs: the
    // activity network's 33 MiB), by dropping the network; the next Forward reads it again from
    // its file. Never waits: a run under way lets go when it ends.
    void ReleaseWorkingMemory();
    // Whether the network is read and holds what its last run worked in.
    bool HoldsWorkingMemory();

private:
    DnnNetwork(cv::dnn::Net net, std::filesystem::path path);
    // The network as Load set it up; under forwardMutex_.
    platform::Status ReadAgainIfReleased();
    void DropLocked();

    cv::dnn::Net _net;
    std::filesystem::path path_;
    bool released_ = false;
    std::atomic<bool> releaseAfterRun_{false};
    std::vector<std::string> _outBlobNames;
    std::mutex forwardMutex_;
    std::vector<cv::Mat> netOutputs_;
};

}  // namespace BrushDetection
