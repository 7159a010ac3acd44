"""The 68-point landmark networks of face-api rebuilt in PyTorch, and their ONNX export.

Upstream: vladmandic/face-api (MIT; originally justadudewhohacks/face-api.js). The networks take
a 112x112 RGB face, (v - mean RGB) / 255, pass it through dense blocks of separable
convolutions (TensorFlow "same" padding), average-pool the last map and end in a dense layer to
136 values: 68 (x, y) pairs in [0, 1] of the input square. The full net has four blocks of four
convolutions (32, 64, 128, 256 channels); the tiny net three blocks of three (32, 64, 128).

The app feeds a 56x56 BGR crop as (v - 127) / 127 and reads the output "output". `AppInput`
turns that back into what the network was trained on: a 1x1 convolution undoes the app's
normalisation, swaps the channels and applies the network's own, and a bilinear resize brings
the crop to the network's input size.
"""
import json

import numpy as np
import onnx
import torch
import torch.nn.functional as F
from onnx import numpy_helper

import onnx_edit

MEAN_RGB = (122.782, 117.001, 104.298)
APP_SIZE = 56


def dequantize(manifest_path, bin_path):
    """Weights by name: each tensor is stored as uint8 q and means q * scale + min."""
    manifest = json.loads(open(manifest_path).read())
    data = open(bin_path, "rb").read()
    weights, offset = {}, 0
    for group in manifest:
        for entry in group["weights"]:
            q = entry["quantization"]
            assert q["dtype"] == "uint8", entry["name"]
            count = int(np.prod(entry["shape"]))
            raw = np.frombuffer(data, np.uint8, count, offset).astype(np.float32)
            offset += count
            weights[entry["name"]] = (raw * q["scale"] + q["min"]).reshape(entry["shape"])
    if offset != len(data):
        raise SystemExit(f"{bin_path}: {len(data) - offset} bytes left over after the manifest")
    return weights


def same_pad_stride2(x):
    # TensorFlow "same" for a 3x3 kernel at stride 2 on an even size: one row and one column of
    # padding after the data only.
    return F.pad(x, (0, 1, 0, 1))


# OpenCV 4.6 runs a 3x3 depthwise convolution on its fast path only when the input is at least
# FAST_DEPTHWISE_WIDTH wide and any padding (at most 1) is the convolution's own; otherwise it
# takes a generic path several times slower, and a separate Pad costs a copy. So stride-1
# convolutions pad inside the convolution, and narrower maps are padded out to that width
# and the extra columns cut off again.
FAST_DEPTHWISE_WIDTH = 18


class SeparableConv(torch.nn.Module):
    def __init__(self, cin, cout, stride, width):
        """WIDTH: the width of the map the convolution puts out."""
        super().__init__()
        self.stride, self.width = stride, width
        self.depthwise = torch.nn.Conv2d(cin, cin, 3, stride, groups=cin, bias=False)
        self.pointwise = torch.nn.Conv2d(cin, cout, 1)

    def spatial(self, x):
        weight, groups = self.depthwise.weight, self.depthwise.groups
        if self.stride == 2:
            return F.conv2d(same_pad_stride2(x), weight, stride=2, groups=groups)
        if self.width >= FAST_DEPTHWISE_WIDTH:
            return F.conv2d(x, weight, padding=1, groups=groups)
        widened = F.pad(x, (1, FAST_DEPTHWISE_WIDTH - self.width - 1, 1, 1))
        return F.conv2d(widened, weight, groups=groups)[..., :self.width]

    def forward(self, x):
        return self.pointwise(self.spatial(x))

    def load(self, w, prefix):
        self.depthwise.weight.data = torch.from_numpy(w[f"{prefix}/depthwise_filter"].transpose(2, 3, 0, 1).copy())
        self.pointwise.weight.data = torch.from_numpy(w[f"{prefix}/pointwise_filter"].transpose(3, 2, 0, 1).copy())
        self.pointwise.bias.data = torch.from_numpy(w[f"{prefix}/bias"].copy())


class PlainConv(torch.nn.Module):
    """The first block's head: a plain 3x3 convolution at stride 2."""

    def __init__(self, cin, cout):
        super().__init__()
        self.conv = torch.nn.Conv2d(cin, cout, 3, 2)

    def forward(self, x):
        return self.conv(same_pad_stride2(x))

    def load(self, w, prefix):
        self.conv.weight.data = torch.from_numpy(w[f"{prefix}/filters"].transpose(3, 2, 0, 1).copy())
        self.conv.bias.data = torch.from_numpy(w[f"{prefix}/bias"].copy())


class DenseBlock(torch.nn.Module):
    """conv0 (stride 2) then convs whose inputs are the ReLU of the sum of all earlier outputs."""

    def __init__(self, cin, cout, convs, first, width):
        """WIDTH: the width of the block's output map."""
        super().__init__()
        head = PlainConv(cin, cout) if first else SeparableConv(cin, cout, 2, width)
        self.convs = torch.nn.ModuleList([head] +
                                         [SeparableConv(cout, cout, 1, width) for _ in range(convs - 1)])

    def forward(self, x):
        x = F.relu(self.convs[0](x))
        total = x
        for conv in self.convs[1:]:
            total = total + conv(x)
            x = F.relu(total)
        return x

    def load(self, w, prefix):
        for i, conv in enumerate(self.convs):
            conv.load(w, f"{prefix}/conv{i}")


class LandmarkNet(torch.nn.Module):
    """The network as trained: NCHW input already normalised, output 136 values."""

    def __init__(self, channels, convs, input_size=112):
        """CONVS: convolutions per block, one count for all blocks or a list of counts."""
        super().__init__()
        self.input_size = input_size
        cins = [3] + channels[:-1]
        counts = convs if isinstance(convs, list) else [convs] * len(channels)
        self.blocks = torch.nn.ModuleList([DenseBlock(a, b, n, i == 0, input_size // 2 ** (i + 1))
                                           for i, (a, b, n) in enumerate(zip(cins, channels, counts))])
        self.pool = input_size // 2 ** len(channels)
        self.fc = torch.nn.Linear(channels[-1], 136)

    def features(self, x):
        """Every block's output map, then the 136 outputs."""
        maps = []
        for block in self.blocks:
            x = block(x)
            maps.append(x)
        # The map is exactly pool x pool here, so this average is the whole map's.
        x = F.avg_pool2d(x, self.pool)
        return maps + [self.fc(torch.flatten(x, 1))]

    def forward(self, x):
        return self.features(x)[-1]

    def load(self, w):
        for i, block in enumerate(self.blocks):
            block.load(w, f"dense{i}")
        self.fc.weight.data = torch.from_numpy(w["fc/weights"].T.copy())
        self.fc.bias.data = torch.from_numpy(w["fc/bias"].copy())
        return self


def full_net():
    return LandmarkNet([32, 64, 128, 256], 4)


def tiny_net():
    return LandmarkNet([32, 64, 128], 3)


class AppInput(torch.nn.Module):
    """App blob (BGR, (v - 127) / 127, 56x56) to the network's own input, then the network."""

    def __init__(self, net, resize_to):
        super().__init__()
        self.net, self.resize_to = net, resize_to
        conv = torch.nn.Conv2d(3, 3, 1)
        weight = torch.zeros(3, 3, 1, 1)
        for rgb in range(3):
            # RGB channel c is blob channel 2 - c; v = 127 * blob + 127.
            weight[rgb, 2 - rgb] = 127 / 255
        conv.weight.data = weight
        conv.bias.data = torch.tensor([(127 - m) / 255 for m in MEAN_RGB])
        self.normalise = conv

    def net_input(self, x):
        x = self.normalise(x)
        if self.resize_to != APP_SIZE:
            # A constant scale, so the graph holds no shape arithmetic for OpenCV to refuse.
            x = F.interpolate(x, scale_factor=self.resize_to / APP_SIZE, mode="bilinear",
                              align_corners=False, recompute_scale_factor=False)
        return x

    def features(self, x):
        return self.net.features(self.net_input(x))

    def forward(self, x):
        return self.net(self.net_input(x))


def export(module, path, doc):
    """ONNX export that OpenCV 4.6 reads: opset 11 with every Pad's pads folded to a constant."""
    module.eval()
    dummy = torch.zeros(1, 3, APP_SIZE, APP_SIZE)
    torch.onnx.export(module, dummy, path, input_names=["input"], output_names=["output"],
                      opset_version=11, do_constant_folding=True)
    model = onnx.load(path)
    fold_pads(model)
    model.doc_string = doc
    onnx.checker.check_model(model)
    onnx.save(model, path)


def fold_pads(model):
    """torch computes Pad's pads at run time (ConstantOfShape, Concat, Reshape, Slice, Cast);
    OpenCV 4.6 wants them as an initializer and no empty fill value. Evaluate the chain here
    and replace it."""
    graph = model.graph
    consts = {i.name: numpy_helper.to_array(i) for i in graph.initializer}
    for node in graph.node:
        if node.op_type == "Constant":
            consts[node.output[0]] = numpy_helper.to_array(node.attribute[0].t)
    producers = {o: n for n in graph.node for o in n.output}

    def value(name):
        if name in consts:
            return consts[name]
        node = producers[name]
        args = [value(i) for i in node.input]
        op = node.op_type
        attrs = {a.name: onnx.helper.get_attribute_value(a) for a in node.attribute}
        if op == "ConstantOfShape":
            fill = numpy_helper.to_array(attrs["value"]) if "value" in attrs else np.zeros(1, np.float32)
            out = np.full(args[0].astype(np.int64), fill[0], fill.dtype)
        elif op == "Concat":
            out = np.concatenate(args, attrs.get("axis", 0))
        elif op == "Reshape":
            out = args[0].reshape(args[1])
        elif op == "Cast":
            out = args[0].astype(onnx.mapping.TENSOR_TYPE_TO_NP_TYPE[attrs["to"]])
        elif op == "Slice":
            data, starts, ends = args[:3]
            axes = args[3] if len(args) > 3 else np.arange(len(starts))
            steps = args[4] if len(args) > 4 else np.ones(len(starts), np.int64)
            index = [slice(None)] * data.ndim
            for a, s, e, st in zip(axes, starts, ends, steps):
                index[int(a)] = slice(int(s), int(e) if abs(int(e)) < 2 ** 62 else None, int(st))
            out = data[tuple(index)]
        elif op == "Transpose":
            out = np.transpose(args[0], attrs.get("perm"))
        else:
            raise SystemExit(f"cannot fold {op} feeding a Pad")
        consts[name] = out
        return out

    for node in graph.node:
        if node.op_type == "Pad" and node.input[1] not in {i.name for i in graph.initializer}:
            pads = value(node.input[1]).astype(np.int64)
            init = numpy_helper.from_array(pads, f"{node.name or node.output[0]}_pads")
            graph.initializer.append(init)
            node.input[1] = init.name
        if node.op_type == "Pad" and len(node.input) == 3 and not node.input[2]:
            del node.input[2]  # an empty constant_value: OpenCV looks it up by its empty name
    onnx_edit.keep_only(graph)
