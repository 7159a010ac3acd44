#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/Result.h"

namespace BrushDetection::onnx {

// ONNX's TensorProto.DataType values this reader keeps the data of; a tensor of another type is
// kept without data and refused where it is used.
enum class DataType : int { Float = 1, Int64 = 7 };

// Values a tensor may hold, far above any layer of a small network.
inline constexpr int64_t MaxValues = 1 << 24;

// The parts of ONNX's TensorProto, AttributeProto, NodeProto and GraphProto the landmark network
// uses.
struct Tensor {
    std::string name;
    std::vector<int64_t> dims;
    DataType type{};
    std::vector<float> floats;
    std::vector<int64_t> ints;
};

struct Attribute {
    std::optional<int64_t> i;
    std::optional<float> f;
    std::vector<int64_t> ints;
    std::string s;
    std::optional<Tensor> t;
};

struct Node {
    std::string op;
    std::vector<std::string> inputs, outputs;
    std::map<std::string, Attribute> attributes;
};

struct Graph {
    std::vector<Node> nodes;
    std::map<std::string, Tensor> initializers;
    // Each input's name and dimensions; a named (free) dimension is -1.
    std::vector<std::pair<std::string, std::vector<int64_t>>> inputs;
    std::vector<std::string> outputs;
};

// Reads a model file's graph. Fails with what is wrong and where (the byte in the file, the
// graph's part) when the protobuf wire is damaged or a tensor's data does not fit its dims.
platform::Result<Graph> ReadModel(std::string_view bytes);

// "2 x 3 x 4", "a scalar" when there are no dims.
std::string DimsText(const std::vector<int64_t>& dims);

}  // namespace BrushDetection::onnx
