/*
 * Runs the asset store against real files in a temporary folder. Each test writes its files under
 * a root, opens a store on that root and reads them back by key, a path relative to the root.
 * Failures are expected as error results, which keeps a missing file apart from an empty one. The
 * last test works on the process-wide store, so it has to put the root back.
 */
#include "platform/assets/AssetStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using platform::assets::AssetStore;

namespace {

// Owns one folder on disk for the length of a test. The suffix keeps two roots in the same test
// apart.
struct TempRoot {
    std::filesystem::path path;
    explicit TempRoot(const std::string& suffix = "")
        : path(std::filesystem::temp_directory_path() /
               ("bb_assets_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + suffix)) {
        std::filesystem::create_directories(path / "Data");
    }
    ~TempRoot() { std::filesystem::remove_all(path); }
    // Creates no folders: the key's parent must exist, and the constructor makes only Data.
    void Write(const std::string& key, const std::string& bytes) {
        std::ofstream(path / key, std::ios::binary) << bytes;
    }
};

}  // namespace

TEST(AssetStore, ReadsTextWithoutByteOrderMark) {
    TempRoot root;
    root.Write("Data/a.json", "\xEF\xBB\xBF[1]");
    root.Write("Data/b.json", "[2]");
    AssetStore store(root.path);
    EXPECT_EQ(store.ReadText("Data/a.json").value(), "[1]");
    // The raw read keeps the mark: 3 bytes of it and 3 of text.
    EXPECT_EQ(store.ReadBytes("Data/a.json")->size(), 6u);
    EXPECT_TRUE(store.Exists("Data/b.json"));
    EXPECT_FALSE(store.Exists("Data/c.json"));
    EXPECT_FALSE(store.ReadText("Data/c.json").ok());
    auto keys = store.List("Data");
    ASSERT_TRUE(keys.ok());
    EXPECT_EQ(*keys, (std::vector<std::string>{"Data/a.json", "Data/b.json"}));
}

TEST(AssetStore, RefusesKeysThatLeaveTheRoot) {
    TempRoot root;
    root.Write("Data/a.json", "x");
    AssetStore store(root.path);
    // Backslashes count as separators too, and an empty key is refused.
    for (const char* key : {"../secret", "Data/../../x", "/etc/passwd", "Data\\..\\..\\x", "..", ""}) {
        EXPECT_FALSE(AssetStore::ValidateKey(key).ok()) << key;
        auto text = store.ReadText(key);
        ASSERT_FALSE(text.ok()) << key;
        EXPECT_FALSE(text.error().empty());
        EXPECT_FALSE(store.Exists(key));
    }
    // A name that merely starts with two dots is not a step up.
    EXPECT_TRUE(AssetStore::ValidateKey("Data/..hidden/x").ok());
}

TEST(AssetStore, AFolderOrAMissingFileIsAnErrorNotAnEmptyAsset) {
    TempRoot root;
    std::filesystem::create_directories(root.path / "Data" / "Sub");
    root.Write("Data/empty.txt", "");
    AssetStore store(root.path);
    for (const char* key : {"Data", "Data/Sub", "Data/none.json"}) {
        auto bytes = store.ReadBytes(key);
        ASSERT_FALSE(bytes.ok()) << key;
        EXPECT_NE(bytes.error().find(key), std::string::npos);
        EXPECT_FALSE(store.ReadText(key).ok()) << key;
        EXPECT_FALSE(store.Exists(key)) << key;
    }
    EXPECT_EQ(store.ReadText("Data/empty.txt").value(), "");
    EXPECT_FALSE(store.List("Data/empty.txt").ok());
    EXPECT_EQ(store.List("Data/Sub").value(), std::vector<std::string>{});
}

TEST(AssetStore, ReadsLargeFilesWhole) {
    TempRoot root;
    std::string big(200'000, 'x');
    big[0] = 'a';
    // Marked ends would show a read that is shifted, not just one that is short.
    big.back() = 'z';
    root.Write("Data/big.bin", big);
    EXPECT_EQ(AssetStore(root.path).ReadText("Data/big.bin").value(), big);
}

TEST(AssetStore, ChangingTheSharedRootKeepsTheSharedStore) {
    TempRoot first("_first");
    TempRoot second("_second");
    first.Write("Data/a.json", "first");
    second.Write("Data/a.json", "second");
    AssetStore::SetSharedRoot(first.path);
    AssetStore& store = AssetStore::Shared();
    EXPECT_EQ(store.ReadText("Data/a.json").value(), "first");
    AssetStore::SetSharedRoot(second.path);
    // References handed out earlier stay valid and see the new root's files.
    EXPECT_EQ(&AssetStore::Shared(), &store);
    EXPECT_EQ(store.ReadText("Data/a.json").value(), "second");
    // Both folders vanish when the test ends, while the shared store lives on.
    AssetStore::SetSharedRoot("assets");
}
