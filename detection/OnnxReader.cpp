/*
 * Parses a serialized ONNX model held in memory into a Graph of nodes, initializers, inputs and
 * output names. ReadModel finds the graph field and hands its bytes to ReadGraph, which opens a
 * nested Wire for each sub-message and passes it to the reader for that part. The readers loop
 * alike: Next takes a field's key, then one value method or Skip must consume its value before the
 * next key. TRY passes the first error up, and callers put the part's name in front, as in "graph:
 * node 3 (Conv): attribute 'value': ...". Strings and numbers are copied out, so the result does
 * not point into the input.
 */
#include "detection/OnnxReader.h"

#include <bit>
#include <cstring>

namespace BrushDetection::onnx {

// Floats and raw tensor data are copied with memcpy and no byte swap, so a big-endian build would
// read wrong values; varints are put together by shifts and do not depend on it.
static_assert(std::endian::native == std::endian::little, "ONNX stores raw tensor data little-endian");

namespace {

// The field numbers of the messages read, as onnx.proto numbers them; fields not named here are
// skipped.
enum class ModelField : uint32_t { Graph = 7 };
// Field numbers count only within their own message, so each message has its own enum: 1 is a node
// in a graph but an input in a node.
enum class GraphField : uint32_t { Node = 1, Initializer = 5, Input = 11, Output = 12 };
enum class NodeField : uint32_t { Input = 1, Output = 2, OpType = 4, Attribute = 5 };
enum class AttributeField : uint32_t { Name = 1, Float = 2, Int = 3, String = 4, Tensor = 5, Ints = 8 };
enum class TensorField : uint32_t {
    Dims = 1,
    DataType = 2,
    FloatData = 4,
    Int64Data = 7,
    Name = 8,
    RawData = 9,
    DataLocation = 14
};
// ValueInfoProto > TypeProto > TypeProto.Tensor > TensorShapeProto > Dimension.
enum class ValueInfoField : uint32_t { Name = 1, Type = 2 };
enum class TypeField : uint32_t { Tensor = 1 };
enum class TensorTypeField : uint32_t { Shape = 2 };
enum class ShapeField : uint32_t { Dim = 1 };
enum class DimensionField : uint32_t { Value = 1 };

constexpr uint64_t InFile = 0;  // TensorProto.DataLocation.DEFAULT; anything else is stored elsewhere

// The low three bits of a key. The values 3, 4, 6 and 7 have no entry; a field that carries one
// ends in an error, because without a known length the next key cannot be found.
enum class WireType : uint32_t { Varint = 0, Fixed64 = 1, Bytes = 2, Fixed32 = 5 };

std::string WireTypeText(WireType type) {
    switch (type) {
        case WireType::Varint: return "varint";
        case WireType::Fixed64: return "fixed64";
        case WireType::Bytes: return "length-delimited";
        case WireType::Fixed32: return "fixed32";
    }
    return std::to_string(static_cast<uint32_t>(type));
}

// One field's key, with the byte of the file it starts at.
struct Field {
    uint32_t number = 0;
    WireType type{};
    size_t at = 0;
};

std::string At(size_t offset) { return "at byte " + std::to_string(offset) + ": "; }

// Protobuf's wire format, read field by field. Every damage (a length past the end, a wire type
// that is not the field's, a varint longer than ten bytes) is an error that says at which byte of
// the file it is: each reader keeps the whole file's start.
class Wire {
public:
    explicit Wire(std::string_view file) : Wire(file, file.data()) {}

    bool AtEnd() const { return p_ == end_; }
    size_t Start() const { return static_cast<size_t>(begin_ - file_); }
    // A reader of a length-delimited field's bytes.
    Wire Open(std::string_view inner) const { return Wire(inner, file_); }

    // Leaves the cursor on the field's value, so exactly one value method or Skip must follow with
    // the returned field. The key holds the number above three bits of wire type: byte 0x3A is 58,
    // which gives number 58 >> 3 = 7 and type 58 & 7 = 2, the model's graph as length-delimited
    // bytes.
    platform::Result<Field> Next() {
        const size_t at = Offset();
        const uint64_t key = TRY(ReadVarint());
        const Field field{static_cast<uint32_t>(key >> 3), static_cast<WireType>(key & 7), at};
        if (field.number == 0) return platform::Error{At(at) + "field number 0"};
        return field;
    }

    platform::Result<uint64_t> Varint(const Field& f) {
        TRY(Expect(f, WireType::Varint));
        return ReadVarint();
    }
    // The view points into the caller's buffer, which must outlive it; String makes a copy.
    platform::Result<std::string_view> Bytes(const Field& f) {
        TRY(Expect(f, WireType::Bytes));
        return ReadBytes();
    }
    platform::Result<std::string> String(const Field& f) { return std::string(TRY(Bytes(f))); }
    platform::Result<float> Fixed32(const Field& f) {
        TRY(Expect(f, WireType::Fixed32));
        return ReadFloat();
    }

    // Fields the readers do not use still have to be stepped over by their wire type, or the next
    // key would be read from the middle of a value.
    platform::Status Skip(const Field& f) {
        switch (f.type) {
            case WireType::Varint: TRY(ReadVarint()); return {};
            case WireType::Fixed64: TRY(Take(8, Offset())); return {};
            case WireType::Bytes: TRY(ReadBytes()); return {};
            case WireType::Fixed32: TRY(Take(4, Offset())); return {};
        }
        return platform::Error{At(f.at) + "field " + std::to_string(f.number) + " has wire type " +
                               WireTypeText(f.type) + ", which this reader does not know"};
    }

    // A repeated int64 field, packed or not.
    platform::Status Int64s(const Field& f, std::vector<int64_t>& out) {
        if (f.type == WireType::Varint) {
            out.push_back(static_cast<int64_t>(TRY(ReadVarint())));
            return {};
        }
        TRY(Expect(f, WireType::Bytes, "varint"));
        // Packed values follow each other without keys, so a nested reader runs to the end of the
        // block; its own end also stops a cut-off value from reading on into the next field.
        Wire packed = Open(TRY(ReadBytes()));
        while (!packed.AtEnd()) out.push_back(static_cast<int64_t>(TRY(packed.ReadVarint())));
        return {};
    }

    // A repeated float field, packed or not.
    platform::Status Floats(const Field& f, std::vector<float>& out) {
        if (f.type == WireType::Fixed32) {
            out.push_back(TRY(ReadFloat()));
            return {};
        }
        TRY(Expect(f, WireType::Bytes, "fixed32"));
        Wire packed = Open(TRY(ReadBytes()));
        while (!packed.AtEnd()) out.push_back(TRY(packed.ReadFloat()));
        return {};
    }

private:
    Wire(std::string_view bytes, const char* file)
        : file_(file), begin_(bytes.data()), p_(bytes.data()), end_(bytes.data() + bytes.size()) {}

    size_t Offset() const { return static_cast<size_t>(p_ - file_); }

    // The alternative serves only the message: repeated fields accept two wire types, so their
    // text reads "not varint or length-delimited".
    platform::Status Expect(const Field& f, WireType type, const char* alternative = nullptr) const {
        if (f.type == type) return {};
        return platform::Error{At(f.at) + "field " + std::to_string(f.number) + " has wire type " +
                               WireTypeText(f.type) + ", not " +
                               (alternative ? std::string(alternative) + " or " : std::string()) + WireTypeText(type)};
    }

    // Seven bits per byte, lowest group first, with the high bit set while more follow: 0xAC 0x02
    // gives 44 + (2 << 7) = 300.
    platform::Result<uint64_t> ReadVarint() {
        const size_t at = Offset();
        uint64_t v = 0;
        // Shifts 0 to 63 allow ten bytes; the bound also keeps the shift below 64, where it would
        // be undefined.
        for (int shift = 0; shift < 64; shift += 7) {
            if (p_ == end_) return platform::Error{At(at) + "a varint runs past the end"};
            const auto b = static_cast<uint8_t>(*p_++);
            v |= static_cast<uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        return platform::Error{At(at) + "a varint longer than ten bytes"};
    }

    // A length, then that many bytes; a damaged length is reported at its own byte.
    platform::Result<std::string_view> ReadBytes() {
        const size_t at = Offset();
        return Take(TRY(ReadVarint()), at);
    }

    platform::Result<float> ReadFloat() {
        const std::string_view s = TRY(Take(4, Offset()));
        float f = 0;
        // The four bytes may sit at any address, so they are copied rather than read through a
        // float pointer, which needs alignment.
        std::memcpy(&f, s.data(), 4);
        return f;
    }

    platform::Result<std::string_view> Take(uint64_t n, size_t at) {
        const auto left = static_cast<uint64_t>(end_ - p_);
        // Compares n with the bytes left, both unsigned 64-bit, before p_ moves; adding a huge
        // damaged length to the pointer first could overflow it.
        if (n > left)
            return platform::Error{At(at) + "a length of " + std::to_string(n) + " runs past the end (" +
                                   std::to_string(left) + " bytes left)"};
        const std::string_view s(p_, n);
        p_ += n;
        return s;
    }

    const char* file_;
    const char* begin_;
    const char* p_;
    const char* end_;
};

// Puts where an error is in front of it.
platform::Status Within(const std::string& where, platform::Status status) {
    if (status.ok()) return status;
    return platform::Error{where + ": " + status.error()};
}

// A message's name when it was read before the damage, else the byte it starts at.
std::string Label(const char* what, const std::string& name, const Wire& w) {
    return name.empty() ? std::string(what) + " at byte " + std::to_string(w.Start())
                        : std::string(what) + " '" + name + "'";
}

// Collects the fields first and checks them after the loop, because fields may come in any order
// and the size check needs type, dims and data together.
platform::Status ReadTensorFields(Wire w, Tensor& t) {
    std::string_view raw;
    bool external = false;
    while (!w.AtEnd()) {
        const Field f = TRY(w.Next());
        switch (static_cast<TensorField>(f.number)) {
            case TensorField::Dims: TRY(w.Int64s(f, t.dims)); break;
            case TensorField::DataType: t.type = static_cast<DataType>(TRY(w.Varint(f))); break;
            case TensorField::FloatData: TRY(w.Floats(f, t.floats)); break;
            case TensorField::Int64Data: TRY(w.Int64s(f, t.ints)); break;
            case TensorField::Name: t.name = TRY(w.String(f)); break;
            case TensorField::RawData: raw = TRY(w.Bytes(f)); break;
            case TensorField::DataLocation: external = TRY(w.Varint(f)) != InFile; break;
            default: TRY(w.Skip(f));
        }
    }
    if (external) return platform::Error{"data stored outside the file"};
    int64_t count = 1;
    for (const int64_t d : t.dims) {
        // Testing before each multiplication keeps count at 2^24 or less, so count * d is at most
        // 2^48 and cannot overflow. 4096 x 4096 just fits, 4096 x 4097 does not; no dims leave
        // count at 1, a scalar.
        if (d < 0 || d > MaxValues || count * d > MaxValues)
            return platform::Error{"dims " + DimsText(t.dims) + " out of range (at most 2^24 values)"};
        count *= d;
    }
    const auto n = static_cast<size_t>(count);
    // One lambda serves both value types. Raw data replaces anything from the typed list and must
    // match exactly: dims 2 x 3 need 24 bytes as float, 48 as int64.
    auto fill = [&](auto& values) -> platform::Status {
        using Value = typename std::decay_t<decltype(values)>::value_type;
        if (!raw.empty()) {
            if (raw.size() != n * sizeof(Value))
                return platform::Error{"raw data of " + std::to_string(raw.size()) + " bytes, not the " +
                                       std::to_string(n * sizeof(Value)) + " of dims " + DimsText(t.dims)};
            values.resize(n);
            std::memcpy(values.data(), raw.data(), raw.size());
        }
        if (values.size() != n)
            return platform::Error{"dims " + DimsText(t.dims) + " hold " + std::to_string(n) + " values, the data " +
                                   std::to_string(values.size())};
        return {};
    };
    if (t.type == DataType::Float) return fill(t.floats);
    if (t.type == DataType::Int64) return fill(t.ints);
    return {};
}

platform::Result<Tensor> ReadTensor(Wire w) {
    Tensor t;
    // t is filled by reference, so a name read before the damage is still there for the label.
    if (auto read = ReadTensorFields(w, t); !read)
        return platform::Error{Label("tensor", t.name, w) + ": " + read.error()};
    return t;
}

// A value is stored by the field it came in, so an absent i, f or t stays an empty optional; ints
// and s have no such mark. The name is returned apart because it becomes the map key.
platform::Status ReadAttributeFields(Wire w, std::string& name, Attribute& a) {
    while (!w.AtEnd()) {
        const Field f = TRY(w.Next());
        switch (static_cast<AttributeField>(f.number)) {
            case AttributeField::Name: name = TRY(w.String(f)); break;
            case AttributeField::Float: a.f = TRY(w.Fixed32(f)); break;
            case AttributeField::Int: a.i = static_cast<int64_t>(TRY(w.Varint(f))); break;
            case AttributeField::String: a.s = TRY(w.String(f)); break;
            case AttributeField::Tensor: a.t = TRY(ReadTensor(w.Open(TRY(w.Bytes(f))))); break;
            case AttributeField::Ints: TRY(w.Int64s(f, a.ints)); break;
            default: TRY(w.Skip(f));
        }
    }
    return {};
}

platform::Status ReadNodeFields(Wire w, Node& n) {
    while (!w.AtEnd()) {
        const Field f = TRY(w.Next());
        switch (static_cast<NodeField>(f.number)) {
            case NodeField::Input: n.inputs.push_back(TRY(w.String(f))); break;
            case NodeField::Output: n.outputs.push_back(TRY(w.String(f))); break;
            case NodeField::OpType: n.op = TRY(w.String(f)); break;
            case NodeField::Attribute: {
                const Wire attribute = w.Open(TRY(w.Bytes(f)));
                std::string name;
                Attribute a;
                // The status is kept first and checked next, because Label must see the name that
                // the read fills in; as arguments of one call their order would not be fixed.
                platform::Status read = ReadAttributeFields(attribute, name, a);
                TRY(Within(Label("attribute", name, attribute), std::move(read)));
                // A repeated attribute name overwrites the earlier one.
                n.attributes[name] = std::move(a);
                break;
            }
            default: TRY(w.Skip(f));
        }
    }
    return {};
}

// The dimensions of a tensor type's shape; a named (free) dimension stays -1.
platform::Status ReadShape(Wire shape, std::vector<int64_t>& dims) {
    while (!shape.AtEnd()) {
        const Field f = TRY(shape.Next());
        if (static_cast<ShapeField>(f.number) != ShapeField::Dim) {
            TRY(shape.Skip(f));
            continue;
        }
        Wire dim = shape.Open(TRY(shape.Bytes(f)));
        // Stays -1 when the dimension carries no value, so the count and order of dims are kept: a
        // free batch size before 3 x 56 x 56 gives -1, 3, 56, 56.
        int64_t value = -1;
        while (!dim.AtEnd()) {
            const Field d = TRY(dim.Next());
            if (static_cast<DimensionField>(d.number) == DimensionField::Value)
                value = static_cast<int64_t>(TRY(dim.Varint(d)));
            else TRY(dim.Skip(d));
        }
        dims.push_back(value);
    }
    return {};
}

// Goes down from type to tensor type to shape. Other kinds of type are skipped, so dims stays
// empty for them, the same as for a scalar or a tensor without a shape.
platform::Status ReadType(Wire typeProto, std::vector<int64_t>& dims) {
    while (!typeProto.AtEnd()) {
        const Field f = TRY(typeProto.Next());
        if (static_cast<TypeField>(f.number) != TypeField::Tensor) {
            TRY(typeProto.Skip(f));
            continue;
        }
        Wire tensorType = typeProto.Open(TRY(typeProto.Bytes(f)));
        while (!tensorType.AtEnd()) {
            const Field t = TRY(tensorType.Next());
            if (static_cast<TensorTypeField>(t.number) == TensorTypeField::Shape)
                TRY(ReadShape(tensorType.Open(TRY(tensorType.Bytes(t))), dims));
            else TRY(tensorType.Skip(t));
        }
    }
    return {};
}

// A graph input's or output's name and fixed dimensions.
platform::Status ReadValueInfoFields(Wire w, std::pair<std::string, std::vector<int64_t>>& value) {
    while (!w.AtEnd()) {
        const Field f = TRY(w.Next());
        switch (static_cast<ValueInfoField>(f.number)) {
            case ValueInfoField::Name: value.first = TRY(w.String(f)); break;
            case ValueInfoField::Type: TRY(ReadType(w.Open(TRY(w.Bytes(f))), value.second)); break;
            default: TRY(w.Skip(f));
        }
    }
    return {};
}

platform::Result<std::pair<std::string, std::vector<int64_t>>> ReadValueInfo(Wire w, const char* what) {
    std::pair<std::string, std::vector<int64_t>> value;
    platform::Status read = ReadValueInfoFields(w, value);
    TRY(Within(Label(what, value.first, w), std::move(read)));
    return value;
}

platform::Status ReadGraph(Wire w, Graph& g) {
    while (!w.AtEnd()) {
        const Field f = TRY(w.Next());
        switch (static_cast<GraphField>(f.number)) {
            case GraphField::Node: {
                const Wire node = w.Open(TRY(w.Bytes(f)));
                // The node goes into the graph first and is filled in place; its index and any op
                // read before the damage then name it in the error.
                Node& n = g.nodes.emplace_back();
                platform::Status read = ReadNodeFields(node, n);
                const std::string where = "node " + std::to_string(g.nodes.size() - 1);
                TRY(Within(n.op.empty() ? where : where + " (" + n.op + ")", std::move(read)));
                break;
            }
            case GraphField::Initializer: {
                Tensor t = TRY(ReadTensor(w.Open(TRY(w.Bytes(f)))));
                // std::move is only a cast here, so operator[] copies the key from t.name before
                // the assignment empties t. A second tensor of the same name replaces the first.
                g.initializers[t.name] = std::move(t);
                break;
            }
            case GraphField::Input: g.inputs.push_back(TRY(ReadValueInfo(w.Open(TRY(w.Bytes(f))), "input"))); break;
            case GraphField::Output:
                // Only the name is kept; the type is still parsed, so damage in it fails the read.
                g.outputs.push_back(TRY(ReadValueInfo(w.Open(TRY(w.Bytes(f))), "output")).first);
                break;
            default: TRY(w.Skip(f));
        }
    }
    return {};
}

}  // namespace

platform::Result<Graph> ReadModel(std::string_view bytes) {
    Wire w(bytes);
    // The optional also records whether a graph was seen, which separates an empty graph from
    // none.
    std::optional<Graph> graph;
    while (!w.AtEnd()) {
        const Field f = TRY(w.Next());
        if (static_cast<ModelField>(f.number) != ModelField::Graph) {
            TRY(w.Skip(f));
            continue;
        }
        if (graph) return platform::Error{At(f.at) + "a second graph"};
        const Wire g = w.Open(TRY(w.Bytes(f)));
        TRY(Within("graph", ReadGraph(g, graph.emplace())));
    }
    if (!graph) return platform::Error{"no graph"};
    return std::move(*graph);
}

std::string DimsText(const std::vector<int64_t>& dims) {
    if (dims.empty()) return "a scalar";
    std::string text;
    for (const int64_t d : dims) text += (text.empty() ? "" : " x ") + std::to_string(d);
    return text;
}

}  // namespace BrushDetection::onnx
