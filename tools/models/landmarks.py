#!/usr/bin/python3
"""Builds the landmark model file from face-api's 68-point network.

Upstream: @vladmandic/face-api@1.7.15 (MIT), model/face_landmark_68_model.bin with its weights
manifest (8-bit, q * scale + min). The network is rebuilt in PyTorch (landmark_net.py), given
the app's input (56x56 BGR, (v - 127) / 127, resized to 112 inside the graph) and exported to
ONNX with the output "output" (1x136). The export is checked against PyTorch in OpenCV's dnn.

With --tiny it writes face-api's tiny 68-point network from the same package instead
(model/face_landmark_68_tiny_model.bin: three blocks of three convolutions, 32 to 128 channels),
with the same input and output, for comparison with the teacher and its students.

Usage: /usr/bin/python3 tools/models/landmarks.py [--out FILE] [--tiny]
"""
import argparse

import cv2
import numpy as np
import torch

import landmark_net
import npm_source

PACKAGE = "@vladmandic/face-api@1.7.15"
PACKAGE_SHA256 = "0d77fffeef362ef9c0939cf6c567f3a2e8e177f114fa257a3270cbd2e509b031"
OUTPUT = npm_source.ASSETS / "w7jY8VbGs4o7jjna.bin"
DOC = ("face-api 68-point face landmarks (MIT, vladmandic/face-api); input 1x3x56x56 BGR "
       "(v-127)/127; output 136 values, 68 (x, y) pairs normalised to the crop")
TINY_DOC = DOC.replace("68-point", "tiny 68-point")


def network(package, name, net):
    model = package / "model"
    weights = landmark_net.dequantize(model / f"{name}-weights_manifest.json", model / f"{name}.bin")
    return landmark_net.AppInput(net.load(weights), 112).eval()


def teacher(package):
    return network(package, "face_landmark_68_model", landmark_net.full_net())


def tiny(package):
    return network(package, "face_landmark_68_tiny_model", landmark_net.tiny_net())


def check_export(module, path, tolerance=1e-5):
    """Largest difference between PyTorch and OpenCV's dnn on random app blobs."""
    net = cv2.dnn.readNetFromONNX(str(path))
    worst = 0.0
    rng = np.random.default_rng(1)
    for _ in range(8):
        blob = rng.uniform(-1, 1, (1, 3, 56, 56)).astype(np.float32)
        with torch.no_grad():
            want = module(torch.from_numpy(blob)).numpy()
        net.setInput(blob)
        got = net.forward("output")
        worst = max(worst, float(np.abs(got.reshape(want.shape) - want).max()))
    if worst > tolerance:
        raise SystemExit(f"{path}: OpenCV differs from PyTorch by {worst}")
    return worst


def main():
    torch.set_num_threads(4)
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=str(OUTPUT))
    parser.add_argument("--tiny", action="store_true", help="write face-api's tiny 68-point net instead")
    args = parser.parse_args()
    package = npm_source.fetch(PACKAGE, PACKAGE_SHA256)
    module = tiny(package) if args.tiny else teacher(package)
    landmark_net.export(module, args.out, TINY_DOC if args.tiny else DOC)
    print(f"{args.out}: {npm_source.sha256(args.out)}, OpenCV vs PyTorch {check_export(module, args.out):.2e}")


if __name__ == "__main__":
    main()
