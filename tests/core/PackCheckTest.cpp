/*
 * Builds a tiny pack on disk, damages it in one way per case and expects the checker's verdict to
 * follow from the manifest's sizes and hashes. The same check then runs on the pack in the build
 * directory, and the last test covers the message a user is shown for a damaged pack.
 */
#include "core/save/PackCheck.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "TempDir.h"
#include "platform/base/LogCapture.h"

namespace core {
namespace {

namespace fs = std::filesystem;

// The temporary stream closes at the end of its statement, so the bytes are in the file before the
// caller goes on. An existing file is replaced, which is how a case damages the pack.
void Write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// "abc" hashes to this with SHA-256.
constexpr const char* AbcHash = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

TEST(PackCheck, FilesMustHaveTheSizesAndHashesTheBuildWrote) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> damage;
        bool ok;
    };
    const Case cases[] = {
        {"as built", [](const fs::path&) {}, true},
        {"a table cut short", [](const fs::path& root) { Write(root / "Data" / "T.txt", "ab"); }, false},
        {"a table changed, same size", [](const fs::path& root) { Write(root / "Data" / "T.txt", "abd"); }, false},
        {"a picture changed, same size (sizes only)",
         [](const fs::path& root) { Write(root / "UI" / "P.png", "xyzw"); }, true},
        {"a picture missing", [](const fs::path& root) { fs::remove(root / "UI" / "P.png"); }, false},
        {"a manifest line that does not read",
         [](const fs::path& root) { Write(root / "pack.manifest", "three - x\n"); }, false},
        {"a manifest leaving the pack", [](const fs::path& root) { Write(root / "pack.manifest", "1 - ../outside\n"); },
         false},
        {"an empty manifest", [](const fs::path& root) { Write(root / "pack.manifest", ""); }, false},
    };
    platform::LogCapture quiet;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path root = dir.Path();
        Write(root / "Data" / "T.txt", "abc");
        Write(root / "UI" / "P.png", "1234");
        // A line holds the size, the hash and the path from the pack's root. A dash for the hash
        // leaves the size as the one thing compared, so "xyzw" passes for "1234" (4 bytes each)
        // while "abd" fails for "abc".
        Write(root / "pack.manifest", std::string("3 ") + AbcHash + " Data/T.txt\n4 - UI/P.png\n");
        c.damage(root);
        EXPECT_EQ(PackCheck::Check(root).ok(), c.ok) << PackCheck::Check(root).error();
    }
    // No manifest at all passes, unlike the empty manifest above, which fails.
    TempDir handMade;
    EXPECT_TRUE(PackCheck::Check(handMade.Path()).ok()) << "a pack without a manifest is not checked";
}

TEST(PackCheck, TheBuiltPackMatchesItsManifest) {
    const fs::path pack = fs::path(BB_BINARY_DIR) / "assets";
    // Needed because a pack without a manifest passes the check, so the test would succeed without
    // comparing anything.
    ASSERT_TRUE(fs::exists(pack / PackCheck::ManifestName));
    const platform::Status checked = PackCheck::Check(pack);
    EXPECT_TRUE(checked.ok()) << checked.error();
}

TEST(PackCheck, TheDamageIsToldInTheSystemLanguageElseInEnglish) {
    EXPECT_EQ(PackCheck::DamagedMessage("English"), "The app's files are damaged. Please install the app again.");
    EXPECT_EQ(PackCheck::DamagedMessage("Klingon"), PackCheck::DamagedMessage("English"));
    // An unknown language gets the English text, so a translation that went missing would show up
    // here as equal to it.
    for (const char* language : {"French", "German", "Hindi", "Indonesian", "Italian", "Japanese", "Korean",
                                 "ChineseSimplified", "Spanish", "Thai", "ChineseTraditional"})
        EXPECT_NE(PackCheck::DamagedMessage(language), PackCheck::DamagedMessage("English")) << language;
}

}  // namespace
}  // namespace core
