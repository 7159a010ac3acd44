/*
 * Runs the landmark network through an XNNPACK runtime built from an ONNX file. Load reads the
 * bytes, and FromBytes parses them, translates the graph, builds the runtime and binds it to two
 * buffers owned by the object. Forward then copies the blob into the input buffer, invokes the
 * runtime and copies the result out, so the buffers must keep their addresses for as long as the
 * runtime lives.
 */
#include "detection/LandmarkNetwork.h"

#include <xnnpack.h>

#include <cstring>
#include <fstream>
#include <string>

#include "detection/OnnxReader.h"
#include "detection/XnnTranslation.h"

namespace BrushDetection {

namespace {
constexpr std::uintmax_t MaxFileBytes = 64u << 20;
}  // namespace

platform::Result<std::unique_ptr<LandmarkNetwork>> LandmarkNetwork::Load(const std::filesystem::path& path,
                                                                         cv::Size inputSize) {
    const std::string where = "landmark network " + path.string() + ": ";
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // The error code is tested first, because the size means nothing when the query failed.
    if (ec || size > MaxFileBytes) return platform::Error{where + "not a readable file of at most 64 MiB"};
    std::string bytes(size, '\0');
    std::ifstream file(path, std::ios::binary);
    // Also fails when the file did not open or has become shorter since its size was taken.
    if (!file.read(bytes.data(), static_cast<std::streamsize>(size)))
        return platform::Error{where + "cannot read the file"};
    auto net = FromBytes(bytes, inputSize);
    if (!net) return platform::Error{where + net.error()};
    return net;
}

platform::Result<std::unique_ptr<LandmarkNetwork>> LandmarkNetwork::FromBytes(std::string_view bytes,
                                                                              cv::Size inputSize) {
    const auto graph = onnx::ReadModel(bytes);
    if (!graph) return platform::Error{"not a readable ONNX model: " + graph.error()};
    // Owned from the start, so on an early return the destructor frees the runtime if it was
    // already made.
    std::unique_ptr<LandmarkNetwork> net(new LandmarkNetwork());
    net->weights_ = std::make_unique<XnnWeights>();
    XnnTranslation translation{*graph, *net->weights_};
    TRY(translation.Run(inputSize));

    // XNNPACK keeps its set-up for the process; a second call only checks it.
    if (xnn_initialize(nullptr) != xnn_status_success) return platform::Error{"XNNPACK cannot run on this processor"};
    xnn_subgraph_t sg = nullptr;
    // Two external values: id 0 is the input and id 1 the output, the same ids that are bound to
    // the buffers below.
    if (xnn_create_subgraph(2, 0, &sg) != xnn_status_success) return platform::Error{"XNNPACK cannot make a subgraph"};
    platform::Status defined = translation.Define(sg);
    // No thread pool: the forward runs on the calling thread.
    if (defined && xnn_create_runtime_v2(sg, nullptr, 0, &net->runtime_) != xnn_status_success)
        defined = platform::Error{"XNNPACK refuses the runtime"};
    // The error is held in `defined` until here, so the subgraph is deleted on success and failure
    // alike before TRY can return.
    xnn_delete_subgraph(sg);
    TRY(std::move(defined));

    net->inputSize_ = inputSize;
    net->outputs_ = translation.Outputs();
    // Both vectors get their final size before their addresses go to the runtime; a later resize
    // could leave it with dangling pointers.
    net->inputHwc_.resize(size_t(3) * inputSize.area());
    net->output_.resize(size_t(net->outputs_));
    const xnn_external_value external[] = {{0, net->inputHwc_.data()}, {1, net->output_.data()}};
    if (xnn_setup_runtime(net->runtime_, 2, external) != xnn_status_success)
        return platform::Error{"XNNPACK cannot set the runtime up"};
    return net;
}

// The body runs before the members are destroyed, so the runtime goes before the weights and
// buffers it refers to.
LandmarkNetwork::~LandmarkNetwork() {
    if (runtime_) xnn_delete_runtime(runtime_);
}

platform::Status LandmarkNetwork::Forward(const cv::Mat& input, cv::Mat& output) {
    const int h = inputSize_.height, w = inputSize_.width;
    if (input.type() != CV_32F || input.dims != 4 || input.size[0] != 1 || input.size[1] != 3 || input.size[2] != h ||
        input.size[3] != w || !input.isContinuous())
        return platform::Error{"landmark input is not a 1 x 3 x " + std::to_string(h) + " x " + std::to_string(w) +
                               " float blob"};
    std::lock_guard lock(forwardMutex_);
    // Planes to interleaved pixels, the layout XNNPACK runs on.
    const float* planes = input.ptr<float>();
    const int area = h * w;
    // For a 56 x 56 input the area is 3136, so channel 1 of pixel 2 is read from planes[3138] and
    // written to inputHwc_[7].
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < area; ++i) inputHwc_[size_t(i) * 3 + c] = planes[c * area + i];
    if (xnn_invoke_runtime(runtime_) != xnn_status_success) return platform::Error{"landmark network run failed"};
    output.create(1, outputs_, CV_32F);
    std::memcpy(output.ptr<float>(), output_.data(), output_.size() * sizeof(float));
    return {};
}

}  // namespace BrushDetection
