// Reads arbitrary bytes as the landmark network's ONNX file, as FaceModelManager hands the file
// over, and runs whatever loads once on a blank crop.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "detection/LandmarkNetwork.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    auto net = BrushDetection::LandmarkNetwork::FromBytes({reinterpret_cast<const char*>(data), size}, {56, 56});
    if (net) {
        const int shape[] = {1, 3, 56, 56};
        cv::Mat out;
        (void)(*net)->Forward(cv::Mat(4, shape, CV_32F, cv::Scalar(0)), out);
    }
    return 0;
}
