/*
 * Checks how the SDK settings are loaded from a stored asset and how zoom and button images are
 * chosen from them. The tests either register an asset and go through the shared instance, or
 * parse JSON directly with a fixture helper, which bypasses that instance. A test driver supplies
 * the app's images, the screen size and the captured log. Since gtest builds a new fixture per
 * test, the shared instance has to follow the current driver rather than outlive it.
 */
#include "engine/Json.h"
#include "testing/engine/TestDriver.h"
#include "shared/SdkSettings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using Engine::LogLevel;
using namespace Norvane_SDK;

class SdkSettingsTest : public ::testing::Test {
protected:
    SdkSettingsTest() {
        // The image names have to be registered before any settings are parsed, because a sprite
        // name that is not among the app's images becomes an empty handle.
        for (const char* name : {"dark1", "dark2", "white1", "white2"}) {
            driver.Resources().AddImage(name);
        }
    }
    std::shared_ptr<SdkSettings> Settings(const std::string& json) {
        return SdkSettings::FromStorage(json, driver.Resources());
    }
    Engine::TestDriver driver;
};

TEST_F(SdkSettingsTest, InstanceLoadsTheAssetOnceAndRetriesWhenMissing) {
    // The miss must not be remembered: the same call succeeds further down, once the asset has
    // been added.
    EXPECT_FALSE(SdkSettings::Instance());
    EXPECT_TRUE(driver.LogEntries().empty());  // a missing asset writes nothing

    driver.Resources().AddSettingsAsset(
        "NorvaneSDKSettings",
        R"({"zoomRules":[{"minWidth":0,"maxWidth":1000,"zoom":0.5}],"floatingButtonSprites":["dark1",null,"nope"],)"
        R"("_runtimeMode":1,"_endpointUrl":"https://sandbox.example"})");
    auto settings = SdkSettings::Instance();
    ASSERT_TRUE(settings);
    // Both calls give the same object, so the asset is not parsed a second time.
    EXPECT_EQ(settings, SdkSettings::Instance());
    EXPECT_EQ(settings->GetRuntimeMode(), SdkRuntimeMode::Sandbox);
    EXPECT_EQ(settings->GetEndpointUrl(), "https://sandbox.example");
    ASSERT_EQ(settings->zoomRules.size(), 1u);
    EXPECT_EQ(settings->zoomRules[0].maxWidth, 1000);
    // Entries that give no image keep their place. Dropping the null and the unknown name would
    // shift later sprites to other style indexes.
    ASSERT_EQ(settings->floatingButtonSprites.size(), 3u);
    EXPECT_EQ(settings->floatingButtonSprites[0], Engine::ImageHandle{"dark1"});
    EXPECT_FALSE(settings->floatingButtonSprites[1]);
    EXPECT_FALSE(settings->floatingButtonSprites[2]);  // not among the app's images
}

// Runs after the test above in the same process: the object loaded there went with its runtime.
TEST_F(SdkSettingsTest, ANewRuntimeLoadsItsOwn) {
    EXPECT_FALSE(SdkSettings::Instance());
    driver.Resources().AddSettingsAsset("NorvaneSDKSettings", R"({"_endpointUrl":"x"})");
    auto settings = SdkSettings::Instance();
    ASSERT_TRUE(settings);
    // The asset leaves the mode out, which means Production.
    EXPECT_EQ(settings->GetRuntimeMode(), SdkRuntimeMode::Production);
    EXPECT_EQ(settings->GetEndpointUrl(), "");  // never handed out in production
    EXPECT_TRUE(settings->zoomRules.empty());
    EXPECT_TRUE(settings->floatingButtonSprites.empty());
}

TEST_F(SdkSettingsTest, AnInvalidAssetIsAClearErrorAndIsNotCached) {
    driver.Resources().AddSettingsAsset("NorvaneSDKSettings", R"({"zoomRules":{"minWidth":1}})");
    try {
        SdkSettings::Instance();
        ADD_FAILURE() << "accepted an invalid asset";
    } catch (const Engine::Json::Error& e) {
        EXPECT_EQ(
            std::string(e.what()),
            "Settings asset \"NorvaneSDKSettings\" is invalid: JSON member \"zoomRules\" must be an array, got an "
            "object");
    }
    // Replaces the broken asset under the same name. An empty object is valid, and loading it
    // shows that the failed attempt left nothing behind.
    driver.Resources().AddSettingsAsset("NorvaneSDKSettings", "{}");
    EXPECT_TRUE(SdkSettings::Instance());
}

TEST_F(SdkSettingsTest, ZoomByScreenWidth) {
    // A rule matches when minWidth < width <= maxWidth, and the first match in list order wins.
    // The third rule has equal bounds, so it matches no width; the last one takes the default
    // bounds.
    auto settings = Settings(R"({"zoomRules":[{"minWidth":800,"maxWidth":1200,"zoom":0.8},)"
                             R"({"minWidth":1000,"maxWidth":2000,"zoom":1.5},)"
                             R"({"minWidth":3000,"maxWidth":3000,"zoom":9},{"zoom":2}]})");
    struct Case {
        int width;
        float zoom;
    };
    // 800 misses the first rule's open lower bound and falls through to the default rule, giving
    // 2.0. 1100 fits the first two rules and takes 0.8 from the earlier one. 2001 is above the
    // default maximum of 1920 and fits no rule, so it gives 1.0.
    for (const auto& c :
         {Case{800, 2.0f}, Case{801, 0.8f}, Case{1100, 0.8f}, Case{1200, 0.8f}, Case{1201, 1.5f}, Case{2000, 1.5f},
          Case{2001, 1.0f}, Case{3000, 1.0f}, Case{0, 1.0f}, Case{1, 2.0f}, Case{2560, 1.0f}}) {
        driver.SetScreenSize(c.width, 720);
        EXPECT_FLOAT_EQ(settings->GetWebViewZoom(), c.zoom) << c.width;
    }

    // A default rule matches 1..1920; with no rules everything is 1.0.
    auto defaults = Settings(R"({"zoomRules":[{"zoom":3}]})");
    for (const auto& c : {Case{1, 3.0f}, Case{1920, 3.0f}, Case{0, 1.0f}, Case{1921, 1.0f}}) {
        driver.SetScreenSize(c.width, 720);
        EXPECT_FLOAT_EQ(defaults->GetWebViewZoom(), c.zoom) << c.width;
    }
    driver.SetScreenSize(1280, 720);
    EXPECT_FLOAT_EQ(Settings("{}")->GetWebViewZoom(), 1.0f);
}

TEST_F(SdkSettingsTest, FloatingButtonSprites) {
    auto four = Settings(R"({"floatingButtonSprites":["dark1","dark2","white1","white2"]})");
    EXPECT_EQ(four->GetFloatingButtonSprite(FloatingButtonStyle::WHITE_2), Engine::ImageHandle{"white2"});
    EXPECT_TRUE(driver.LogEntries().empty());

    auto two = Settings(R"({"floatingButtonSprites":["dark1","dark2"]})");
    EXPECT_EQ(two->GetFloatingButtonSprite(FloatingButtonStyle::DARK_2), Engine::ImageHandle{"dark2"});
    EXPECT_TRUE(driver.LogEntries().empty());
    // The style's value is the list index. WHITE_1 is 2, one past the end of a two-entry list, so
    // index 0 is returned and an error is logged.
    EXPECT_EQ(two->GetFloatingButtonSprite(FloatingButtonStyle::WHITE_1), Engine::ImageHandle{"dark1"});
    // A negative value takes the same fallback as one that is too large. It has no enumerator
    // name, so the log shows the bare number.
    EXPECT_EQ(two->GetFloatingButtonSprite(static_cast<FloatingButtonStyle>(-1)), Engine::ImageHandle{"dark1"});
    EXPECT_EQ(driver.LogTexts(LogLevel::Error),
              (std::vector<std::string>{"Index out of range: style=WHITE_1 (value=2), but floatingButtonSprites.Count "
                                        "= 2. Returning default sprite (index 0).",
                                        "Index out of range: style=-1 (value=-1), but floatingButtonSprites.Count = 2. "
                                        "Returning default sprite (index 0)."}));

    driver.ClearLogs();
    auto none = Settings("{}");
    for (auto style : {FloatingButtonStyle::DARK_1, FloatingButtonStyle::WHITE_2}) {
        // With an empty list there is no index 0 to fall back on, so the handle is empty. Both
        // calls log, hence two equal messages below.
        EXPECT_FALSE(none->GetFloatingButtonSprite(style));
    }
    EXPECT_EQ(driver.LogTexts(LogLevel::Error),
              (std::vector<std::string>(
                  2, "Sprite list 'floatingButtonSprites' is null or empty. Please assign sprites in the inspector.")));
}

}  // namespace
