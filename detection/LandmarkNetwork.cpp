#include "detection/LandmarkNetwork.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <xnnpack.h>

namespace BrushDetection {

static_assert(std::endian::native == std::endian::little, "ONNX stores raw tensor data little-endian");

namespace {

constexpr std::uintmax_t kMaxFileBytes = 64u << 20;
constexpr int64_t kMaxValues = 1 << 24;  // per tensor, far above any layer of a small network
constexpr int64_t kMaxDim = 4096;

// Protobuf's wire format, read field by field; any damage (a length past the end, an unknown
// wire type, a varint longer than ten bytes) stops the read and is reported by ok().
class Wire {
public:
    explicit Wire(std::string_view bytes) : _p(bytes.data()), _end(bytes.data() + bytes.size()) {}
    bool ok() const { return _ok; }
    bool Next(uint32_t& field, uint32_t& type) {
        if (!_ok || _p == _end) return false;
        const uint64_t key = Varint();
        field = static_cast<uint32_t>(key >> 3);
        type = static_cast<uint32_t>(key & 7);
        if (field == 0) _ok = false;
        return _ok;
    }
    uint64_t Varint() {
        uint64_t v = 0;
        for (int shift = 0; shift < 64 && _p < _end; shift += 7) {
            const auto b = static_cast<uint8_t>(*_p++);
            v |= static_cast<uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        _ok = false;
        return 0;
    }
    std::string_view Bytes() { return Take(Varint()); }
    float Fixed32() {
        float f = 0;
        const auto s = Take(4);
        if (_ok) std::memcpy(&f, s.data(), 4);
        return f;
    }
    void Skip(uint32_t type) {
        switch (type) {
            case 0: Varint(); break;
            case 1: Take(8); break;
            case 2: Bytes(); break;
            case 5: Take(4); break;
            default: _ok = false;
        }
    }
    // A repeated int64 field, packed or not.
    void Int64s(uint32_t type, std::vector<int64_t>& out) {
        if (type == 0) {
            out.push_back(static_cast<int64_t>(Varint()));
        } else if (type == 2) {
            Wire packed(Bytes());
            while (packed._ok && packed._p != packed._end) out.push_back(static_cast<int64_t>(packed.Varint()));
            _ok = _ok && packed._ok;
        } else {
            _ok = false;
        }
    }
    // A repeated float field, packed or not.
    void Floats(uint32_t type, std::vector<float>& out) {
        if (type == 5) {
            out.push_back(Fixed32());
        } else if (type == 2) {
            Wire packed(Bytes());
            while (packed._ok && packed._p != packed._end) out.push_back(packed.Fixed32());
            _ok = _ok && packed._ok;
        } else {
            _ok = false;
        }
    }

private:
    std::string_view Take(uint64_t n) {
        if (!_ok || n > static_cast<uint64_t>(_end - _p)) {
            _ok = false;
            return {};
        }
        std::string_view s(_p, n);
        _p += n;
        return s;
    }

    const char* _p;
    const char* _end;
    bool _ok = true;
};

// The parts of ONNX's TensorProto, NodeProto and GraphProto this network uses.
struct Tensor {
    std::string name;
    std::vector<int64_t> dims;
    int type = 0;  // 1 float, 7 int64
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
    std::vector<std::pair<std::string, std::vector<int64_t>>> inputs;
    std::vector<std::string> outputs;
};

constexpr int kFloat = 1, kInt64 = 7;

bool ReadTensor(std::string_view bytes, Tensor& t) {
    Wire w(bytes);
    std::string_view raw;
    bool external = false;
    uint32_t field, type;
    while (w.Next(field, type)) {
        switch (field) {
            case 1: w.Int64s(type, t.dims); break;
            case 2: t.type = static_cast<int>(w.Varint()); break;
            case 4: w.Floats(type, t.floats); break;
            case 7: w.Int64s(type, t.ints); break;
            case 8: t.name = std::string(w.Bytes()); break;
            case 9: raw = w.Bytes(); break;
            case 14: external = w.Varint() != 0; break;
            default: w.Skip(type);
        }
    }
    if (!w.ok() || external) return false;
    int64_t count = 1;
    for (const int64_t d : t.dims) {
        if (d < 0 || d > kMaxValues || count * d > kMaxValues) return false;
        count *= d;
    }
    const auto n = static_cast<size_t>(count);
    if (t.type == kFloat) {
        if (!raw.empty()) {
            if (raw.size() != n * sizeof(float)) return false;
            t.floats.resize(n);
            std::memcpy(t.floats.data(), raw.data(), raw.size());
        }
        return t.floats.size() == n;
    }
    if (t.type == kInt64) {
        if (!raw.empty()) {
            if (raw.size() != n * sizeof(int64_t)) return false;
            t.ints.resize(n);
            std::memcpy(t.ints.data(), raw.data(), raw.size());
        }
        return t.ints.size() == n;
    }
    return true;  // another type: kept without data, refused where it is used
}

bool ReadAttribute(std::string_view bytes, std::string& name, Attribute& a) {
    Wire w(bytes);
    uint32_t field, type;
    while (w.Next(field, type)) {
        switch (field) {
            case 1: name = std::string(w.Bytes()); break;
            case 2: a.f = w.Fixed32(); break;
            case 3: a.i = static_cast<int64_t>(w.Varint()); break;
            case 4: a.s = std::string(w.Bytes()); break;
            case 5:
                a.t.emplace();
                if (!ReadTensor(w.Bytes(), *a.t)) return false;
                break;
            case 8: w.Int64s(type, a.ints); break;
            default: w.Skip(type);
        }
    }
    return w.ok();
}

bool ReadNode(std::string_view bytes, Node& n) {
    Wire w(bytes);
    uint32_t field, type;
    while (w.Next(field, type)) {
        switch (field) {
            case 1: n.inputs.emplace_back(w.Bytes()); break;
            case 2: n.outputs.emplace_back(w.Bytes()); break;
            case 4: n.op = std::string(w.Bytes()); break;
            case 5: {
                std::string name;
                Attribute a;
                if (!ReadAttribute(w.Bytes(), name, a)) return false;
                n.attributes[name] = std::move(a);
                break;
            }
            default: w.Skip(type);
        }
    }
    return w.ok();
}

// A graph input's name and fixed dimensions (ValueInfoProto > TypeProto > tensor_type > shape).
bool ReadInput(std::string_view bytes, std::pair<std::string, std::vector<int64_t>>& input) {
    Wire info(bytes);
    uint32_t field, type;
    while (info.Next(field, type)) {
        if (field == 1) {
            input.first = std::string(info.Bytes());
        } else if (field == 2) {
            Wire typeProto(info.Bytes());
            while (typeProto.Next(field, type)) {
                if (field != 1) {
                    typeProto.Skip(type);
                    continue;
                }
                Wire tensorType(typeProto.Bytes());
                while (tensorType.Next(field, type)) {
                    if (field != 2) {
                        tensorType.Skip(type);
                        continue;
                    }
                    Wire shape(tensorType.Bytes());
                    while (shape.Next(field, type)) {
                        if (field != 1) {
                            shape.Skip(type);
                            continue;
                        }
                        Wire dim(shape.Bytes());
                        int64_t value = -1;  // a named (free) dimension stays -1
                        while (dim.Next(field, type)) {
                            if (field == 1) value = static_cast<int64_t>(dim.Varint());
                            else dim.Skip(type);
                        }
                        if (!dim.ok()) return false;
                        input.second.push_back(value);
                    }
                    if (!shape.ok()) return false;
                }
                if (!tensorType.ok()) return false;
            }
            if (!typeProto.ok()) return false;
        } else {
            info.Skip(type);
        }
    }
    return info.ok();
}

bool ReadGraph(std::string_view bytes, Graph& g) {
    Wire w(bytes);
    uint32_t field, type;
    while (w.Next(field, type)) {
        switch (field) {
            case 1:
                if (!ReadNode(w.Bytes(), g.nodes.emplace_back())) return false;
                break;
            case 5: {
                Tensor t;
                if (!ReadTensor(w.Bytes(), t)) return false;
                g.initializers[t.name] = std::move(t);
                break;
            }
            case 11:
                if (!ReadInput(w.Bytes(), g.inputs.emplace_back())) return false;
                break;
            case 12: {
                std::pair<std::string, std::vector<int64_t>> output;
                if (!ReadInput(w.Bytes(), output)) return false;
                g.outputs.push_back(output.first);
                break;
            }
            default: w.Skip(type);
        }
    }
    return w.ok();
}

std::optional<Graph> ReadModel(std::string_view bytes) {
    Wire w(bytes);
    Graph g;
    bool found = false;
    uint32_t field, type;
    while (w.Next(field, type)) {
        if (field == 7) {
            if (found || !ReadGraph(w.Bytes(), g)) return std::nullopt;
            found = true;
        } else {
            w.Skip(type);
        }
    }
    if (!w.ok() || !found) return std::nullopt;
    return g;
}

}  // namespace

struct LandmarkNetwork::Weights {
    std::vector<std::vector<float>> buffers;
    int Add(std::vector<float> values) {
        buffers.push_back(std::move(values));
        return static_cast<int>(buffers.size()) - 1;
    }
};

namespace {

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
};

// The graph turned into XNNPACK-shaped steps, or the reason it cannot be.
class Translation {
public:
    Translation(const Graph& g, LandmarkNetwork::Weights& weights) : _g(g), _weights(weights) {
        for (const auto& n : g.nodes)
            for (const auto& in : n.inputs) ++_uses[in];
        for (const auto& out : g.outputs) ++_uses[out];
    }

    std::optional<std::string> Run(cv::Size inputSize) {
        std::vector<std::string> inputs;
        for (const auto& [name, dims] : _g.inputs) {
            if (_g.initializers.count(name)) continue;
            if (dims != std::vector<int64_t>{1, 3, inputSize.height, inputSize.width})
                return "input \"" + name + "\" is not 1 x 3 x " + std::to_string(inputSize.height) + " x " + std::to_string(inputSize.width);
            inputs.push_back(name);
        }
        if (inputs.size() != 1 || _g.outputs.size() != 1) return "the graph has not one input and one output";
        _maps.push_back({3, inputSize.height, inputSize.width});
        _names[inputs[0]] = 0;
        for (const auto& n : _g.nodes) {
            auto error = Translate(n);
            // Pads could otherwise grow the maps past any memory, layer after layer.
            if (!error && _maps.back().c * _maps.back().h * _maps.back().w > kMaxValues) error = "a map of more than 2^24 values";
            if (error) return "node " + n.op + " (" + (n.outputs.empty() ? "" : n.outputs[0]) + "): " + *error;
        }
        const int out = Find(_g.outputs[0]);
        if (out < 0 || _maps[out].step < 0 || _maps[out].h != 1 || _maps[out].w != 1) return "the output is not a vector a layer writes";
        // XNNPACK gives a value that nothing reads no memory, and then stops the process when
        // the layer writing it is set up.
        std::vector<bool> read(_maps.size(), false);
        for (const Step& s : _steps) {
            read[s.in] = true;
            if (s.in2 >= 0) read[s.in2] = true;
        }
        for (const Step& s : _steps)
            if (s.out != out && !read[s.out]) return "a layer whose output nothing reads";
        output = out;
        return std::nullopt;
    }

    const std::vector<Map>& maps() const { return _maps; }
    const std::vector<Step>& steps() const { return _steps; }
    int output = -1;

private:
    int Find(const std::string& name) const {
        auto it = _names.find(name);
        return it == _names.end() ? -1 : it->second;
    }
    int Plain(const std::string& name) const {
        const int m = Find(name);
        return m >= 0 && _maps[m].source < 0 ? m : -1;
    }
    const Tensor* Constant(const std::string& name, int type) const {
        auto it = _constants.find(name);
        const Tensor* t = it != _constants.end() ? &it->second : nullptr;
        if (!t) {
            auto init = _g.initializers.find(name);
            if (init != _g.initializers.end()) t = &init->second;
        }
        return t && t->type == type ? t : nullptr;
    }
    static int64_t Int(const Node& n, const char* name, int64_t fallback) {
        auto it = n.attributes.find(name);
        return it != n.attributes.end() && it->second.i ? *it->second.i : fallback;
    }
    static std::vector<int64_t> Ints(const Node& n, const char* name, std::vector<int64_t> fallback) {
        auto it = n.attributes.find(name);
        return it != n.attributes.end() ? it->second.ints : fallback;
    }
    static bool NoAutoPad(const Node& n) {
        auto it = n.attributes.find("auto_pad");
        return it == n.attributes.end() || it->second.s == "NOTSET";
    }
    int NewMap(const std::string& name, Map m) {
        _maps.push_back(m);
        return _names[name] = static_cast<int>(_maps.size()) - 1;
    }
    void AddStep(Step s, const std::string& outName, Map out) {
        out.step = static_cast<int>(_steps.size());
        s.out = NewMap(outName, out);
        _steps.push_back(s);
    }

    std::optional<std::string> Translate(const Node& n) {
        if (n.outputs.size() != 1) return "not one output";
        const std::string& out = n.outputs[0];
        if (_names.count(out) || _constants.count(out)) return "writes a name written before";
        if (n.op == "Constant") {
            auto it = n.attributes.find("value");
            if (it == n.attributes.end() || !it->second.t) return "no tensor value";
            _constants[out] = *it->second.t;
            return std::nullopt;
        }
        if (n.inputs.empty()) return "no input";
        if (n.op == "Pad") return Pad(n, out);
        if (n.op == "Conv") return Conv(n, out);
        if (n.op == "Slice") return Slice(n, out);
        const int in = Plain(n.inputs[0]);
        if (in < 0) return "input not a plain map";
        const Map& m = _maps[in];
        if (n.op == "Relu") {
            AddStep({Kind::Relu, in}, out, {m.c, m.h, m.w, m.flat});
        } else if (n.op == "Add") {
            const int in2 = n.inputs.size() == 2 ? Plain(n.inputs[1]) : -1;
            if (in2 < 0) return "second input not a plain map";
            const Map& m2 = _maps[in2];
            if (m.c != m2.c || m.h != m2.h || m.w != m2.w || m.flat != m2.flat) return "inputs of different shapes";
            AddStep({Kind::Add, in, in2}, out, {m.c, m.h, m.w, m.flat});
        } else if (n.op == "AveragePool" || n.op == "GlobalAveragePool") {
            if (m.flat) return "input not a map";
            if (n.op == "AveragePool") {
                const auto pads = Ints(n, "pads", {0, 0, 0, 0});
                if (Ints(n, "kernel_shape", {}) != std::vector<int64_t>{m.h, m.w} || pads != std::vector<int64_t>{0, 0, 0, 0} || !NoAutoPad(n))
                    return "not a pool over the whole map";
            }
            AddStep({Kind::Pool, in}, out, {m.c, 1, 1});
        } else if (n.op == "Flatten") {
            // Only a 1 x 1 map flattens to the same order in both layouts.
            if (Int(n, "axis", 1) != 1 || m.h != 1 || m.w != 1) return "not a flatten of a 1 x 1 map";
            _maps[in].flat = true;
            _names[out] = in;
        } else if (n.op == "Gemm") {
            return Gemm(n, in, out);
        } else {
            return std::string("not a layer this network has");
        }
        return std::nullopt;
    }

    std::optional<std::string> Pad(const Node& n, const std::string& out) {
        const int in = Plain(n.inputs[0]);
        const Tensor* pads = n.inputs.size() >= 2 ? Constant(n.inputs[1], kInt64) : nullptr;
        if (in < 0 || !pads || pads->ints.size() != 8) return "not a pad of a map by constants";
        if (n.inputs.size() >= 3 && !n.inputs[2].empty()) {
            const Tensor* value = Constant(n.inputs[2], kFloat);
            if (!value || value->floats.size() != 1 || value->floats[0] != 0.0f) return "not a zero pad";
        }
        auto mode = n.attributes.find("mode");
        if (mode != n.attributes.end() && mode->second.s != "constant") return "not a constant pad";
        const auto& p = pads->ints;  // N, C, H, W begins, then ends
        if (p[0] || p[1] || p[4] || p[5]) return "pads batch or channels";
        for (const int64_t v : p)
            if (v < 0 || v > kMaxDim) return "pad out of range";
        const Map& m = _maps[in];
        if (p[2] == 0 && p[3] == 0 && p[6] == 0 && p[7] == 0) {
            _names[out] = in;
            return std::nullopt;
        }
        if (m.flat) return "pads a vector";
        Map view{m.c, m.h + p[2] + p[6], m.w + p[3] + p[7]};
        view.source = in;
        view.pad[0] = p[2], view.pad[1] = p[7], view.pad[2] = p[6], view.pad[3] = p[3];
        NewMap(out, view);
        return std::nullopt;
    }

    std::optional<std::string> Conv(const Node& n, const std::string& out) {
        int in = Find(n.inputs[0]);
        if (in < 0 || n.inputs.size() < 2) return "unknown input";
        Step s{Kind::Conv};
        if (const int source = _maps[in].source; source >= 0) {
            std::copy(std::begin(_maps[in].pad), std::end(_maps[in].pad), s.pad);
            in = source;
        }
        const Map& m = _maps[in];
        const Tensor* w = Constant(n.inputs[1], kFloat);
        if (m.flat || !w || w->dims.size() != 4) return "not a 2-D convolution with constant weights";
        const int64_t group = Int(n, "group", 1), o = w->dims[0], kh = w->dims[2], kw = w->dims[3];
        if (group == 1 && w->dims[1] == m.c) s.kind = Kind::Conv;
        else if (group == m.c && o == m.c && w->dims[1] == 1) s.kind = Kind::Depthwise;
        else return "grouped other than depthwise";
        const auto pads = Ints(n, "pads", {0, 0, 0, 0}), strides = Ints(n, "strides", {1, 1}), dilations = Ints(n, "dilations", {1, 1});
        if (Ints(n, "kernel_shape", {kh, kw}) != std::vector<int64_t>{kh, kw} || pads.size() != 4 || strides.size() != 2 ||
            dilations.size() != 2 || !NoAutoPad(n))
            return "attributes not understood";
        s.pad[0] += pads[0], s.pad[1] += pads[3], s.pad[2] += pads[2], s.pad[3] += pads[1];
        s.kh = kh, s.kw = kw, s.sh = strides[0], s.sw = strides[1], s.dh = dilations[0], s.dw = dilations[1];
        for (const int64_t v : {s.pad[0], s.pad[1], s.pad[2], s.pad[3], kh, kw, s.sh, s.sw, s.dh, s.dw, o})
            if (v < 0 || v > kMaxDim) return "attribute out of range";
        if (kh < 1 || kw < 1 || s.sh < 1 || s.sw < 1 || s.dh < 1 || s.dw < 1 || o < 1) return "empty kernel or stride";
        const int64_t spanH = m.h + s.pad[0] + s.pad[2] - s.dh * (kh - 1) - 1, spanW = m.w + s.pad[1] + s.pad[3] - s.dw * (kw - 1) - 1;
        if (spanH < 0 || spanW < 0) return "kernel larger than its input";

        // ONNX's O x I x kh x kw to XNNPACK's O x kh x kw x I (1 x kh x kw x C when depthwise).
        const int64_t i = w->dims[1];
        std::vector<float> filter(w->floats.size());
        for (int64_t oc = 0; oc < o; ++oc)
            for (int64_t ic = 0; ic < i; ++ic)
                for (int64_t y = 0; y < kh; ++y)
                    for (int64_t x = 0; x < kw; ++x) {
                        const float v = w->floats[((oc * i + ic) * kh + y) * kw + x];
                        if (s.kind == Kind::Conv) filter[((oc * kh + y) * kw + x) * i + ic] = v;
                        else filter[(y * kw + x) * o + oc] = v;
                    }
        s.filter = _weights.Add(std::move(filter));
        if (n.inputs.size() >= 3 && !n.inputs[2].empty()) {
            const Tensor* b = Constant(n.inputs[2], kFloat);
            if (!b || b->dims != std::vector<int64_t>{o}) return "bias not a constant of one value per output";
            s.bias = _weights.Add(b->floats);
        }
        s.in = in;
        AddStep(s, out, {o, spanH / s.sh + 1, spanW / s.sw + 1});
        return std::nullopt;
    }

    // A crop from the start of one spatial axis of a stride-1 convolution's output that only
    // this crop reads: the same as less padding on that convolution's far side.
    std::optional<std::string> Slice(const Node& n, const std::string& out) {
        const int in = Plain(n.inputs[0]);
        if (in < 0 || _maps[in].step < 0 || n.inputs.size() < 3) return "not a crop of a layer's output";
        Step& s = _steps[_maps[in].step];
        if ((s.kind != Kind::Conv && s.kind != Kind::Depthwise) || _uses[n.inputs[0]] != 1) return "not the only crop of a convolution";
        auto ints = [&](size_t k, std::vector<int64_t> fallback) -> std::optional<std::vector<int64_t>> {
            if (n.inputs.size() <= k || n.inputs[k].empty()) return fallback;
            const Tensor* t = Constant(n.inputs[k], kInt64);
            if (!t) return std::nullopt;
            return t->ints;
        };
        const auto starts = ints(1, {}), ends = ints(2, {}), axes = ints(3, {0}), steps = ints(4, {1});
        if (!starts || !ends || !axes || !steps || starts->size() != 1 || ends->size() != 1 || axes->size() != 1 || steps->size() != 1)
            return "not a crop of one axis by constants";
        const int64_t axis = (*axes)[0] < 0 ? (*axes)[0] + 4 : (*axes)[0];
        if ((axis != 2 && axis != 3) || (*starts)[0] != 0 || (*steps)[0] != 1) return "not a crop from the start of a spatial axis";
        Map& m = _maps[in];
        int64_t& size = axis == 2 ? m.h : m.w;
        int64_t& farPad = axis == 2 ? s.pad[2] : s.pad[1];
        const int64_t end = std::min((*ends)[0], size), cut = size - end;
        if (end < 1 || (axis == 2 ? s.sh : s.sw) != 1 || cut > farPad) return "crops more than the padding";
        farPad -= cut;
        size = end;
        _names[out] = in;
        return std::nullopt;
    }

    std::optional<std::string> Gemm(const Node& n, int in, const std::string& out) {
        const Map& m = _maps[in];
        const Tensor* b = n.inputs.size() >= 2 ? Constant(n.inputs[1], kFloat) : nullptr;
        auto f = [&](const char* name) {
            auto it = n.attributes.find(name);
            return it != n.attributes.end() && it->second.f ? *it->second.f : 1.0f;
        };
        // Weights as output x input (ONNX's transB = 1) are XNNPACK's layout.
        if (!m.flat || !b || b->dims.size() != 2 || Int(n, "transA", 0) != 0 || Int(n, "transB", 0) != 1 || f("alpha") != 1.0f ||
            f("beta") != 1.0f)
            return "not a dense layer on a vector with its weights as output x input";
        const int64_t o = b->dims[0];
        if (b->dims[1] != m.c || o < 1) return "weights of another size";
        Step s{Kind::Dense, in};
        s.filter = _weights.Add(b->floats);
        if (n.inputs.size() >= 3 && !n.inputs[2].empty()) {
            const Tensor* c = Constant(n.inputs[2], kFloat);
            if (!c || c->dims != std::vector<int64_t>{o}) return "bias not one value per output";
            s.bias = _weights.Add(c->floats);
        }
        AddStep(s, out, {o, 1, 1, true});
        return std::nullopt;
    }

    const Graph& _g;
    LandmarkNetwork::Weights& _weights;
    std::map<std::string, int> _uses;
    std::map<std::string, Tensor> _constants;
    std::map<std::string, int> _names;
    std::vector<Map> _maps;
    std::vector<Step> _steps;
};

// The steps as an XNNPACK subgraph; the graph input is external value 0, the output 1.
std::optional<std::string> Define(xnn_subgraph_t sg, const std::vector<Map>& maps, const std::vector<Step>& steps, int output,
                                  const LandmarkNetwork::Weights& weights) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    std::vector<uint32_t> ids(maps.size(), XNN_INVALID_VALUE_ID);
    std::vector<bool> isVector(maps.size(), false);
    bool ok = true;
    auto define = [&](std::vector<size_t> dims, const void* data, uint32_t external, uint32_t flags) {
        uint32_t id = XNN_INVALID_VALUE_ID;
        ok = ok && xnn_define_tensor_value(sg, xnn_datatype_fp32, dims.size(), dims.data(), data, external, flags, &id) == xnn_status_success;
        return id;
    };
    auto constant = [&](int buffer, std::vector<size_t> dims) {
        return buffer < 0 ? XNN_INVALID_VALUE_ID : define(std::move(dims), weights.buffers[buffer].data(), XNN_INVALID_VALUE_ID, 0);
    };
    ids[0] = define({1, size_t(maps[0].h), size_t(maps[0].w), size_t(maps[0].c)}, nullptr, 0, XNN_VALUE_FLAG_EXTERNAL_INPUT);
    for (const Step& s : steps) {
        const Map& in = maps[s.in];
        const Map& out = maps[s.out];
        const auto o = static_cast<size_t>(out.c);
        // A flattened map stays 1 x 1 x 1 x c to XNNPACK (the dense layer reshapes its input);
        // only the dense layer writes vectors, and what runs on them.
        isVector[s.out] = s.kind == Kind::Dense || ((s.kind == Kind::Relu || s.kind == Kind::Add) && isVector[s.in]);
        const bool isOutput = s.out == output;
        ids[s.out] = define(isVector[s.out] ? std::vector<size_t>{1, o} : std::vector<size_t>{1, size_t(out.h), size_t(out.w), o}, nullptr,
                            isOutput ? 1 : XNN_INVALID_VALUE_ID, isOutput ? XNN_VALUE_FLAG_EXTERNAL_OUTPUT : 0);
        const auto pad = [&](int k) { return static_cast<uint32_t>(s.pad[k]); };
        enum xnn_status status = xnn_status_success;
        switch (s.kind) {
            case Kind::Conv: {
                const uint32_t f = constant(s.filter, {o, size_t(s.kh), size_t(s.kw), size_t(in.c)}), b = constant(s.bias, {o});
                if (ok)
                    status = xnn_define_convolution_2d(sg, pad(0), pad(1), pad(2), pad(3), uint32_t(s.kh), uint32_t(s.kw), uint32_t(s.sh),
                                                       uint32_t(s.sw), uint32_t(s.dh), uint32_t(s.dw), 1, size_t(in.c), o, -kInf, kInf,
                                                       ids[s.in], f, b, ids[s.out], 0);
                break;
            }
            case Kind::Depthwise: {
                const uint32_t f = constant(s.filter, {1, size_t(s.kh), size_t(s.kw), o}), b = constant(s.bias, {o});
                if (ok)
                    status = xnn_define_depthwise_convolution_2d(sg, pad(0), pad(1), pad(2), pad(3), uint32_t(s.kh), uint32_t(s.kw),
                                                                 uint32_t(s.sh), uint32_t(s.sw), uint32_t(s.dh), uint32_t(s.dw), 1, o, -kInf,
                                                                 kInf, ids[s.in], f, b, ids[s.out], 0);
                break;
            }
            case Kind::Relu: status = xnn_define_clamp(sg, 0.0f, kInf, ids[s.in], ids[s.out], 0); break;
            case Kind::Add: status = xnn_define_add2(sg, -kInf, kInf, ids[s.in], ids[s.in2], ids[s.out], 0); break;
            case Kind::Pool: status = xnn_define_global_average_pooling_2d(sg, -kInf, kInf, ids[s.in], ids[s.out], 0); break;
            case Kind::Dense: {
                const uint32_t f = constant(s.filter, {o, size_t(in.c)}), b = constant(s.bias, {o});
                if (ok) status = xnn_define_fully_connected(sg, -kInf, kInf, ids[s.in], f, b, ids[s.out], XNN_FLAG_TENSORFLOW_RESHAPE_2D);
                break;
            }
        }
        if (!ok || status != xnn_status_success) return "layer writing " + std::to_string(s.out);
    }
    return std::nullopt;
}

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
    const auto graph = ReadModel(bytes);
    if (!graph) return platform::Error{"not a readable ONNX model"};
    std::unique_ptr<LandmarkNetwork> net(new LandmarkNetwork());
    net->_weights = std::make_unique<Weights>();
    Translation translation(*graph, *net->_weights);
    if (auto error = translation.Run(inputSize)) return platform::Error{*error};
    const auto& maps = translation.maps();

    // XNNPACK keeps its set-up for the process; a second call only checks it.
    if (xnn_initialize(nullptr) != xnn_status_success) return platform::Error{"XNNPACK cannot run on this processor"};
    xnn_subgraph_t sg = nullptr;
    if (xnn_create_subgraph(2, 0, &sg) != xnn_status_success) return platform::Error{"XNNPACK cannot make a subgraph"};
    auto error = Define(sg, maps, translation.steps(), translation.output, *net->_weights);
    // No thread pool: the forward runs on the calling thread.
    if (!error && xnn_create_runtime_v2(sg, nullptr, 0, &net->_runtime) != xnn_status_success) error = "runtime";
    xnn_delete_subgraph(sg);
    if (error) return platform::Error{"XNNPACK refuses the " + *error};

    net->_inputSize = inputSize;
    net->_outputs = static_cast<int>(maps[translation.output].c);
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
