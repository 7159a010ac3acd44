#pragma once

#include "GameSceneFixture.h"
#include "core/text/UtilText.h"
#include "core/ui/UtilScreen.h"

namespace game {

// The game canvas with the pack's English texts, for the session's heads-up pieces.
class HudFixture : public GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        ASSERT_TRUE(Util::InitLocalize().ok());
        const core::LanguageData* english = Util::GetLanguageData(1);
        ASSERT_NE(english, nullptr);
        Util::SetDefaultLanguageData(*english);
        Util::LoadTFLocalizeData(*english);
        Util::Init(*canvas);
    }
    void TearDown() override {
        platform::scene::Time::timeScale = 1.0f;
        GameSceneFixture::TearDown();
    }
};

}  // namespace game
