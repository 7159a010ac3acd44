/*
 * Rewrites an ONNX graph as a list of steps over maps, then replays that list into an XNNPACK
 * subgraph. Run makes the graph input map 0 and hands the nodes in order to Translate, which
 * appends a step, stores a constant or padded view, or just gives an existing map a further name.
 * Pads are folded into later convolutions and crops change earlier ones, so the steps are final
 * only after the last node. Define therefore has to follow a successful Run, and it passes XNNPACK
 * pointers into the weight buffers filled on the way.
 */
#include "detection/XnnTranslation.h"

#include <xnnpack.h>

#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>

namespace BrushDetection {

namespace {

// Upper bound for pads, kernel sides, strides, dilations and a convolution's output channels. It
// keeps the size arithmetic far from overflow and the later casts to uint32_t exact.
constexpr int64_t MaxDim = 4096;

int64_t Int(const onnx::Node& n, const char* name, int64_t fallback) {
    auto it = n.attributes.find(name);
    return it != n.attributes.end() && it->second.i ? *it->second.i : fallback;
}

// An attribute that is present but holds no integers gives its empty list, not the fallback;
// callers catch that by comparing the size or the whole list.
std::vector<int64_t> Ints(const onnx::Node& n, const char* name, std::vector<int64_t> fallback) {
    auto it = n.attributes.find(name);
    return it != n.attributes.end() ? it->second.ints : fallback;
}

float Float(const onnx::Node& n, const char* name, float fallback) {
    auto it = n.attributes.find(name);
    return it != n.attributes.end() && it->second.f ? *it->second.f : fallback;
}

// With any other auto_pad mode the padding would follow from the input size and not from the pads
// attribute, which is all the callers read.
bool NoAutoPad(const onnx::Node& n) {
    auto it = n.attributes.find("auto_pad");
    return it == n.attributes.end() || it->second.s == "NOTSET";
}

platform::Error Refused(const char* reason) { return platform::Error{reason}; }

}  // namespace

XnnTranslation::XnnTranslation(const onnx::Graph& graph, XnnWeights& weights) : g_(graph), weights_(weights) {
    // Counts reads by name: a node that takes the same name twice counts twice, and being a graph
    // output counts as a read. Slice relies on this to tell whether it is the sole reader.
    for (const auto& n : graph.nodes)
        for (const auto& in : n.inputs) ++uses_[in];
    for (const auto& out : graph.outputs) ++uses_[out];
}

platform::Status XnnTranslation::Run(cv::Size inputSize) {
    std::vector<std::string> inputs;
    for (const auto& [name, dims] : g_.inputs) {
        // ONNX allows weights to be listed among the graph inputs as well; those with an
        // initializer are constants, not the image.
        if (g_.initializers.count(name)) continue;
        if (dims != std::vector<int64_t>{1, 3, inputSize.height, inputSize.width})
            return platform::Error{"input \"" + name + "\" is not 1 x 3 x " + std::to_string(inputSize.height) + " x " +
                                   std::to_string(inputSize.width)};
        inputs.push_back(name);
    }
    if (inputs.size() != 1 || g_.outputs.size() != 1) return Refused("the graph has not one input and one output");
    maps_.push_back({3, inputSize.height, inputSize.width});
    names_[inputs[0]] = 0;
    for (const auto& n : g_.nodes) {
        platform::Status translated = Translate(n);
        // Pads could otherwise grow the maps past any memory, layer after layer.
        if (translated && maps_.back().c * maps_.back().h * maps_.back().w > onnx::MaxValues)
            translated = Refused("a map of more than 2^24 values");
        if (!translated)
            return platform::Error{"node " + n.op + " (" + (n.outputs.empty() ? "" : n.outputs[0]) +
                                   "): " + translated.error()};
    }
    // The name may be an alias of a map written several nodes earlier. The graph input and padded
    // views have step -1 and are refused, because Define marks the output only where a step writes
    // it.
    const int out = Find(g_.outputs[0]);
    if (out < 0 || maps_[out].step < 0 || maps_[out].h != 1 || maps_[out].w != 1)
        return Refused("the output is not a vector a layer writes");
    // XNNPACK gives a value that nothing reads no memory, and then stops the process when the layer
    // writing it is set up.
    std::vector<bool> read(maps_.size(), false);
    for (const Step& s : steps_) {
        read[s.in] = true;
        if (s.in2 >= 0) read[s.in2] = true;
    }
    for (const Step& s : steps_)
        if (s.out != out && !read[s.out])
            return platform::Error{"the output of node \"" + s.name + "\" is read by nothing"};
    output_ = out;
    return {};
}

int XnnTranslation::Find(const std::string& name) const {
    auto it = names_.find(name);
    return it == names_.end() ? -1 : it->second;
}

// A padded view gives -1, just like an unknown name: only a convolution can absorb the waiting
// pad, so Conv uses Find and the other layers come through here.
int XnnTranslation::Plain(const std::string& name) const {
    const int m = Find(name);
    return m >= 0 && maps_[m].source < 0 ? m : -1;
}

// The pointer leads into constants_ or the graph. It stays valid while later nodes are translated,
// since a std::map does not move its elements and Translate refuses to write a name twice.
platform::Result<const onnx::Tensor*> XnnTranslation::Constant(const std::string& name, onnx::DataType type) const {
    auto it = constants_.find(name);
    const onnx::Tensor* t = it != constants_.end() ? &it->second : nullptr;
    if (!t) {
        auto init = g_.initializers.find(name);
        if (init == g_.initializers.end()) return platform::Error{"'" + name + "' is not a constant"};
        t = &init->second;
    }
    if (t->type != type)
        return platform::Error{"tensor '" + name + "': data type " + std::to_string(static_cast<int>(t->type)) +
                               " is not " + (type == onnx::DataType::Float ? "float" : "int64")};
    return t;
}

// Appending can move all maps in memory, so a Map reference taken before this call must not be
// used after it. Callers build the new map's sizes first.
int XnnTranslation::NewMap(const std::string& name, Map m) {
    maps_.push_back(m);
    return names_[name] = static_cast<int>(maps_.size()) - 1;
}

void XnnTranslation::AddStep(Step s, const std::string& outName, Map out) {
    // The index the step will get below; Slice follows it from a map back to the convolution that
    // wrote it.
    out.step = static_cast<int>(steps_.size());
    s.out = NewMap(outName, out);
    s.name = outName;
    steps_.push_back(std::move(s));
}

platform::Status XnnTranslation::Translate(const onnx::Node& n) {
    if (n.outputs.size() != 1) return Refused("not one output");
    const std::string& out = n.outputs[0];
    if (names_.count(out) || constants_.count(out)) return Refused("writes a name written before");
    if (n.op == "Constant") {
        auto it = n.attributes.find("value");
        if (it == n.attributes.end() || !it->second.t) return Refused("no tensor value");
        constants_[out] = *it->second.t;
        return {};
    }
    if (n.inputs.empty()) return Refused("no input");
    // These three look up their first input themselves, before the Plain test below, which would
    // turn away the padded view that Conv has to accept.
    if (n.op == "Pad") return Pad(n, out);
    if (n.op == "Conv") return Conv(n, out);
    if (n.op == "Slice") return Slice(n, out);
    const int in = Plain(n.inputs[0]);
    if (in < 0) return Refused("input not a plain map");
    const Map& m = maps_[in];
    if (n.op == "Relu") {
        AddStep({Kind::Relu, in}, out, {m.c, m.h, m.w, m.flat});
    } else if (n.op == "Add") {
        const int in2 = n.inputs.size() == 2 ? Plain(n.inputs[1]) : -1;
        if (in2 < 0) return Refused("second input not a plain map");
        // ONNX would broadcast differing shapes; here both inputs must match exactly, including
        // whether they are flattened.
        const Map& m2 = maps_[in2];
        if (m.c != m2.c || m.h != m2.h || m.w != m2.w || m.flat != m2.flat)
            return Refused("inputs of different shapes");
        AddStep({Kind::Add, in, in2}, out, {m.c, m.h, m.w, m.flat});
    } else if (n.op == "AveragePool" || n.op == "GlobalAveragePool") {
        if (m.flat) return Refused("input not a map");
        if (n.op == "AveragePool") {
            const auto pads = Ints(n, "pads", {0, 0, 0, 0});
            // A kernel as large as the map, without padding, fits at one position only, so it
            // equals a global average whatever the stride: on a 7 x 7 map the kernel must be {7,
            // 7}.
            if (Ints(n, "kernel_shape", {}) != std::vector<int64_t>{m.h, m.w} ||
                pads != std::vector<int64_t>{0, 0, 0, 0} || !NoAutoPad(n))
                return Refused("not a pool over the whole map");
        }
        AddStep({Kind::Pool, in}, out, {m.c, 1, 1});
    } else if (n.op == "Flatten") {
        // Only a 1 x 1 map flattens to the same order in both layouts.
        if (Int(n, "axis", 1) != 1 || m.h != 1 || m.w != 1) return Refused("not a flatten of a 1 x 1 map");
        // No step is made: the output becomes a second name for the same map. The mark sits on
        // that shared map, so the input's own name counts as flat from here on too.
        maps_[in].flat = true;
        names_[out] = in;
    } else if (n.op == "Gemm") {
        return Gemm(n, in, out);
    } else {
        return Refused("not a layer this network has");
    }
    return {};
}

platform::Status XnnTranslation::Pad(const onnx::Node& n, const std::string& out) {
    const int in = Plain(n.inputs[0]);
    if (in < 0 || n.inputs.size() < 2) return Refused("not a pad of a map by constants");
    const onnx::Tensor* pads = TRY(Constant(n.inputs[1], onnx::DataType::Int64));
    if (pads->ints.size() != 8) return Refused("not a pad of a map by constants");
    // The value input is optional and defaults to zero, the only value that a convolution's own
    // padding can stand in for.
    if (n.inputs.size() >= 3 && !n.inputs[2].empty()) {
        const onnx::Tensor* value = TRY(Constant(n.inputs[2], onnx::DataType::Float));
        if (value->floats.size() != 1 || value->floats[0] != 0.0f) return Refused("not a zero pad");
    }
    auto mode = n.attributes.find("mode");
    if (mode != n.attributes.end() && mode->second.s != "constant") return Refused("not a constant pad");
    const auto& p = pads->ints;  // N, C, H, W begins, then ends
    if (p[0] || p[1] || p[4] || p[5]) return Refused("pads batch or channels");
    for (const int64_t v : p)
        if (v < 0 || v > MaxDim) return Refused("pad out of range");
    const Map& m = maps_[in];
    // A pad of nothing is just another name for its input. As a view it would be refused by every
    // reader other than a convolution.
    if (p[2] == 0 && p[3] == 0 && p[6] == 0 && p[7] == 0) {
        names_[out] = in;
        return {};
    }
    if (m.flat) return Refused("pads a vector");
    // The view has the padded size but no step, so XNNPACK never sees it. Pads {0, 0, 1, 1, 0, 0,
    // 2, 2} on a 112 x 112 map give a 115 x 115 view with top 1, right 2, bottom 2 and left 1.
    Map view{m.c, m.h + p[2] + p[6], m.w + p[3] + p[7]};
    view.source = in;
    view.pad[0] = p[2], view.pad[1] = p[7], view.pad[2] = p[6], view.pad[3] = p[3];
    NewMap(out, view);
    return {};
}

platform::Status XnnTranslation::Conv(const onnx::Node& n, const std::string& out) {
    int in = Find(n.inputs[0]);
    if (in < 0 || n.inputs.size() < 2) return Refused("unknown input");
    Step s{Kind::Conv};
    // For a padded view the step takes over the waiting pad and reads the unpadded source. From
    // here on m is that source, so its sizes do not yet include the padding.
    if (const int source = maps_[in].source; source >= 0) {
        std::copy(std::begin(maps_[in].pad), std::end(maps_[in].pad), s.pad);
        in = source;
    }
    const Map& m = maps_[in];
    if (m.flat) return Refused("not a 2-D convolution with constant weights");
    const onnx::Tensor* w = TRY(Constant(n.inputs[1], onnx::DataType::Float));
    if (w->dims.size() != 4) return Refused("not a 2-D convolution with constant weights");
    const int64_t group = Int(n, "group", 1), o = w->dims[0], kh = w->dims[2], kw = w->dims[3];
    // A plain convolution's filters span all input channels; a depthwise one has a single filter
    // per channel and as many outputs as inputs. Other groupings have no step kind.
    if (group == 1 && w->dims[1] == m.c) s.kind = Kind::Conv;
    else if (group == m.c && o == m.c && w->dims[1] == 1) s.kind = Kind::Depthwise;
    else return Refused("grouped other than depthwise");
    const auto pads = Ints(n, "pads", {0, 0, 0, 0}), strides = Ints(n, "strides", {1, 1}),
               dilations = Ints(n, "dilations", {1, 1});
    if (Ints(n, "kernel_shape", {kh, kw}) != std::vector<int64_t>{kh, kw} || pads.size() != 4 || strides.size() != 2 ||
        dilations.size() != 2 || !NoAutoPad(n))
        return Refused("attributes not understood");
    // ONNX orders pads top, left, bottom, right, the steps top, right, bottom, left: {0, 1, 2, 3}
    // adds 0, 3, 2, 1. Added and not assigned, so that a folded Pad node's share is kept.
    s.pad[0] += pads[0], s.pad[1] += pads[3], s.pad[2] += pads[2], s.pad[3] += pads[1];
    s.kh = kh, s.kw = kw, s.sh = strides[0], s.sw = strides[1], s.dh = dilations[0], s.dw = dilations[1];
    // Checked on the summed pads and before the span below, whose products would otherwise be
    // unbounded.
    for (const int64_t v : {s.pad[0], s.pad[1], s.pad[2], s.pad[3], kh, kw, s.sh, s.sw, s.dh, s.dw, o})
        if (v < 0 || v > MaxDim) return Refused("attribute out of range");
    if (kh < 1 || kw < 1 || s.sh < 1 || s.sw < 1 || s.dh < 1 || s.dw < 1 || o < 1)
        return Refused("empty kernel or stride");
    // The span is how far the dilated kernel can move from its first position. Height 112 with
    // pads 1 and 1, kernel 3 and dilation 1 gives 114 - 2 - 1 = 111; at stride 2 the output is 111
    // / 2 + 1 = 56 rows, rounded down. A negative span means that not even one position fits.
    const int64_t spanH = m.h + s.pad[0] + s.pad[2] - s.dh * (kh - 1) - 1,
                  spanW = m.w + s.pad[1] + s.pad[3] - s.dw * (kw - 1) - 1;
    if (spanH < 0 || spanW < 0) return Refused("kernel larger than its input");

    // ONNX's O x I x kh x kw to XNNPACK's O x kh x kw x I (1 x kh x kw x C when depthwise).
    const int64_t i = w->dims[1];
    std::vector<float> filter(w->floats.size());
    for (int64_t oc = 0; oc < o; ++oc)
        for (int64_t ic = 0; ic < i; ++ic)
            for (int64_t y = 0; y < kh; ++y)
                for (int64_t x = 0; x < kw; ++x) {
                    const float v = w->floats[((oc * i + ic) * kh + y) * kw + x];
                    // With i = 3 and a 3 x 3 kernel, the weight at oc 0, ic 1, y 0, x 2 is read
                    // from index 11 and written to (0 * 3 + 2) * 3 + 1 = 7. In the depthwise case
                    // i is 1, and the output channel becomes the innermost index.
                    if (s.kind == Kind::Conv) filter[((oc * kh + y) * kw + x) * i + ic] = v;
                    else filter[(y * kw + x) * o + oc] = v;
                }
    s.filter = weights_.Add(std::move(filter));
    if (n.inputs.size() >= 3 && !n.inputs[2].empty()) {
        const onnx::Tensor* b = TRY(Constant(n.inputs[2], onnx::DataType::Float));
        if (b->dims != std::vector<int64_t>{o}) return Refused("bias not a constant of one value per output");
        s.bias = weights_.Add(b->floats);
    }
    s.in = in;
    const Map written{o, spanH / s.sh + 1, spanW / s.sw + 1};
    AddStep(std::move(s), out, written);
    return {};
}

// A crop from the start of one spatial axis of a stride-1 convolution's output that only this
// crop reads: the same as less padding on that convolution's far side.
platform::Status XnnTranslation::Slice(const onnx::Node& n, const std::string& out) {
    const int in = Plain(n.inputs[0]);
    if (in < 0 || maps_[in].step < 0 || n.inputs.size() < 3) return Refused("not a crop of a layer's output");
    Step& s = steps_[maps_[in].step];
    // Shrinking the convolution changes its output for whoever reads it, so another reader of this
    // name, or its being a graph output, rules the crop out.
    if ((s.kind != Kind::Conv && s.kind != Kind::Depthwise) || uses_[n.inputs[0]] != 1)
        return Refused("not the only crop of a convolution");
    // Reads an optional integer input, where absent or unnamed means the fallback. Missing starts
    // or ends come back empty and fail the size test; a missing axes becomes 0, which is not a
    // spatial axis and is refused as well.
    auto ints = [&](size_t k, std::vector<int64_t> fallback) -> platform::Result<std::vector<int64_t>> {
        if (n.inputs.size() <= k || n.inputs[k].empty()) return fallback;
        return TRY(Constant(n.inputs[k], onnx::DataType::Int64))->ints;
    };
    const auto starts = TRY(ints(1, {})), ends = TRY(ints(2, {})), axes = TRY(ints(3, {0})), steps = TRY(ints(4, {1}));
    if (starts.size() != 1 || ends.size() != 1 || axes.size() != 1 || steps.size() != 1)
        return Refused("not a crop of one axis by constants");
    // Negative axes count from the back of the four dimensions: -1 becomes 3, the width.
    const int64_t axis = axes[0] < 0 ? axes[0] + 4 : axes[0];
    if ((axis != 2 && axis != 3) || starts[0] != 0 || steps[0] != 1)
        return Refused("not a crop from the start of a spatial axis");
    Map& m = maps_[in];
    int64_t& size = axis == 2 ? m.h : m.w;
    int64_t& farPad = axis == 2 ? s.pad[2] : s.pad[1];
    // An end beyond the map is clipped to its size, so a very large end cuts nothing; a zero or
    // negative one is refused. With width 112, kernel 3 and pads 2 and 2 the output is 114 wide;
    // an end of 112 cuts 2 and takes the right pad from 2 to 0. Stride 1 is required because only
    // then is one column of padding worth exactly one column of output.
    const int64_t end = std::min(ends[0], size), cut = size - end;
    if (end < 1 || (axis == 2 ? s.sh : s.sw) != 1 || cut > farPad) return Refused("crops more than the padding");
    farPad -= cut;
    // Also updates the map itself, so that later layers and Define see the cropped size under both
    // names.
    size = end;
    names_[out] = in;
    return {};
}

platform::Status XnnTranslation::Gemm(const onnx::Node& n, int in, const std::string& out) {
    const Map& m = maps_[in];
    // Weights as output x input (ONNX's transB = 1) are XNNPACK's layout.
    constexpr const char* NotDense = "not a dense layer on a vector with its weights as output x input";
    if (!m.flat || n.inputs.size() < 2) return Refused(NotDense);
    const onnx::Tensor* b = TRY(Constant(n.inputs[1], onnx::DataType::Float));
    // The step has no place for a scale factor or a transposed input, so alpha and beta must be 1
    // and transA 0. transB is 0 when absent, so it has to be given as 1.
    if (b->dims.size() != 2 || Int(n, "transA", 0) != 0 || Int(n, "transB", 0) != 1 ||
        Float(n, "alpha", 1.0f) != 1.0f || Float(n, "beta", 1.0f) != 1.0f)
        return Refused(NotDense);
    const int64_t o = b->dims[0];
    if (b->dims[1] != m.c || o < 1) return Refused("weights of another size");
    Step s{Kind::Dense, in};
    s.filter = weights_.Add(b->floats);
    if (n.inputs.size() >= 3 && !n.inputs[2].empty()) {
        const onnx::Tensor* c = TRY(Constant(n.inputs[2], onnx::DataType::Float));
        if (c->dims != std::vector<int64_t>{o}) return Refused("bias not one value per output");
        s.bias = weights_.Add(c->floats);
    }
    // The result is marked flat, so another Gemm can read it directly, with or without a Relu in
    // between.
    AddStep(std::move(s), out, {o, 1, 1, true});
    return {};
}

platform::Status XnnTranslation::Define(xnn_subgraph* sg) const {
    constexpr float Inf = std::numeric_limits<float>::infinity();
    // One XNNPACK id per map. Padded views keep the invalid id, which no step uses because Conv
    // reads their source. Steps stand in graph order, so an input's id is set before its reader
    // needs it.
    std::vector<uint32_t> ids(maps_.size(), XNN_INVALID_VALUE_ID);
    std::vector<bool> isVector(maps_.size(), false);
    bool ok = true;
    // Failure is sticky: once one definition fails, ok stays false, later ones are skipped and
    // return the invalid id, and the test at the end of the step reports it.
    auto define = [&](std::vector<size_t> dims, const void* data, uint32_t external, uint32_t flags) {
        uint32_t id = XNN_INVALID_VALUE_ID;
        ok = ok && xnn_define_tensor_value(sg, xnn_datatype_fp32, dims.size(), dims.data(), data, external, flags,
                                           &id) == xnn_status_success;
        return id;
    };
    // A buffer of -1 is a bias the layer does not have; XNNPACK takes the invalid id as no bias.
    auto constant = [&](int buffer, std::vector<size_t> dims) {
        return buffer < 0 ? XNN_INVALID_VALUE_ID
                          : define(std::move(dims), weights_.buffers[buffer].data(), XNN_INVALID_VALUE_ID, 0);
    };
    ids[0] = define({1, size_t(maps_[0].h), size_t(maps_[0].w), size_t(maps_[0].c)}, nullptr, 0,
                    XNN_VALUE_FLAG_EXTERNAL_INPUT);
    for (const Step& s : steps_) {
        const Map& in = maps_[s.in];
        const Map& out = maps_[s.out];
        const auto o = static_cast<size_t>(out.c);
        // A flattened map stays 1 x 1 x 1 x c to XNNPACK (the dense layer reshapes its input); only
        // the dense layer writes vectors, and what runs on them.
        isVector[s.out] = s.kind == Kind::Dense || ((s.kind == Kind::Relu || s.kind == Kind::Add) && isVector[s.in]);
        const bool isOutput = s.out == output_;
        ids[s.out] = define(isVector[s.out] ? std::vector<size_t>{1, o}
                                            : std::vector<size_t>{1, size_t(out.h), size_t(out.w), o},
                            nullptr, isOutput ? 1 : XNN_INVALID_VALUE_ID,
                            isOutput ? XNN_VALUE_FLAG_EXTERNAL_OUTPUT : 0);
        const auto pad = [&](int k) { return static_cast<uint32_t>(s.pad[k]); };
        enum xnn_status status = xnn_status_success;
        switch (s.kind) {
            case Kind::Conv: {
                const uint32_t f = constant(s.filter, {o, size_t(s.kh), size_t(s.kw), size_t(in.c)}),
                               b = constant(s.bias, {o});
                // The invalid id stands for both a missing bias and a failed definition. Without
                // this test, a bias that could not be defined would pass as a layer without one.
                if (ok)
                    status = xnn_define_convolution_2d(sg, pad(0), pad(1), pad(2), pad(3), uint32_t(s.kh),
                                                       uint32_t(s.kw), uint32_t(s.sh), uint32_t(s.sw), uint32_t(s.dh),
                                                       uint32_t(s.dw), 1, size_t(in.c), o, -Inf, Inf, ids[s.in], f, b,
                                                       ids[s.out], 0);
                break;
            }
            case Kind::Depthwise: {
                // The depth multiplier is 1, so input and output channels are equal and o serves
                // for both.
                const uint32_t f = constant(s.filter, {1, size_t(s.kh), size_t(s.kw), o}), b = constant(s.bias, {o});
                if (ok)
                    status = xnn_define_depthwise_convolution_2d(sg, pad(0), pad(1), pad(2), pad(3), uint32_t(s.kh),
                                                                 uint32_t(s.kw), uint32_t(s.sh), uint32_t(s.sw),
                                                                 uint32_t(s.dh), uint32_t(s.dw), 1, o, -Inf, Inf,
                                                                 ids[s.in], f, b, ids[s.out], 0);
                break;
            }
            case Kind::Relu: status = xnn_define_clamp(sg, 0.0f, Inf, ids[s.in], ids[s.out], 0); break;
            case Kind::Add: status = xnn_define_add2(sg, -Inf, Inf, ids[s.in], ids[s.in2], ids[s.out], 0); break;
            case Kind::Pool:
                status = xnn_define_global_average_pooling_2d(sg, -Inf, Inf, ids[s.in], ids[s.out], 0);
                break;
            case Kind::Dense: {
                // The flag lets the layer take a pooled 1 x 1 x 1 x c map as a row of c values, so
                // Flatten needs no layer of its own.
                const uint32_t f = constant(s.filter, {o, size_t(in.c)}), b = constant(s.bias, {o});
                if (ok)
                    status = xnn_define_fully_connected(sg, -Inf, Inf, ids[s.in], f, b, ids[s.out],
                                                        XNN_FLAG_TENSORFLOW_RESHAPE_2D);
                break;
            }
        }
        // Stops at the first refused layer. What was defined before it stays in the subgraph,
        // which is then incomplete and must not be made into a runtime.
        if (!ok || status != xnn_status_success)
            return platform::Error{"XNNPACK refuses the layer writing \"" + s.name + "\""};
    }
    return {};
}

}  // namespace BrushDetection
