#!/usr/bin/python3
"""Builds the activity model file: a fixed motion-energy measure, NOT a learned activity model.

No public pretrained clip classifier fits the app's contract, so this network computes one
documented number from the clip and lays the 600 outputs out so that the brushing class's rank
follows it:

  input   1x3x16x112x112 (channel, time, height, width), the app's blob: RGB crops with the
          channels swapped to BGR, minus the mean (114.7748, 107.7354, 99.475), scale 1.
  E       mean over the 15 frame steps and the lower half of the frame (rows 56 to 111) of
          |Y(t + 1) - Y(t)|, Y = 0.114 B + 0.587 G + 0.299 R, in grey levels. The mean offsets
          cancel in the difference. The lower half of the crop is where the hand and brush are.
  output  1x600, "output": class 53 scores E; every other class scores a constant. Ranked
          from the top, the other classes' constants are 30 values evenly spaced from 4 T down
          to T, then 569 values evenly spaced below T down to 0 (T = THRESHOLD). So the
          brushing rank is 1 when E >= 4 T, 30 (the app's "brushing" bound) when E = T, and
          grows past 30 as soon as E < T.

Built from a 1x1x1 and a 2x1x1 3-D convolution, ReLU, a 3-D average pool over the whole clip
half and a dense layer, all of which OpenCV 4.6's dnn runs.

Usage: /usr/bin/python3 tools/models/activity.py [--out FILE]
"""
import argparse

import numpy as np
import onnx
import torch

import npm_source

OUTPUT = npm_source.ASSETS / "Ygt89czxw4y9jNbH.bin"
FRAMES, SIZE, CLASSES, BRUSH = 16, 112, 600, 53
# Grey levels of mean frame-to-frame change in the lower half. A still face under camera-like
# noise gives about 1 and a brush-and-hand shape swinging at 3 Hz about 13.5
# (tools/models/activity_check.py). Talking moves the lower half too (the animated talking in
# opencv-doc's Megamind.avi gives 0.7 to 27), so this is a gate that says "something moves by
# the mouth"; telling brushing from talking is left to the motion rules that follow it.
THRESHOLD = 4.0
LUMA_BGR = (0.114, 0.587, 0.299)
DOC = ("NOT a learned activity model. Class 53 scores the mean absolute frame-to-frame luma "
       "change in the lower half of the 16-frame clip (grey levels); the other 599 classes "
       f"score fixed constants, 29 of them above {THRESHOLD}, so class 53 ranks 30 or better "
       f"exactly when that motion energy is at least {THRESHOLD}.")


def ladder(threshold=THRESHOLD):
    """The other classes' constant scores, highest first."""
    top = np.linspace(4 * threshold, threshold, 30)
    rest = np.linspace(threshold, 0, 570)[1:]
    return np.concatenate([top, rest]).astype(np.float32)


class MotionEnergy(torch.nn.Module):
    def __init__(self, threshold=THRESHOLD):
        super().__init__()
        self.luma = torch.nn.Conv3d(3, 1, 1, bias=False)
        self.luma.weight.data = torch.tensor(LUMA_BGR).reshape(1, 3, 1, 1, 1)
        # Both signs of the frame difference; their ReLUs add up to its absolute value.
        self.step = torch.nn.Conv3d(1, 2, (2, 1, 1), bias=False)
        self.step.weight.data = torch.tensor([[-1.0, 1.0], [1.0, -1.0]]).reshape(2, 1, 2, 1, 1)
        # One average per sign and half: (sign, top/bottom) after flattening.
        self.pool = torch.nn.AvgPool3d((FRAMES - 1, SIZE // 2, SIZE))
        self.classes = torch.nn.Linear(4, CLASSES)
        weight = torch.zeros(CLASSES, 4)
        weight[BRUSH, 1] = weight[BRUSH, 3] = 1.0  # the bottom half of both signs
        bias = torch.zeros(CLASSES)
        others = [c for c in range(CLASSES) if c != BRUSH]
        bias[others] = torch.from_numpy(ladder(threshold))
        self.classes.weight.data, self.classes.bias.data = weight, bias

    def forward(self, clip):
        x = torch.relu(self.step(self.luma(clip)))
        return self.classes(torch.flatten(self.pool(x), 1))


def main():
    torch.set_num_threads(4)
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=str(OUTPUT))
    args = parser.parse_args()
    module = MotionEnergy().eval()
    dummy = torch.zeros(1, 3, FRAMES, SIZE, SIZE)
    torch.onnx.export(module, dummy, args.out, input_names=["input"], output_names=["output"],
                      opset_version=11)
    model = onnx.load(args.out)
    model.doc_string = DOC
    onnx.helper.set_model_props(model, {"learned": "no", "brush_class": str(BRUSH),
                                        "brush_score": "mean |dY/dt| over the clip's lower half, grey levels",
                                        "threshold": str(THRESHOLD)})
    onnx.checker.check_model(model)
    onnx.save(model, args.out)
    print(f"{args.out}: {npm_source.sha256(args.out)}")


if __name__ == "__main__":
    main()
