// Reading the ad server's configuration and the build's ad server setting: what is accepted, and the
// one error that names what was wrong.
#include "game/ads/AdMessage.hpp"
#include "game/ads/AdServer.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

// Parse takes the text rather than a file, so the catalogue is read into a string first. The
// expected values below mirror that catalogue and have to change with it.
TEST(AdMessage, TheSampleCatalogueReadsWhole) {
    std::ifstream in(std::string(SKYLIFT_ADSERVER_CATALOGUE) + "/AdConfig.json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    AdMessage m;
    std::string error;
    ASSERT_TRUE(AdMessage::Parse(text, m, error)) << error;
    EXPECT_EQ(m.Type, 0);
    // The list still holds this game's own app, 1. Parse keeps what the document says, and leaving
    // out the running game happens later, when the button and the wall choose their apps.
    EXPECT_EQ(m.GoogleList, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6}));
    ASSERT_EQ(m.ADItemMessages.size(), 6u);
    // Find looks an app up by its AppID and not by its place in the list, and the pointer has to
    // be checked before the fields are read.
    const AdItemMessage* moles = m.Find(3);
    ASSERT_NE(moles, nullptr);
    EXPECT_EQ(moles->BigAdTexNameEn, "moonmoles_card");
    EXPECT_EQ(moles->BigAdTexHeightEn, 400);
    EXPECT_TRUE(moles->RandomAd);
    EXPECT_EQ(m.BGColor.ToColor(true).a, 1.0f);
}

TEST(AdMessage, AbsentKeysKeepTheirDefaults) {
    AdMessage m;
    std::string error;
    // A null list reads like an absent key: GoogleList stays empty. A value of another kind, such
    // as the number 3 for AppleList in the next test, is refused.
    ASSERT_TRUE(AdMessage::Parse(R"({"ADItemMessages": [{"AppID": 7}], "GoogleList": null})", m, error)) << error;
    ASSERT_EQ(m.ADItemMessages.size(), 1u);
    EXPECT_EQ(m.ADItemMessages[0].AppID, 7);
    EXPECT_FALSE(m.ADItemMessages[0].RandomAd);
    EXPECT_TRUE(m.GoogleList.empty());
}

TEST(AdMessage, AMalformedDocumentIsRefusedWholeNamingTheKey) {
    struct Case {
        const char* text;
        // This is only a piece of the expected message, looked for with find, so a case can stop
        // before the part it does not care about. The entry ending in "must be a whole number
        // from" leaves the limits open.
        const char* error;
    } cases[] = {
        {"{\"Type\": ", "AdConfig.json: not JSON"},
        {"[1, 2]", "AdConfig.json: expected an object"},
        {R"({"Type": "random"})", "\"Type\" must be a whole number, not the text \"random\""},
        {R"({"Type": 1.5})", "\"Type\" must be a whole number"},
        {R"({"Type": 99999999999})", "\"Type\" must be a whole number from"},
        {R"({"GoogleMaxNum": -1})", "\"GoogleMaxNum\" must be a whole number from 0"},
        {R"({"BGColor": {"r": 300}})", "\"BGColor\".\"r\" must be a whole number from 0 to 255, not 300"},
        {R"({"BGColor": "#ffffff"})", "\"BGColor\" must be an object"},
        {R"({"HuaWeiList": [3, "four"]})", "\"HuaWeiList\" item 1 must be an app number, not \"four\""},
        {R"({"AppleList": 3})", "\"AppleList\" must be a list of app numbers"},
        {R"({"ADItemMessages": {"AppID": 2}})", "\"ADItemMessages\" must be a list of apps"},
        {R"({"ADItemMessages": [{"AppID": 2}, 5]})", "\"ADItemMessages\" item 1: expected an object"},
        {R"({"ADItemMessages": [{"AppID": "2"}]})", "\"ADItemMessages\" item 0: \"AppID\" must be a whole number"},
        {R"({"ADItemMessages": [{"RandomAd": 1}]})", "item 0: \"RandomAd\" must be true or false"},
        {R"({"ADItemMessages": [{"GoogleAdd": 12}]})", "item 0: \"GoogleAdd\" must be a text"},
        {R"({"ADItemMessages": [{}, {"BigAdTexHeightCn": -300}]})", "item 1: \"BigAdTexHeightCn\" must be a whole number from 0 to 4096"},
    };
    // Each case gets its own message and error, so nothing left by one document can make the next
    // one pass.
    for (const Case& c : cases) {
        AdMessage m;
        m.Type = 42; // must survive a refused document
        std::string error;
        EXPECT_FALSE(AdMessage::Parse(c.text, m, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << "\n  gave: " << error;
        // Parse returning false is not enough: a caller may go on using the message it already
        // had, so a refused document must not leave half of its values behind.
        EXPECT_EQ(m.Type, 42) << c.text;
    }
}

TEST(AdServerSettings, TheShippedSettingsNameNoServer) {
    std::ifstream in(std::string(SKYLIFT_TEST_ASSETS) + "/StoreSettings.json");
    nlohmann::json j = nlohmann::json::parse(in);
    AdServerSettings s;
    std::string error;
    ASSERT_TRUE(AdServerSettings::FromJson(j, s, error)) << error;
    // BaseFor is called here without a store country, so ApplePay takes the base for every other
    // country. The Chinese Apple base is a setting of its own and needs the separate check after
    // the loop.
    for (ExportType store : {ExportType::GoogleFree, ExportType::GooglePaid, ExportType::AmazonFree, ExportType::AmazonPaid,
                             ExportType::HuaWeiFree, ExportType::HuaWeiPaid, ExportType::ApplePay})
        EXPECT_EQ(s.BaseFor(store), "") << static_cast<int>(store);
    EXPECT_EQ(s.BaseFor(ExportType::ApplePay, "CN"), "");
}

// Free and paid builds of a store share one base, so the five settings serve all the export types.
// Only Apple is split further, by the store country given as the second argument.
TEST(AdServerSettings, EachStorePicksItsBase) {
    AdServerSettings s;
    std::string error;
    ASSERT_TRUE(AdServerSettings::FromJson(nlohmann::json::parse(R"({"adServer": {
        "google": "https://g.example/ad/", "amazon": "http://a.example:8080/ad/", "huawei": "https://h.example/x/ad/",
        "appleCN": "https://cn.example/ad/", "apple": "https://w.example/ad/"}})"), s, error)) << error;
    EXPECT_EQ(s.BaseFor(ExportType::GooglePaid), "https://g.example/ad/");
    EXPECT_EQ(s.BaseFor(ExportType::AmazonFree), "http://a.example:8080/ad/");
    EXPECT_EQ(s.BaseFor(ExportType::HuaWeiPaid), "https://h.example/x/ad/");
    EXPECT_EQ(s.BaseFor(ExportType::ApplePay), "https://w.example/ad/"); // no store country: every other country
    EXPECT_EQ(s.BaseFor(ExportType::ApplePay, "CN"), "https://cn.example/ad/");
}

TEST(AdServerSettings, ABadBaseIsAnErrorNamingTheStore) {
    struct Case {
        const char* json;
        const char* error;
    } cases[] = {
        {R"({"adServer": "https://g.example/ad/"})", "\"adServer\" must be an object"},
        {R"({"adServer": {"gogle": "https://g.example/ad/"}})", "\"adServer.gogle\" is not a store"},
        {R"({"adServer": {"google": 7}})", "\"adServer.google\" must be a text"},
        {R"({"adServer": {"google": "ftp://g.example/ad/"}})", "\"adServer.google\" must be an http or https address"},
        {R"({"adServer": {"amazon": "file:///sdcard/ad/"}})", "\"adServer.amazon\" must be an http or https address"},
        {R"({"adServer": {"huawei": "https://h.example/ads"}})", "\"adServer.huawei\" must end in \"/ad/\""},
        {R"({"adServer": {"apple": "https:///ad/"}})", "\"adServer.apple\" names no server"},
        {R"({"adServer": {"appleCN": "https://cn.example/ad/?x=1/ad/"}})", "\"adServer.appleCN\" must not carry a query"},
        {R"({"adServer": {"google": "https://g.example/my ad/"}})", "must not contain spaces"},
    };
    for (const Case& c : cases) {
        AdServerSettings s;
        // The field is set by hand to a text that FromJson would itself refuse, so finding it
        // unchanged afterwards proves that the failed read wrote nothing into it.
        s.google = "kept";
        std::string error;
        EXPECT_FALSE(AdServerSettings::FromJson(nlohmann::json::parse(c.json), s, error)) << c.json;
        // The file name is checked apart from the reason, since every refusal has to say which
        // file to look in, whatever the rule that was broken.
        EXPECT_NE(error.find("StoreSettings.json: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.json << "\n  gave: " << error;
        EXPECT_EQ(s.google, "kept");
    }
}
