#include "detection/OnnxReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "detection/LandmarkNetwork.h"

using namespace BrushDetection;

namespace {

// Protobuf's wire format, written by hand so that each case can be damaged where it wants.
std::string Varint(uint64_t v) {
    std::string s;
    do {
        auto b = static_cast<uint8_t>(v & 0x7f);
        v >>= 7;
        if (v) b |= 0x80;
        s += static_cast<char>(b);
    } while (v);
    return s;
}
std::string Key(uint32_t field, uint32_t wireType) { return Varint(uint64_t{field} << 3 | wireType); }
std::string Int(uint32_t field, uint64_t v) { return Key(field, 0) + Varint(v); }
std::string Len(uint32_t field, const std::string& bytes) { return Key(field, 2) + Varint(bytes.size()) + bytes; }

std::string Floats(size_t count) {
    std::string raw(count * sizeof(float), '\0');
    const float v = 0.01f;
    for (size_t i = 0; i < count; ++i) std::memcpy(raw.data() + i * sizeof(float), &v, sizeof(float));
    return raw;
}

// TensorProto: name, dims (packed), data type, then `data` (raw data or other fields).
std::string Tensor(const std::string& name, const std::vector<uint64_t>& dims, int type, const std::string& data) {
    std::string packed;
    for (const uint64_t d : dims) packed += Varint(d);
    return Len(8, name) + Len(1, packed) + Int(2, static_cast<uint64_t>(type)) + data;
}

std::string Input1x3x56x56() {
    std::string shape;
    for (const uint64_t d : {1, 3, 56, 56}) shape += Len(1, Int(1, d));
    return Len(1, "x") + Len(2, Len(1, Int(1, 1) + Len(2, shape)));
}

// A model whose graph is one convolution of the 1 x 3 x 56 x 56 input "x" by `weights` (the
// initializer "w") into "y": with 1 x 3 x 56 x 56 float weights it runs and gives one value.
std::string Model(const std::string& weights) {
    const std::string node = Len(1, "x") + Len(1, "w") + Len(2, "y") + Len(4, "Conv");
    const std::string graph = Len(1, node) + Len(5, weights) + Len(11, Input1x3x56x56()) + Len(12, Len(1, "y"));
    return Int(1, 8) + Len(7, graph);
}

const std::string Weights = Tensor("w", {1, 3, 56, 56}, 1, Len(9, Floats(3 * 56 * 56)));

}  // namespace

// Damaged bytes are refused with what is wrong and where, after the text the log has always had.
TEST(OnnxReaderTest, DamagedModelsAreRefusedWithTheReason) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;  // empty: the model loads
    };
    const std::string sound = Model(Weights);
    const Case cases[] = {
        {"sound", sound, ""},
        {"truncated varint", "\x08\x86", "not a readable ONNX model: at byte 1: a varint runs past the end"},
        {"varint of eleven bytes", Int(1, 1) + "\x10" + std::string(10, '\xff') + "\x01",
         "not a readable ONNX model: at byte 3: a varint longer than ten bytes"},
        {"cut short", sound.substr(0, sound.size() - 10), "not a readable ONNX model: at byte 3: a length of"},
        {"graph as a varint", Int(7, 1),
         "not a readable ONNX model: at byte 0: field 7 has wire type varint, not length-delimited"},
        {"dims as fixed32", Model(Len(8, "w") + Key(1, 5) + "\0\0\0\0"),
         "graph: tensor 'w': at byte 26: field 1 has wire type fixed32, not varint or length-delimited"},
        {"unknown wire type", Model(Weights + Key(3, 3)), "field 3 has wire type 3, which this reader does not know"},
        {"weights of doubles", Model(Tensor("w", {1, 3, 56, 56}, 11, Len(9, Floats(2 * 3 * 56 * 56)))),
         "node Conv (y): tensor 'w': data type 11 is not float"},
        {"raw data short of the dims", Model(Tensor("w", {2, 3}, 1, Len(9, Floats(5)))),
         "not a readable ONNX model: graph: tensor 'w': raw data of 20 bytes, not the 24 of dims 2 x 3"},
        {"float data short of the dims", Model(Tensor("w", {2, 3}, 1, Len(4, Floats(5)))),
         "not a readable ONNX model: graph: tensor 'w': dims 2 x 3 hold 6 values, the data 5"},
        {"a negative dim", Model(Tensor("w", {static_cast<uint64_t>(-2)}, 1, "")), "tensor 'w': dims -2 out of range"},
        {"data elsewhere", Model(Weights + Int(14, 1)), "graph: tensor 'w': data stored outside the file"},
        {"no graph", Int(1, 8), "not a readable ONNX model: no graph"},
    };
    for (const Case& c : cases) {
        auto net = LandmarkNetwork::FromBytes(c.bytes, {56, 56});
        if (c.reason[0] == '\0') {
            ASSERT_TRUE(net.ok()) << c.what << ": " << net.error();
            continue;
        }
        ASSERT_FALSE(net.ok()) << c.what;
        EXPECT_NE(net.error().find(c.reason), std::string::npos) << c.what << ": " << net.error();
    }
}
