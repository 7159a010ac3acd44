/*
 * Reads an ONNX file into an OpenCV network on the CPU and runs it under one mutex, turning OpenCV
 * exceptions into error results. To save memory the network can be dropped between runs. The path
 * and output names are kept, so the next run can read the file again, which must therefore stay in
 * place after loading.
 */
#include "detection/DnnNetwork.h"

#include <system_error>

namespace BrushDetection {

namespace {

platform::Result<cv::dnn::Net> Read(const std::filesystem::path& path) {
    // With an error code the file check reports failure by returning false instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return platform::Error{"model file not found: " + path.string()};
    try {
        cv::dnn::Net net = cv::dnn::readNetFromONNX(path.string());
        if (net.empty()) return platform::Error{"model file holds no network: " + path.string()};
        net.setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
        net.setPreferableTarget(cv::dnn::DNN_TARGET_CPU);
        return net;
    } catch (const cv::Exception& e) {
        return platform::Error{"cannot read model " + path.string() + ": " + e.what()};
    }
}

}  // namespace

platform::Result<std::unique_ptr<DnnNetwork>> DnnNetwork::Load(const std::filesystem::path& path) {
    auto net = Read(path);
    if (!net) return platform::Error{net.error()};
    return std::unique_ptr<DnnNetwork>(new DnnNetwork(std::move(*net), path));
}

DnnNetwork::DnnNetwork(cv::dnn::Net net, std::filesystem::path path) : _net(std::move(net)), path_(std::move(path)) {
    // Copied once so that the names outlast a drop of the network, and a default run after reading
    // it again asks for the same outputs.
    for (const auto& name : _net.getUnconnectedOutLayersNames()) _outBlobNames.push_back(name);
}

void DnnNetwork::ReleaseWorkingMemory() {
    // If a run holds the mutex, the request is left in releaseAfterRun_, which Forward checks
    // before it unlocks.
    std::unique_lock lock(forwardMutex_, std::try_to_lock);
    if (!lock.owns_lock()) {
        releaseAfterRun_.store(true);
        return;
    }
    // This call meets any older request, which would otherwise drop the network again after the
    // next run.
    releaseAfterRun_.store(false);
    DropLocked();
}

void DnnNetwork::DropLocked() {
    _net = cv::dnn::Net();
    netOutputs_.clear();
    released_ = true;
}

bool DnnNetwork::HoldsWorkingMemory() {
    std::lock_guard lock(forwardMutex_);
    return !released_;
}

platform::Status DnnNetwork::ReadAgainIfReleased() {
    // The caller must hold forwardMutex_. If reading fails, released_ stays true, so the next run
    // tries the file again.
    if (!released_) return {};
    auto net = Read(path_);
    if (!net) return platform::Error{net.error()};
    _net = std::move(*net);
    released_ = false;
    return {};
}

platform::Result<std::vector<cv::Mat>> DnnNetwork::Forward(const cv::Mat& input,
                                                           const std::vector<std::string>& names) {
    std::vector<cv::Mat> outputs;
    if (auto run = Forward(input, names, outputs); !run) return platform::Error{run.error()};
    return outputs;
}

platform::Status DnnNetwork::Forward(const cv::Mat& input, const std::vector<std::string>& names,
                                     std::vector<cv::Mat>& outputs) {
    std::lock_guard lock(forwardMutex_);
    if (auto read = ReadAgainIfReleased(); !read) return read;
    platform::Status run;
    try {
        _net.setInput(input);
        _net.forward(netOutputs_, names.empty() ? _outBlobNames : names);
        // The network reuses its output buffers on the next run; callers keep their own copies.
        outputs.resize(netOutputs_.size());
        for (size_t i = 0; i < netOutputs_.size(); ++i) netOutputs_[i].copyTo(outputs[i]);
    } catch (const cv::Exception& e) {
        // Kept rather than returned at once, so that a pending release is still carried out after
        // a failed run.
        run = platform::Error{std::string("network run failed: ") + e.what()};
    }
    // A release asked for while this run held the network.
    if (releaseAfterRun_.exchange(false)) DropLocked();
    return run;
}

}  // namespace BrushDetection
