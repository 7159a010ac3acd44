#include "tools/brushclip/ClipMaker.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "ClipPlayer.h"
#include "tests/detection/RealFaces.h"

using namespace BrushDetection;
using brushclip::ClipKind;

namespace {
// People of several ages and looks, from opencv-doc's photos.
const char* const kFaces[] = {"227943776_1.jpg", "230501201_1.jpg", "ab.jpg", "faceDetection.png"};

class ClipMakerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(realfaces::kPhotoRoot)) GTEST_SKIP() << "opencv-doc is not installed";
        models = realfaces::Models();
        ASSERT_NE(models, nullptr);
    }
    brushclip::testing::Outcome Run(const realfaces::Photo& photo, ClipKind kind, const char* name) {
        const cv::Mat rgb = realfaces::LoadRgb(photo);
        EXPECT_FALSE(rgb.empty()) << photo.file;
        brushclip::ClipSettings settings;
        settings.kind = kind;
        const auto folder = std::filesystem::path(BB_BINARY_DIR) / "test-data/brushclip" / (std::string(name) + "-" + photo.file);
        std::filesystem::remove_all(folder);
        EXPECT_TRUE(brushclip::WriteFrames(brushclip::MakeFrames(rgb, photo.face, settings), folder).ok());
        const auto o = brushclip::testing::Play(folder, *models);
        std::printf("%s %s: %d frames, %d tracked, %d brushing, %zu strokes\n%s\n", name, photo.file, o.frames, o.trackedFrames, o.brushingFrames,
                    o.strokes.size(), o.pattern.c_str());
        return o;
    }
    static const realfaces::Photo& Face(const char* file) {
        for (const auto& p : realfaces::Photos())
            if (std::string(p.file) == file) return p;
        throw std::logic_error(std::string("no face ") + file);
    }
    FaceModels* models = nullptr;
};
}  // namespace

TEST_F(ClipMakerTest, ABrushingClipIsRecognisedAndStrokesComeEveryTwoTenths) {
    for (const char* file : kFaces) {
        const auto o = Run(Face(file), ClipKind::BRUSHING, "brushing");
        EXPECT_GT(o.trackedFrames, o.frames * 3 / 4) << file;
        EXPECT_GT(o.brushingFrames, o.frames * 2 / 3) << file;
        ASSERT_GE(o.strokes.size(), 8u) << file;
        std::vector<double> gaps;
        for (size_t i = 1; i < o.strokes.size(); ++i) gaps.push_back(o.strokes[i] - o.strokes[i - 1]);
        std::sort(gaps.begin(), gaps.end());
        EXPECT_NEAR(gaps[gaps.size() / 2], 0.2, 0.001) << file;
        EXPECT_GE(gaps.front(), 0.2 - 0.001) << file;
    }
}

// A face that only talks, or keeps still, or has a brush scrubbing at its forehead is tracked
// and never counted as brushing.
TEST_F(ClipMakerTest, StillTalkingAndForeheadClipsAreNotBrushing) {
    for (const char* file : kFaces)
        for (auto [kind, name] : {std::pair{ClipKind::STILL, "still"}, std::pair{ClipKind::TALKING, "talking"}, std::pair{ClipKind::FOREHEAD, "forehead"}}) {
            const auto o = Run(Face(file), kind, name);
            EXPECT_GT(o.trackedFrames, o.frames * 3 / 4) << name << " " << file;
            EXPECT_EQ(o.brushingFrames, 0) << name << " " << file;
            EXPECT_TRUE(o.strokes.empty()) << name << " " << file;
        }
}
