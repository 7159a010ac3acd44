#include "game/Costume.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <filesystem>

#include "HudFixture.h"
#include "core/data/DataTable.h"
#include "detection/FaceAngleSolver.h"
#include "detection/FaceModelManager.h"
#include "game/ARProjection.h"
#include "game/CostumeEffect.h"
#include "game/SessionView.h"
#include "platform/render/Texture.h"
#include "platform/scene/Node.h"
#include "platform/ui/Image.h"
#include "platform/ui/ParticleEmitter.h"
#include "platform/ui/UiBuilder.h"
#include "tools/brushclip/ClipMaker.h"

namespace game {
namespace {

using BrushDetection::ARConfig;
using BrushDetection::FaceAngleSolver;

const cv::Size Frame{288, 352};

// The head model's six pose points, as the solver reads them from the 68 landmarks.
const std::vector<cv::Point3f> Model = {{-34, 90, 83}, {34, 90, 83},  {0, 50, 117},
                                        {0, 32, 97},   {-79, 90, 10}, {79, 90, 10}};

// 68 landmarks of the head model posed by (rvec, tvec) and seen through the solver's camera.
std::vector<cv::Point2f> Landmarks(cv::Vec3d rvec, cv::Vec3d tvec) {
    const double f = std::max(Frame.width, Frame.height);
    const cv::Matx33d camera(f, 0, Frame.width / 2.0, 0, f, Frame.height / 2.0, 0, 0, 1);
    std::vector<cv::Point2f> image;
    cv::projectPoints(Model, rvec, tvec, camera, cv::noArray(), image);
    std::vector<cv::Point2f> l(68, image[2]);
    l[38] = l[41] = image[0];
    l[43] = l[46] = image[1];
    l[30] = image[2];
    l[33] = image[3];
    l[0] = image[4];
    l[16] = image[5];
    return l;
}

// The solver settled on a still head.
ARConfig::Pose Solve(const std::vector<cv::Point2f>& landmarks, cv::Point2f offset = {0, 0}) {
    ARConfig config(Frame, offset, {720, 1280});
    FaceAngleSolver solver(config);
    for (int i = 0; i < 12; ++i) {
        solver.GetFrontalFaceAngles(landmarks);
        solver.ApplyARTransform();
    }
    return config.GetPose();
}

TEST(ARProjection, HeadPointsLandWhereTheCameraSeesThem) {
    // Frontal (model y up, z toward the camera), then turned and tilted, near and far.
    const struct {
        cv::Vec3d rvec, tvec;
    } poses[] = {{{CV_PI, 0, 0}, {0, 0, 450}},
                 {{CV_PI, 0, 0}, {30, -40, 700}},
                 {{CV_PI * 0.95, 0.15, 0.25}, {-20, 10, 500}}};
    for (const auto& p : poses) {
        SCOPED_TRACE(testing::Message() << "pose " << p.rvec << " " << p.tvec);
        const auto landmarks = Landmarks(p.rvec, p.tvec);
        const ARConfig::Pose pose = Solve(landmarks);
        const ARProjection projection(Frame, {0, 0});
        // The renderer's head axes flip the model's z.
        for (size_t i = 0; i < Model.size(); ++i) {
            cv::Point2f pixel;
            ASSERT_TRUE(projection.ToFrame(pose, {Model[i].x, Model[i].y, -Model[i].z}, pixel));
            const cv::Point2f seen = i == 0   ? landmarks[38]
                                     : i == 1 ? landmarks[43]
                                     : i == 2 ? landmarks[30]
                                     : i == 3 ? landmarks[33]
                                     : i == 4 ? landmarks[0]
                                              : landmarks[16];
            EXPECT_NEAR(pixel.x, seen.x, 1.0f) << "point " << i;
            EXPECT_NEAR(pixel.y, seen.y, 1.0f) << "point " << i;
        }
    }
}

TEST(ARProjection, CanvasPlacementFollowsTheFrameLayoutAndTheOffset) {
    const auto landmarks = Landmarks({CV_PI, 0, 0}, {0, 0, 400});
    // The solver moves the landmarks by the display offset before it solves; the placement
    // takes it off again.
    const cv::Point2f offset{0, -12};
    const ARConfig::Pose pose = Solve(landmarks, offset);
    const ARProjection projection(Frame, offset);
    const ARProjection::FrameOnCanvas frame{{0, -100}, 2.5f};
    const ARProjection::Placement nose = projection.Place(pose, {0, 50, -117}, frame);
    ASSERT_TRUE(nose.visible);
    EXPECT_NEAR(nose.position.x, (landmarks[30].x - 144) * 2.5f, 2.5f);
    EXPECT_NEAR(nose.position.y, -100 - (landmarks[30].y - 176) * 2.5f, 2.5f);
    EXPECT_NEAR(nose.rotation, 0, 0.5f);
    // 352 px focal length at 400: 0.88 px a model unit, 2.2 canvas units.
    const ARProjection::Placement origin = projection.Place(pose, {0, 0, 0}, frame);
    EXPECT_NEAR(origin.unitsPerModelUnit, 352.0f / 400.0f * 2.5f, 0.05f);

    // A head rolled in the picture turns the overlay as much: a turn clockwise on the picture
    // (y down) is clockwise on the canvas too, so negative there.
    const double roll = 0.3;
    cv::Matx33d frontal, turned;
    cv::Rodrigues(cv::Vec3d(CV_PI, 0, 0), frontal);
    turned = cv::Matx33d(std::cos(roll), -std::sin(roll), 0, std::sin(roll), std::cos(roll), 0, 0, 0, 1) * frontal;
    cv::Vec3d rvec;
    cv::Rodrigues(turned, rvec);
    const ARConfig::Pose rolled = Solve(Landmarks(rvec, {0, 0, 400}));
    EXPECT_NEAR(projection.Place(rolled, {0, 150, 0}, frame).rotation, -roll * 180 / CV_PI, 1.0);

    // No pose yet (depth 0): nothing to place.
    EXPECT_FALSE(projection.Place(ARConfig::Pose{}, {0, 0, 0}, frame).visible);
}

class CostumeTest : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        layer = &platform::ui::UiBuilder(Root()).Child("AR").Anchor(platform::ui::Anchor::Stretch).Node();
        costume = &Costume::Build(*layer);
        costume->playSE = [this](std::string_view key) { sounds.emplace_back(key); };
    }
    core::CostumeData Row(int32_t id, int32_t y = 150, int32_t scale = 40) {
        core::CostumeData row;
        row.id = id;
        row.y = y;
        row.scale = scale;
        return row;
    }
    platform::scene::Node* layer = nullptr;
    Costume* costume = nullptr;
    std::vector<std::string> sounds;
};

TEST_F(CostumeTest, DressingPlacesTheOverlayAndSmokesOnlyWhenShown) {
    costume->Reset(Row(3, 120, 50), true);
    EXPECT_TRUE(sounds.empty()) << "hidden: no smoke";
    EXPECT_FALSE(costume->costumeChangeEffect->GetNode().ActiveSelf());
    const auto& overlay = costume->Overlay().Rect();
    EXPECT_EQ(overlay.anchoredPosition, (platform::Vec2{0, 120}));
    EXPECT_FLOAT_EQ(overlay.localScale.x, 50 * Costume::PictureUnits / Costume::PicturePixels);
    // The effects stand at the same point above the head whatever the placement.
    const float y = costume->costumeCleanEffect->GetNode().Rect().anchoredPosition.y * overlay.localScale.y + 120;
    EXPECT_NEAR(y, 150, 1e-3f);
    EXPECT_FALSE(costume->Good());
    EXPECT_EQ(costume->CostumeId(), 3);

    costume->SetShown(true);
    costume->Reset(Row(4), true);
    EXPECT_EQ(sounds, std::vector<std::string>{"Se_Vfx_Smoke"});
    EXPECT_TRUE(costume->costumeChangeEffect->GetNode().ActiveSelf());
    costume->Reset(Row(5), false);
    EXPECT_EQ(sounds.size(), 1u);
    // A row without pictures shows nothing, not the costume before it.
    costume->Reset(Row(999), false);
    EXPECT_FLOAT_EQ(costume->Overlay().GetComponent<platform::ui::Image>()->GetAlpha(), 0.0f);
    // A broken row's scale 0 keeps the overlay visible and the effects' place finite.
    costume->Reset(Row(5, 150, 0), false);
    EXPECT_GT(costume->Overlay().Rect().localScale.x, 0);
    EXPECT_TRUE(std::isfinite(costume->costumeCleanEffect->GetNode().Rect().anchoredPosition.y));
}

TEST_F(CostumeTest, GoodLookAndCleanSparkle) {
    costume->SetShown(true);
    costume->Reset(Row(2), false);
    auto* image = costume->Overlay().GetComponent<platform::ui::Image>();
    const auto normal = image->GetSprite();
    ASSERT_TRUE(normal);
    costume->SetGood(true);
    EXPECT_TRUE(costume->Good());
    EXPECT_NE(image->GetSprite(), normal);
    EXPECT_TRUE(costume->costumeEffect->IsActive());
    ASSERT_NE(costume->costumeEffect->twinkleEffect, nullptr);
    Run(0.5f);
    EXPECT_TRUE(costume->costumeEffect->twinkleEffect->IsAlive());
    EXPECT_TRUE(costume->costumeEffect->particleList.front()->IsAlive());
    const auto goodSprite = image->GetSprite();
    costume->SetGood(true);  // already on: nothing changes
    EXPECT_EQ(image->GetSprite(), goodSprite);
    costume->SetGood(false);
    EXPECT_EQ(image->GetSprite(), normal);
    EXPECT_FALSE(costume->costumeEffect->IsActive());

    EXPECT_FALSE(costume->Clean());
    costume->SetClean(true);
    EXPECT_TRUE(costume->Clean());
    Run(0.3f);
    costume->SetClean(false);
    EXPECT_FALSE(costume->Clean());
    EXPECT_TRUE(costume->costumeCleanEffect->IsAlive()) << "live sparkles finish";
    costume->SetGood(true);
    costume->SetClean(true);
    costume->Reset(Row(6), true);
    EXPECT_FALSE(costume->Good());
    EXPECT_FALSE(costume->Clean());
}

// The costume on a real face: the shipped networks find the face and its landmarks in a photo,
// the solver gives the pose, and the overlay follows it over the picture.
TEST_F(CostumeTest, OnAFaceScreenshots) {
    const std::filesystem::path photo = "/usr/share/doc/opencv-doc/opencv4/html/227943776_1.jpg";
    if (!std::filesystem::exists(photo)) GTEST_SKIP() << "opencv-doc is not installed";
    const cv::Mat bgr = cv::imread(photo.string());
    ASSERT_FALSE(bgr.empty());
    const cv::Rect around = cv::Rect(218 - 170, 182 - 208, 340, 416) & cv::Rect(0, 0, bgr.cols, bgr.rows);
    cv::Mat fitted, rgb, rgba;
    cv::resize(bgr(around), fitted, Frame);
    cv::cvtColor(fitted, rgb, cv::COLOR_BGR2RGB);
    cv::cvtColor(fitted, rgba, cv::COLOR_BGR2RGBA);

    BrushDetection::FaceModelManager models;
    ASSERT_TRUE(models.Init(BrushDetection::FaceModelManager::ModelFiles::In(BB_SOURCE_DIR "/assets/models")).ok());
    const auto faces = models.DetectFace(rgb);
    ASSERT_FALSE(faces.empty());
    const auto landmarks = models.CreateRawLandmarks(rgb, faces.front());
    ASSERT_EQ(landmarks.size(), 68u);
    const ARConfig::Pose pose = Solve(landmarks);

    // The picture as the session lays it: the canvas width, from the canvas centre.
    auto texture = platform::render::Texture::Create(rgba.cols, rgba.rows,
                                                     std::vector<uint8_t>(rgba.data, rgba.data + rgba.total() * 4));
    ASSERT_TRUE(texture.ok()) << texture.error();
    const float unitsPerPixel = Width / float(Frame.width);
    platform::ui::UiBuilder(Root())
        .Child("Camera")
        .Size(Width, float(Frame.height) * unitsPerPixel)
        .Image(platform::render::Sprite::FromTexture(std::move(texture).value()))
        .NoRaycast()
        .Node()
        .SetAsFirstSibling();

    costume->SetShown(true);
    const ARProjection projection(Frame, {0, 0});
    auto table = core::DataTable::Load<core::CostumeData>("CostumeData");
    ASSERT_TRUE(table.ok()) << table.error();
    for (int32_t id : {1, 8, 11, 14, 19}) {
        ASSERT_LE(size_t(id), table.value().size());
        const core::CostumeData& row = table.value()[size_t(id - 1)];
        costume->Reset(row, false);
        costume->Follow(pose, projection, {{0, 0}, unitsPerPixel});
        // The eyes' midpoint lies under the overlay.
        const cv::Point2f eyes = (landmarks[38] + landmarks[43]) * 0.5f;
        const platform::Vec2 onCanvas{(eyes.x - 144) * unitsPerPixel, -(eyes.y - 176) * unitsPerPixel};
        const platform::Vec2 head = costume->GetNode().Rect().anchoredPosition;
        EXPECT_LT(head.y + float(row.y) * costume->GetNode().Rect().localScale.y, Height / 2)
            << "the costume stays on screen";
        EXPECT_NEAR(head.x, onCanvas.x, 60);
        Run(0.5f);
        Screenshot("game_costume_" + std::to_string(id) + ".png");
    }
    // Changing costumes while shown puffs smoke above the head.
    costume->Reset(table.value()[1], true);
    Run(0.15f);
    Screenshot("game_costume_change.png");
    Run(0.8f);
    costume->SetGood(true);
    Run(0.8f);
    Screenshot("game_costume_good.png");
    // The photo of the moment: the costume laid over the camera frame as the picture shows it.
    const cv::Mat layer = costume->ARLayer(3).Draw();
    ASSERT_EQ(layer.size(), cv::Size(Frame.width * 3, Frame.height * 3));
    ASSERT_EQ(layer.type(), CV_8UC4);
    cv::Mat shot;
    cv::resize(rgba, shot, layer.size());
    for (int r = 0; r < shot.rows; ++r)
        for (int c = 0; c < shot.cols; ++c) {
            const cv::Vec4b a = layer.at<cv::Vec4b>(r, c);
            cv::Vec4b& d = shot.at<cv::Vec4b>(r, c);
            for (int k = 0; k < 3; ++k) d[k] = uchar((a[k] * a[3] + d[k] * (255 - a[3])) / 255);
        }
    // The costume sits where the canvas shows it: the overlay's centre, in photo pixels.
    const platform::Vec2 centre = costume->Overlay().Rect().WorldPosition() - platform::Vec2{Width, Height} * 0.5f;
    const cv::Point2f pixel((centre.x / unitsPerPixel + 144) * 3, (176 - centre.y / unitsPerPixel) * 3);
    EXPECT_GT(layer.at<cv::Vec4b>(int(pixel.y), int(pixel.x))[3], 128) << "opaque at the costume's centre";
    EXPECT_EQ(layer.at<cv::Vec4b>(5, 5)[3], 0) << "clear away from it";
    platform::render::PixelBuffer saved{shot.cols, shot.rows,
                                        std::vector<uint8_t>(shot.data, shot.data + shot.total() * 4)};
    EXPECT_TRUE(platform::render::PngWriter::Save(
                    saved, std::filesystem::path(BB_BINARY_DIR) / "screenshots" / "game_costume_photo.png", true)
                    .ok());
    costume->SetShown(false);
    EXPECT_TRUE(costume->ARLayer(3).Empty()) << "no costume in the photo while hidden";
    costume->SetShown(true);

    // A completed charge in the costume preview: the clean sparkle.
    costume->SetClean(true);
    Run(0.5f);
    Screenshot("game_costume_clean.png");
}

// The costume stage on the 720 x 1280 screen: the camera picture hangs from the lower edge of
// the stage top's velvet (96) and the child sees it between the stage top (150) and the costume
// row (880). CollectionCostumesTest checks these against the stage itself.
constexpr float StagePictureTop = 96, StageTop = 150, StageBottom = 880;
// The part of a photo (frame pixels of the 288 x 352 frame) that the photo editor's plain
// frames leave uncovered; PhotoFrameTest checks it against the frames' art.
constexpr int PhotoTop = 32, PhotoBottom = 322, PhotoLeft = 29, PhotoRight = 259;

// The box of the overlay picture's solid pixels, on the canvas (left, bottom, right, top).
cv::Rect2f SolidOnCanvas(const Costume& costume) {
    const platform::ui::Image* image = costume.Overlay().GetComponent<platform::ui::Image>();
    const platform::render::SpriteRef& sprite = image->GetSprite();
    const auto& texture = sprite->GetTexture();
    const auto area = sprite->Rect();
    const int tw = texture->Width(), th = texture->Height();
    const int top = th - int(area.y + area.height);
    int u0 = int(area.width), v0 = int(area.height), u1 = -1, v1 = -1;
    for (int v = 0; v < int(area.height); ++v)
        for (int u = 0; u < int(area.width); ++u)
            if (texture->Pixels()[(size_t(top + v) * size_t(tw) + size_t(int(area.x) + u)) * 4 + 3] > 64) {
                u0 = std::min(u0, u), u1 = std::max(u1, u), v0 = std::min(v0, v), v1 = std::max(v1, v);
            }
    const auto& rect = costume.Overlay().Rect();
    const platform::Rect local = rect.LocalRect();
    const platform::Affine2 toWorld = rect.LocalToWorld();
    float l = 1e9f, b = 1e9f, r = -1e9f, t = -1e9f;
    for (int u : {u0, u1 + 1})
        for (int v : {v0, v1 + 1}) {
            const platform::Vec2 at = toWorld.Apply({local.x + float(u) / area.width * local.width,
                                                     local.y + local.height - float(v) / area.height * local.height});
            l = std::min(l, at.x), r = std::max(r, at.x), b = std::min(b, at.y), t = std::max(t, at.y);
        }
    return {l, b, r - l, t - b};
}

// Every costume of the table shows whole on a child's face from 30 % of the frame's width (at
// arm's length) to 50 % (close to the screen), placed where the clip maker places a face: on the
// costume stage between its top and the costume row, and on the photo inside the frame's art.
TEST_F(CostumeTest, EveryCostumeShowsWholeOnTheStageAndInThePhoto) {
    const std::filesystem::path file = "/usr/share/doc/opencv-doc/opencv4/html/227943776_1.jpg";
    if (!std::filesystem::exists(file)) GTEST_SKIP() << "opencv-doc is not installed";
    cv::Mat photo = cv::imread(file.string());
    ASSERT_FALSE(photo.empty());
    cv::cvtColor(photo, photo, cv::COLOR_BGR2RGB);
    BrushDetection::FaceModelManager models;
    ASSERT_TRUE(models.Init(BrushDetection::FaceModelManager::ModelFiles::In(BB_SOURCE_DIR "/assets/models")).ok());
    const auto face = brushclip::FindLargestFace(models, photo);
    ASSERT_TRUE(face.has_value());
    auto table = core::DataTable::Load<core::CostumeData>("CostumeData");
    ASSERT_TRUE(table.ok()) << table.error();

    costume->SetShown(false);
    auto view = SessionView::Build(Root(), {Width, Height});
    view->root->SetActive(true);
    view->SetLandVisible(false);
    view->SetStageOpening(StagePictureTop, StageBottom);
    Costume& worn = *view->costume;
    worn.SetShown(true);
    uint64_t count = 0;
    for (double share : {0.30, 0.40, 0.50}) {
        brushclip::ClipSettings clip;
        clip.kind = brushclip::ClipKind::STILL;
        clip.frames = 1;
        clip.swayAmplitude = 0;
        clip.faceShare = share;
        const std::vector<cv::Mat> frames = brushclip::MakeFrames(photo, *face, clip);
        ASSERT_EQ(frames.size(), 1u);
        cv::Mat rgb;
        cv::cvtColor(frames[0], rgb, cv::COLOR_RGBA2RGB);
        const auto found = models.DetectFace(rgb);
        ASSERT_FALSE(found.empty()) << share;
        const auto landmarks = models.CreateRawLandmarks(rgb, found.front());
        ASSERT_EQ(landmarks.size(), 68u);
        const ARConfig::Pose pose = Solve(landmarks);
        view->ShowCameraPicture(frames[0], ++count);
        const ARProjection::FrameOnCanvas frame{view->CameraCenter(), view->CameraWidth() / float(Frame.width)};
        const ARProjection projection(Frame, {0, 0});
        for (const core::CostumeData& row : table.value()) {
            SCOPED_TRACE("costume " + std::to_string(row.id) + " on a face at " + std::to_string(share));
            worn.Reset(row, false);
            worn.Follow(pose, projection, frame);
            const cv::Rect2f solid = SolidOnCanvas(worn);
            EXPECT_GE(solid.x, 0);
            EXPECT_LE(solid.x + solid.width, Width);
            EXPECT_GE(Height - (solid.y + solid.height), StageTop) << "under the stage top";
            EXPECT_LE(Height - solid.y, StageBottom) << "behind the costume row";
            cv::Mat alpha;
            cv::extractChannel(worn.ARLayer(1).Draw(), alpha, 3);
            const cv::Rect shown = cv::boundingRect(alpha > 64);
            EXPECT_GE(shown.y, PhotoTop) << "under the photo frame's top";
            EXPECT_LE(shown.y + shown.height, PhotoBottom) << "under the photo frame's bottom";
            EXPECT_GE(shown.x, PhotoLeft);
            EXPECT_LE(shown.x + shown.width, PhotoRight);
            if (share != 0.40 && (row.id == 1 || row.id == 8 || row.id == 14 || row.id == 15 || row.id == 16))
                Screenshot("costume_stage_" + std::to_string(row.id) + "_" + std::to_string(int(share * 100)) + ".png");
        }
    }
}

}  // namespace
}  // namespace game
