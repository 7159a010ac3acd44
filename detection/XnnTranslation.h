#pragma once

#include <opencv2/core.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "detection/OnnxReader.h"
#include "platform/base/Result.h"

struct xnn_subgraph;

namespace BrushDetection {

// Weights in XNNPACK's layouts. A runtime reads them in place, so they must outlive it.
struct XnnWeights {
    std::vector<std::vector<float>> buffers;
    int Add(std::vector<float> values) {
        buffers.push_back(std::move(values));
        return static_cast<int>(buffers.size()) - 1;
    }
};

// An ONNX graph turned node by node into XNNPACK-shaped steps, then into an XNNPACK subgraph.
// Only the layers the landmark network is made of are understood (convolutions plain or
// depthwise, constant pads and the crops that undo them, ReLU, residual adds, a global average
// pool, the dense layer); any other graph is refused with the node and the reason.
class XnnTranslation {
public:
    // Writes the weights it lays out into `weights`.
    XnnTranslation(const onnx::Graph& graph, XnnWeights& weights);

    // Translates the graph for its input of 1 x 3 x `inputSize`.
    platform::Status Run(cv::Size inputSize);
    // The steps Run made as an XNNPACK subgraph; the graph input is external value 0, the output 1.
    platform::Status Define(xnn_subgraph* subgraph) const;
    // Values in the output vector, once Run succeeded.
    int Outputs() const { return static_cast<int>(maps_[output_].c); }

private:
    // A feature map of the graph as XNNPACK holds it (1 x h x w x c), or a vector (1 x c).
    struct Map {
        int64_t c = 0, h = 1, w = 1;
        bool flat = false;
        // A constant zero pad waiting to be folded into the convolution that reads it: the padded
        // view of `source`, padding top, right, bottom, left.
        int source = -1;
        int64_t pad[4] = {0, 0, 0, 0};
        int step = -1;  // the step that writes it; -1 for the graph input and padded views
    };

    enum class Kind { Conv, Depthwise, Relu, Add, Pool, Dense };

    struct Step {
        Kind kind;
        int in = -1, in2 = -1, out = -1;
        int64_t pad[4] = {0, 0, 0, 0};  // top, right, bottom, left
        int64_t kh = 1, kw = 1, sh = 1, sw = 1, dh = 1, dw = 1;
        int filter = -1, bias = -1;
        std::string name = {};  // the output's name in the graph
    };

    int Find(const std::string& name) const;
    int Plain(const std::string& name) const;
    platform::Result<const onnx::Tensor*> Constant(const std::string& name, onnx::DataType type) const;
    int NewMap(const std::string& name, Map m);
    void AddStep(Step s, const std::string& outName, Map out);

    platform::Status Translate(const onnx::Node& n);
    platform::Status Pad(const onnx::Node& n, const std::string& out);
    platform::Status Conv(const onnx::Node& n, const std::string& out);
    platform::Status Slice(const onnx::Node& n, const std::string& out);
    platform::Status Gemm(const onnx::Node& n, int in, const std::string& out);

    const onnx::Graph& g_;
    XnnWeights& weights_;
    std::map<std::string, int> uses_;
    std::map<std::string, onnx::Tensor> constants_;
    std::map<std::string, int> names_;
    std::vector<Map> maps_;
    std::vector<Step> steps_;
    int output_ = -1;
};

}  // namespace BrushDetection
