// The screens' skin pictures: an id the product identity names is used only when the program carries a
// picture under it that decodes; otherwise the screen's own picture is drawn.
#include "ui/pictures/ResourceRegistry.h"
#include "ui/screens/ScreenBuilder.h"
#include "ui/screens/ScreenImages.h"

#include <gtest/gtest.h>

namespace {

// Registered, but no resource of that id exists: the picture cannot be decoded.
constexpr int kUndecodableId = 9001;
constexpr int kUnregisteredId = 9002;

TEST(SkinPictureTest, OnlyADrawablePictureReplacesTheScreensOwn)
{
    CResourceRegistry::Instance()->RegisterImage(kUndecodableId, kUndecodableId, 1);
    const struct {
        const char* name;
        int id;
        int expected;
    } cases[] = {
        {"none named", 0, screens::img::kRetentionBackground},
        {"not registered", kUnregisteredId, screens::img::kRetentionBackground},
        {"does not decode", kUndecodableId, screens::img::kRetentionBackground},
        {"a carried picture", screens::img::kSurveyBackground, screens::img::kSurveyBackground},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(screens::DrawableImageOr(c.id, screens::img::kRetentionBackground), c.expected) << c.name;
    }
}

}  // namespace
