#include "detection/LandmarkNetwork.h"

#include <cstring>
#include <fstream>
#include <string>

#include <xnnpack.h>

#include "detection/OnnxReader.h"
#include "detection/XnnTranslation.h"

namespace BrushDetection {

namespace {
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;
}  // namespace

platform::Result<std::unique_ptr<LandmarkNetwork>> LandmarkNetwork::Load(const std::filesystem::path& path, cv::Size inputSize) {
    const std::string where = "landmark network " + path.string() + ": ";
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxFileBytes) return platform::Error{where + "not a readable file of at most 64 MiB"};
    std::string bytes(size, '\0');
    std::ifstream file(path, std::ios::binary);
    if (!file.read(bytes.data(), static_cast<std::streamsize>(size))) return platform::Error{where + "cannot read the file"};
    auto net = FromBytes(bytes, inputSize);
    if (!net) return platform::Error{where + net.error()};
    return net;
}

platform::Result<std::unique_ptr<LandmarkNetwork>> LandmarkNetwork::FromBytes(std::string_view bytes, cv::Size inputSize) {
    const auto graph = onnx::ReadModel(bytes);
    if (!graph) return platform::Error{"not a readable ONNX model: " + graph.error()};
    std::unique_ptr<LandmarkNetwork> net(new LandmarkNetwork());
    net->_weights = std::make_unique<XnnWeights>();
    XnnTranslation translation{*graph, *net->_weights};
    TRY(translation.Run(inputSize));

    // XNNPACK keeps its set-up for the process; a second call only checks it.
    if (xnn_initialize(nullptr) != xnn_status_success) return platform::Error{"XNNPACK cannot run on this processor"};
    xnn_subgraph_t sg = nullptr;
    if (xnn_create_subgraph(2, 0, &sg) != xnn_status_success) return platform::Error{"XNNPACK cannot make a subgraph"};
    platform::Status defined = translation.Define(sg);
    // No thread pool: the forward runs on the calling thread.
    if (defined && xnn_create_runtime_v2(sg, nullptr, 0, &net->_runtime) != xnn_status_success)
        defined = platform::Error{"XNNPACK refuses the runtime"};
    xnn_delete_subgraph(sg);
    TRY(std::move(defined));

    net->_inputSize = inputSize;
    net->_outputs = translation.Outputs();
    net->_inputHwc.resize(size_t(3) * inputSize.area());
    net->_output.resize(size_t(net->_outputs));
    const xnn_external_value external[] = {{0, net->_inputHwc.data()}, {1, net->_output.data()}};
    if (xnn_setup_runtime(net->_runtime, 2, external) != xnn_status_success) return platform::Error{"XNNPACK cannot set the runtime up"};
    return net;
}

LandmarkNetwork::~LandmarkNetwork() {
    if (_runtime) xnn_delete_runtime(_runtime);
}

platform::Status LandmarkNetwork::Forward(const cv::Mat& input, cv::Mat& output) {
    const int h = _inputSize.height, w = _inputSize.width;
    if (input.type() != CV_32F || input.dims != 4 || input.size[0] != 1 || input.size[1] != 3 || input.size[2] != h || input.size[3] != w ||
        !input.isContinuous())
        return platform::Error{"landmark input is not a 1 x 3 x " + std::to_string(h) + " x " + std::to_string(w) + " float blob"};
    std::lock_guard lock(_forwardMutex);
    // Planes to interleaved pixels, the layout XNNPACK runs on.
    const float* planes = input.ptr<float>();
    const int area = h * w;
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < area; ++i) _inputHwc[size_t(i) * 3 + c] = planes[c * area + i];
    if (xnn_invoke_runtime(_runtime) != xnn_status_success) return platform::Error{"landmark network run failed"};
    output.create(1, _outputs, CV_32F);
    std::memcpy(output.ptr<float>(), _output.data(), _output.size() * sizeof(float));
    return {};
}

}  // namespace BrushDetection
