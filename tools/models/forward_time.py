"""Median forward time of an OpenCV dnn network, the figure the model notes report."""
import statistics
import time

import cv2


def median_ms(net, blob, outputs, runs=200, threads=4):
    cv2.setNumThreads(threads)
    net.setInput(blob)
    net.forward(outputs)
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        net.setInput(blob)
        net.forward(outputs)
        times.append((time.perf_counter() - start) * 1000)
    return statistics.median(times)
