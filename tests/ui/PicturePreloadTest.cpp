// Pictures decoded ahead on a thread of their own: the registry takes over what was decoded, keeps what it
// decoded itself meanwhile, and leaves everything else to its decoding on first use.
#include "tests/ui/UiTestSupport.h"
#include "ui/pictures/PicturePreload.h"
#include "ui/pictures/ResourceRegistry.h"

#include <gtest/gtest.h>

namespace {

constexpr int kStrip = 7;
constexpr int kHalfRed = 8;
constexpr int kUndecodable = 9;
constexpr int kUnknown = 99;

bool Pending(const CResourceRegistry& registry, int id)
{
    int resourceId = 0;
    int frameCount = 0;
    return registry.ImageSource(id, resourceId, frameCount);
}

class PicturePreloadTest : public testing::Test {
protected:
    void SetUp() override
    {
        registry_.RegisterImage(kStrip, uitest::kStrip4Id, 4);
        registry_.RegisterImage(kHalfRed, uitest::kHalfRedId, 1);
        registry_.RegisterImage(kUndecodable, 9999, 3);
    }

    CResourceRegistry registry_;
};

TEST_F(PicturePreloadTest, TheRegistryTakesOverWhatWasDecodedAhead)
{
    CPicturePreload preload;
    preload.Start(registry_, {kStrip, kUndecodable, kUnknown}, 100);
    EXPECT_TRUE(Pending(registry_, kStrip));
    ASSERT_TRUE(preload.HandOver(registry_));

    EXPECT_FALSE(Pending(registry_, kStrip));
    const CImage* strip = registry_.GetImage(kStrip);
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->IsValid());
    EXPECT_EQ(strip->GetWidth(), 40);
    EXPECT_EQ(strip->GetFrameWidth(), 10);
    // A picture that does not decode stays as the registry leaves it: invalid, with its frames, not retried.
    EXPECT_FALSE(Pending(registry_, kUndecodable));
    ASSERT_NE(registry_.GetImage(kUndecodable), nullptr);
    EXPECT_FALSE(registry_.GetImage(kUndecodable)->IsValid());
    EXPECT_EQ(registry_.GetImage(kUndecodable)->GetFrameCount(), 3);
    // What was not asked for is decoded on first use as before.
    EXPECT_TRUE(Pending(registry_, kHalfRed));
    EXPECT_EQ(registry_.GetImage(kUnknown), nullptr);
}

TEST_F(PicturePreloadTest, APictureTheRegistryDecodedMeanwhileStays)
{
    CPicturePreload preload;
    preload.Start(registry_, {kStrip, kHalfRed}, 150);
    const CImage* decodedOnUse = registry_.GetImage(kHalfRed);
    ASSERT_TRUE(preload.HandOver(registry_));
    EXPECT_EQ(registry_.GetImage(kHalfRed), decodedOnUse);
    EXPECT_TRUE(registry_.GetImage(kStrip)->IsValid());
}

TEST_F(PicturePreloadTest, OnlyTheFirstStartCountsUntilTheHandOver)
{
    CPicturePreload preload;
    EXPECT_TRUE(preload.HandOver(registry_));
    preload.Start(registry_, {kUnknown}, 100);
    preload.Start(registry_, {kStrip}, 100);
    preload.Start(registry_, {kHalfRed}, 100);
    ASSERT_TRUE(preload.HandOver(registry_));
    EXPECT_FALSE(Pending(registry_, kStrip));
    EXPECT_TRUE(Pending(registry_, kHalfRed));
    // After the hand-over a new start decodes again.
    preload.Start(registry_, {kHalfRed}, 100);
    ASSERT_TRUE(preload.HandOver(registry_));
    EXPECT_FALSE(Pending(registry_, kHalfRed));
}

}  // namespace
