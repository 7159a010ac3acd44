#include "detection/DnnNetwork.h"

#include <system_error>

namespace BrushDetection {

platform::Result<std::unique_ptr<DnnNetwork>> DnnNetwork::Load(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return platform::Error{"model file not found: " + path.string()};
    try {
        cv::dnn::Net net = cv::dnn::readNetFromONNX(path.string());
        if (net.empty()) return platform::Error{"model file holds no network: " + path.string()};
        net.setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
        net.setPreferableTarget(cv::dnn::DNN_TARGET_CPU);
        return std::unique_ptr<DnnNetwork>(new DnnNetwork(std::move(net)));
    } catch (const cv::Exception& e) {
        return platform::Error{"cannot read model " + path.string() + ": " + e.what()};
    }
}

DnnNetwork::DnnNetwork(cv::dnn::Net net) : _net(std::move(net)) {
    for (const auto& name : _net.getUnconnectedOutLayersNames()) _outBlobNames.push_back(name);
}

platform::Result<std::vector<cv::Mat>> DnnNetwork::Forward(const cv::Mat& input, const std::vector<std::string>& names) {
    std::vector<cv::Mat> outputs;
    if (auto run = Forward(input, names, outputs); !run) return platform::Error{run.error()};
    return outputs;
}

platform::Status DnnNetwork::Forward(const cv::Mat& input, const std::vector<std::string>& names, std::vector<cv::Mat>& outputs) {
    std::lock_guard lock(forwardMutex_);
    try {
        _net.setInput(input);
        _net.forward(netOutputs_, names.empty() ? _outBlobNames : names);
        // The network reuses its output buffers on the next run; callers keep their own copies.
        outputs.resize(netOutputs_.size());
        for (size_t i = 0; i < netOutputs_.size(); ++i) netOutputs_[i].copyTo(outputs[i]);
        return {};
    } catch (const cv::Exception& e) {
        return platform::Error{std::string("network run failed: ") + e.what()};
    }
}

}  // namespace BrushDetection
