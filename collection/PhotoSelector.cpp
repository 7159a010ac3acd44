/*
 * Shows the candidate photos as a grid of framed tiles, lets the player pick one and asks for
 * confirmation in a dialog. After Create and Init, Reset brings in the photos and their frame, and
 * Show then reveals the screen. A tap is recorded in ownership_ and mirrored by currentItem_ and
 * the highlight, and the outcome goes out through host.hidePhotoSelector: true for a confirmed
 * photo, false for quitting. Hiding frees no photo, so DestroyOtherPhotos or DestroyAllPhotos has
 * to be called as well.
 */
#include "collection/PhotoSelector.h"

#include "collection/PhotoFrameCover.h"
#include "collection/PhotoSelectorItem.h"
#include "core/data/Catalogue.h"
#include "core/services/SoundManager.h"
#include "core/text/UtilText.h"
#include "core/ui/FingerHint.h"
#include "core/ui/UIButton.h"
#include "core/ui/UIStyle.h"
#include "core/ui/UtilScreen.h"
#include "platform/scene/Node.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiBuilder.h"

using platform::Color;
using platform::scene::Node;
using platform::tween::TweenProperty;
using platform::ui::Anchor;
using platform::ui::UiBuilder;

namespace collection {
namespace {

// Shared by the screen's fade and by the tiles and buttons that Show brings in, so both run at the
// same pace.
constexpr float ShowDuration = core::UIStyle::ShowDuration;

core::FingerHint& MakeFingerHint(UiBuilder& parent) {
    UiBuilder hint = parent.Child("FingerHint");
    hint.Anchor(Anchor::Top)
        .Pos(0, -40)
        .Size(520, 96)
        .Image(core::UIStyle::PanelSprite, core::UIStyle::ButtonColor(core::UIStyle::ColorIndexSub))
        .NoRaycast();
    auto& finger = hint.Node().AddComponent<core::FingerHint>();
    finger.label = &core::UIStyle::Text(hint.Child("Label").Anchor(Anchor::Stretch).Size(-40, 0), "", 38,
                                        core::UIStyle::ButtonColor(core::UIStyle::ColorIndexWhite))
                        .NoRaycast()
                        .Made<platform::ui::Label>();
    return finger;
}

core::UIButton& IconButton(UiBuilder& parent, std::string name, std::string_view icon, float size) {
    UiBuilder button = parent.Child(std::move(name));
    button.Size(size, size).Image(icon).Button();
    return button.Node().AddComponent<core::UIButton>();
}

}  // namespace

// ownership_ decides which photos go and when; this callback makes the tiles and the preview
// showing them let go.
PhotoSelector::PhotoSelector() : ownership_([this](const Photo& photo) { Release(photo); }) {}

PhotoSelector& PhotoSelector::Create(Node& parent) {
    UiBuilder root = UiBuilder(parent).Child("PhotoSelector");
    root.Anchor(Anchor::Stretch)
        .Size(0, 0)
        .CanvasGroup()
        .Animation("Show", TweenProperty::CanvasGroupAlpha, {0, 0, 0}, {1, 0, 0}, ShowDuration)
        .Animation("Hide", TweenProperty::CanvasGroupAlpha, {1, 0, 0}, {0, 0, 0}, 0.2f);
    auto& screen = root.Node().AddComponent<PhotoSelector>();
    root.Child("Backdrop").Anchor(Anchor::Stretch).Size(0, 0).Image(Color::FromRgba255(236, 246, 252));
    screen.fingerHint_ = &MakeFingerHint(root);
    UiBuilder content = root.Child("Content");
    // The square cells are provisional: Init replaces them once it has worked out the screen's
    // shape.
    content.Grid({CellWidth, CellWidth}, {GridSpacing, GridSpacing}, GridColumns);
    screen.content_ = &content.Node();
    screen.grid_ = content.Get<platform::ui::GridLayoutGroup>();

    UiBuilder ok = root.Adopt(core::UIButton::Create("Ok", "", core::UIStyle::ColorIndexNormal, {340, 104}));
    ok.Anchor(Anchor::Bottom).Pos(0, 110).CanvasGroup();
    screen.okButton_ = ok.Get<core::UIButton>();
    // IconButton sets a size but no place, so this holder without size supplies the corner and
    // offset for the button.
    UiBuilder back = root.Child("BackHolder").Anchor(Anchor::BottomLeft).Pos(90, 110).Size(0, 0);
    screen.backButton_ = &IconButton(back, "Back", "Photo/Back.png", 104);

    UiBuilder confirm = root.Adopt(core::UIStyle::DialogFrame("Confirm", 620, 1040));
    screen.confirm_ = &confirm.Node();
    // The dialog's contents hang from the frame's child named "Dialog". The result of Find is
    // dereferenced unchecked, so the frame must keep a child of that name.
    UiBuilder dialog(*confirm.Node().Find("Dialog"));
    screen.confirmLabel_ =
        &core::UIStyle::Text(dialog.Child("Label").Anchor(Anchor::Top).Pos(0, -36).Size(560, 70), "", 40)
             .NoRaycast()
             .Made<platform::ui::Label>();
    screen.preview_ = &PhotoSelectorItem::Create(dialog.Node(), "Preview");
    screen.preview_->GetNode().Rect().anchoredPosition = {0, 40};
    screen.cautionLabel_ =
        &core::UIStyle::Text(dialog.Child("Caution").Anchor(Anchor::Bottom).Pos(0, 150).Size(560, 60), "", 28,
                             core::UIStyle::ButtonColor(core::UIStyle::ColorIndexCaution))
             .NoRaycast()
             .Made<platform::ui::Label>();
    UiBuilder confirmOk = dialog.Adopt(core::UIButton::Create("Ok", "", core::UIStyle::ColorIndexNormal, {250, 96}));
    confirmOk.Anchor(Anchor::Bottom).Pos(140, 36).Pivot(0.5f, 0.0f);
    screen.confirmOk_ = confirmOk.Get<core::UIButton>();
    UiBuilder confirmCancel =
        dialog.Adopt(core::UIButton::Create("Cancel", "", core::UIStyle::ColorIndexWhite, {250, 96}));
    confirmCancel.Anchor(Anchor::Bottom).Pos(-140, 36).Pivot(0.5f, 0.0f);
    screen.confirmCancel_ = confirmCancel.Get<core::UIButton>();

    // An item's index here is also its tile number in ownership_; Reset and ItemClicked rely on
    // the two matching.
    for (int32_t i = 0; i < TileCount; ++i)
        screen.items_[static_cast<size_t>(i)] = &PhotoSelectorItem::Create(content.Node(), "Item" + std::to_string(i));
    return screen;
}

void PhotoSelector::Init() {
    // Cells of the screen's shape, as large as the rows between the hint and the buttons allow.
    const platform::Vec2 canvas = Util::canvasSizeDelta;
    // Integer division, so TileCount has to be a multiple of GridColumns or the last, partly
    // filled row is not counted.
    const int rows = TileCount / GridColumns;
    const float hScreen = CellWidth * canvas.y / canvas.x;
    // The height between the two insets is shared among the rows, and the gaps are then taken off
    // each row in full, so the rows and their gaps together cannot exceed that height.
    const float avail = (canvas.y - GridBottomInset + GridTopOffset) / static_cast<float>(rows) -
                        GridSpacing * static_cast<float>(rows - 1);
    // When the height is the limit, the width shrinks by the same factor to keep the screen's
    // shape. On a 1080 by 1920 canvas a cell 360 wide would be 640 tall; with 600 available it
    // becomes 337.5 by 600.
    cellSize_ = hScreen > avail ? platform::Vec2{CellWidth * avail / hScreen, avail}
                                : platform::Vec2{CellWidth, hScreen};
    grid_->cellSize = cellSize_;
    const platform::Vec2 gridSize{cellSize_.x * GridColumns + GridSpacing * (GridColumns - 1),
                                  cellSize_.y * static_cast<float>(rows) + GridSpacing * static_cast<float>(rows - 1)};
    auto& rect = content_->Rect();
    rect.sizeDelta = gridSize;
    // Centred between the hint above and the buttons below.
    rect.anchoredPosition = {0, (GridBottomInset + GridTopOffset) / 2};
    for (auto* item : items_)
        item->Init(cellSize_.x, cellSize_.y, [this](PhotoSelectorItem& tapped) { ItemClicked(tapped); });

    const float h = PreviewHeight;
    // The preview reuses the tile component purely as a picture, with the canvas's proportions, no
    // tap callback and its button turned off.
    preview_->Init(h * canvas.x / canvas.y, h, nullptr);
    preview_->Select(false);
    preview_->Button().SetInteractable(false);
    preview_->GetNode().Rect().localScale = {1, 1, 1};

    okButton_->AddListener([this] { ShowPhotoSelectorConfirm(); });
    // The host's functions are looked up when a button is pressed, not here, so they may be set
    // after Init.
    backButton_->AddListener([this] {
        core::SoundManager::Play("Se_Ui_Cancel");
        if (host.hidePhotoSelector) host.hidePhotoSelector(false);
    });
    confirmOk_->AddListener([this] { HidePhotoSelectorConfirm(true); });
    confirmCancel_->AddListener([this] { HidePhotoSelectorConfirm(false); });
    confirm_->SetActive(false);
    fingerHint_->Init();
    ResetLocalize();
    GetNode().SetActive(false);
}

// Create leaves these texts empty, so this both fills them the first time and refreshes them after
// a change of language.
void PhotoSelector::ResetLocalize() {
    fingerHint_->SetLabel(Util::GetLocalizeText("Play", "PhotoSelect"));
    okButton_->SetLabel(Util::GetLocalizeText("Play", "PhotoSelect_OK"));
    Util::SetText(*confirmLabel_, Util::GetLocalizeText("Play", "PhotoSelect_Check"));
    Util::SetText(*cautionLabel_, Util::GetLocalizeText("Play", "PhotoSelect_Check_01"));
    confirmOk_->SetLabel(Util::GetLocalizeText("Play", "PhotoSelect_Check_OK"));
    confirmCancel_->SetLabel(Util::GetLocalizeText("Play", "PhotoSelect_Check_Back"));
}

void PhotoSelector::Reset(std::vector<Photo> photos, int32_t landId) {
    // Static because the tiles are handed a reference to it, which must stay valid after this
    // method returns.
    static const core::PhotoFrameData NoFrame{};
    const auto* frames = host.catalogue ? &host.catalogue->GetTables().photoFrameDataList : nullptr;
    // FrameIndexForLand answers 0 even for an empty list, hence the check for rows before
    // indexing.
    const core::PhotoFrameData& frame =
        frames && !frames->empty() ? (*frames)[static_cast<size_t>(PhotoFrameCover::FrameIndexForLand(*frames, landId))]
                                   : NoFrame;
    // Comes before the loop, which reads the tiles back through TileAt: by then the list has been
    // brought to its fixed length, with null in the places without a photo.
    ownership_.Reset(std::move(photos));
    fingerHint_->Reset();
    okButton_->Reset();
    backButton_->Reset();
    for (int32_t i = 0; i < TileCount; ++i) {
        PhotoSelectorItem& item = Item(i);
        item.ResetPhoto(frame, ownership_.TileAt(i));
        item.Reset();
    }
    // Nothing is chosen in a new round, so the old selection is dropped and OK stays hidden until
    // ItemClicked accepts a tile.
    currentItem_ = nullptr;
    SetOkActive(false);
}

void PhotoSelector::SetOkActive(bool active) { okButton_->SetActive(active); }

void PhotoSelector::Show(std::function<void()> callback, bool atOnce) {
    status_ = State::MAIN;
    const float duration = atOnce ? 0.0f : ShowDuration;
    Util::PlayTweenAnimations(
        GetNode(), "Show",
        [this, duration, callback = std::move(callback)] {
            // The tiles, hint and buttons start from the callback given to the "Show" animation.
            // The caller's callback goes to the back button alone, so the four parts do not each
            // report back.
            for (auto* item : items_) item->Show(duration);
            fingerHint_->Show(duration);
            okButton_->Show({}, duration);
            backButton_->Show(callback, duration);
        },
        atOnce);
}

void PhotoSelector::Hide(std::function<void()> callback, bool atOnce) {
    Util::PlayTweenAnimations(GetNode(), "Hide", std::move(callback), atOnce);
}

// Steps back one level: from the dialog to the grid, keeping the choice, and from the grid out of
// the screen, as the back button does.
void PhotoSelector::Escape() {
    if (status_ == State::CONFIRM) {
        HidePhotoSelectorConfirm(false);
        return;
    }
    if (host.hidePhotoSelector) host.hidePhotoSelector(false);
}

void PhotoSelector::ItemClicked(PhotoSelectorItem& item) {
    // Empty tiles do not react, and a second tap on the selected tile does not clear it: a choice
    // can be moved but not undone.
    if (!item.GetTexture() || item.IsSelected()) return;
    // Finds the tile's number by address and records the choice first. If ownership_ refuses it,
    // the method leaves before the sound or highlight changes, so the marked tile and the recorded
    // one stay the same.
    for (int32_t i = 0; i < TileCount; ++i)
        if (&Item(i) == &item && !ownership_.Choose(i)) return;
    core::SoundManager::Play("Se_Ui_CheckOn");
    if (currentItem_) currentItem_->Select(false);
    item.Select(true);
    currentItem_ = &item;
    SetOkActive(true);
}

void PhotoSelector::ShowPhotoSelectorConfirm() {
    // Pressing OK without a chosen tile does nothing; the code below needs currentItem_ for the
    // preview.
    if (currentItem_ == nullptr) return;
    // Input is off while the dialog opens and comes back in the animation's callback, so a tap in
    // between cannot start a second action.
    if (host.setEnabled) host.setEnabled(false);
    status_ = State::CONFIRM;
    core::SoundManager::Play("Se_Ui_Click01");
    preview_->ResetPhoto(currentItem_->GetPhotoFrameData(), currentItem_->GetTexture());
    preview_->Button().SetInteractable(false);
    confirmOk_->GetNode().Rect().localScale = confirmCancel_->GetNode().Rect().localScale = {1, 1, 1};
    confirmOk_->SetInteractable(true);
    confirmCancel_->SetInteractable(true);
    Util::PlayTweenAnimations(*confirm_, "Show", [this] {
        if (host.setEnabled) host.setEnabled(true);
    });
}

void PhotoSelector::HidePhotoSelectorConfirm(bool ok) {
    if (host.setEnabled) host.setEnabled(false);
    if (ok) {
        core::SoundManager::Play("Se_Ui_Click01");
        // On OK this class does not turn input back on and leaves status_ at CONFIRM: the host
        // takes over through hidePhotoSelector(true), and the next Show sets MAIN again.
        Util::PlayTweenAnimations(*confirm_, "Hide", [this] {
            if (host.hidePhotoSelector) host.hidePhotoSelector(true);
        });
        return;
    }
    core::SoundManager::Play("Se_Ui_Cancel");
    // Only the dialog closes. currentItem_ and the choice in ownership_ are untouched, so OK can
    // be pressed again for the same photo.
    status_ = State::MAIN;
    Util::PlayTweenAnimations(*confirm_, "Hide", [this] {
        if (host.setEnabled) host.setEnabled(true);
    });
}

void PhotoSelector::Release(const Photo& photo) {
    // The loop does not stop at the first match, because one photo may fill several tiles. The
    // preview is checked too, as it keeps the last photo shown in the dialog.
    for (auto* item : items_)
        if (item->GetTexture() == photo) item->ReleasePhoto();
    if (preview_->GetTexture() == photo) preview_->ReleasePhoto();
}

PhotoSelector::Photo PhotoSelector::DestroyOtherPhotos() {
    // Calls Release for each distinct photo except the chosen one, which it returns, or null if no
    // tile was chosen.
    Photo kept = ownership_.DestroyOtherPhotos();
    // The chosen photo is the editor's now: the tiles let go of it too.
    Release(kept);
    currentItem_ = nullptr;
    return kept;
}

void PhotoSelector::DestroyAllPhotos() {
    // Reaches the tiles and the preview through Release, once for each distinct photo.
    // currentItem_ is cleared afterwards, so the confirm dialog cannot open on a tile whose photo
    // is gone.
    ownership_.DestroyAllPhotos();
    currentItem_ = nullptr;
}

}  // namespace collection
