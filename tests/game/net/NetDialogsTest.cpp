#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "game/data/ReadStaticJson.h"
#include "game/net/LayerServerStoped.h"
#include "game/net/ServerSettings.h"
#include "game/net/WebPage.h"
#include "tests/support/HeadlessTest.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

class NetDialogs : public eng::testing::HeadlessTest {
protected:
    void TearDown() override
    {
        LayerServerStoped::set_web_page_opener({});
        ServerSettings::set_current(ServerSettings{});
        HeadlessTest::TearDown();
    }

    // A stand-in for the desktop's opener: writes each argument it got on a line of its own.
    std::string fakeOpener(const std::string& output)
    {
        const std::string path = writableDir() + "fake-opener";
        std::ofstream script(path);
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << output << ".tmp'\nmv '" << output
               << ".tmp' '" << output << "'\n";
        script.close();
        ::chmod(path.c_str(), 0755);
        return path;
    }
    static std::string waitForFile(const std::string& path)
    {
        for (int i = 0; i < 500 && !std::filesystem::exists(path); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::ifstream in(path);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(NetDialogs, LayoutsHoldTheirWidgetsAndPicturesLoad)
{
    struct Case {
        const char* layout;
        std::vector<const char*> buttons;
    };
    const Case cases[] = {
        {"ui/loginagain.json", {"Button_ok"}},
        {"ui/serverStop.json", {"Button_ok", "Button_cancel"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        auto root = eng::LayoutReader::load(c.layout);
        ASSERT_TRUE(root);
        EXPECT_NE(eng::findWidget<eng::Text>(root.get(), "Label_txt"), nullptr);
        auto* panel = eng::findWidget<eng::ImageView>(root.get(), "img_panel");
        ASSERT_NE(panel, nullptr);
        EXPECT_FLOAT_EQ(panel->getContentSize().width, 640);
        for (const char* name : c.buttons) {
            auto* button = eng::findWidget<eng::Button>(root.get(), name);
            ASSERT_NE(button, nullptr) << name;
            EXPECT_FLOAT_EQ(button->getContentSize().width, 230) << name << ": its picture did not load";
            // Inside the panel's frame, so a tap on it is a tap on the dialog.
            EXPECT_TRUE(panel->getBoundingBox().containsPoint(button->getPosition())) << name;
        }
    }
    EXPECT_FALSE(logged("cannot"));
    auto circle = eng::Sprite::create("ui/CircleLoad.png");
    ASSERT_TRUE(circle);
    EXPECT_FLOAT_EQ(circle->getContentSize().width, 128);
}

TEST_F(NetDialogs, ServerStoppedDialogOpensThePageOrNotAndEndsTheGame)
{
    struct Case {
        const char* button;
        const char* sound;
        bool opensPage;
    };
    const Case cases[] = {
        {"Button_ok", "playEffect music/UI_Click_Down.mp3", true},
        {"Button_cancel", "playEffect music/UI_Click_Up.mp3", false},
    };
    ServerSettings settings;
    settings.web_page_url = "https://status.lanebattle.example/news";
    ServerSettings::set_current(settings);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        eng::Director::resetInstance();
        eng::Director::getInstance().getFileUtils().setWritablePath(writableDir());
        eng::Director::getInstance().getFileUtils().setSearchPaths({assetsDir()});
        std::vector<std::string> opened;
        LayerServerStoped::set_web_page_opener([&](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        auto scene = eng::Scene::create();
        auto dialog = LayerServerStoped::create();
        ASSERT_TRUE(dialog);
        scene->addChild(dialog);
        runScene(scene);
        auto* label = dynamic_cast<eng::Text*>(findNode("Label_txt"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), ReadStaticJson("txt.json").select_x_from_Json("txt", 1, 1, "Txt", 29));
        EXPECT_FLOAT_EQ(label->getFontSize(), 30);

        audio().clear();
        ASSERT_TRUE(tapNode(c.button));
        ASSERT_FALSE(audio().calls().empty());
        EXPECT_EQ(audio().calls()[0].rfind(c.sound, 0), 0u) << audio().calls()[0];
        EXPECT_EQ(opened, c.opensPage ? std::vector<std::string>{settings.web_page_url} : std::vector<std::string>{});
        EXPECT_TRUE(eng::Director::getInstance().hasEnded());
    }
}

TEST_F(NetDialogs, OnlyHttpAndHttpsAddressesCountAsWebPages)
{
    struct Case {
        std::string url;
        bool accepted;
    };
    const Case cases[] = {
        {"https://lanebattle.example/server-status", true},
        {"http://127.0.0.1:8080/news?lang=en#today", true},
        {"HTTPS://Status.Example.COM", true},
        {"https://example.com/a;b&c=$(d)", true}, // harmless: never read by a shell
        {"", false},
        {"lanebattle.example/status", false},
        {"ftp://lanebattle.example/", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https:///status", false},
        {"https://exa mple.com/", false},
        {"https://example.com/\n--new-window", false},
        {"https://user:secret@example.com/", false},
        {"https://example.com/\"quoted\"", false},
        {"https://example.com/<b>", false},
        {"https://example.com/`id`", false},
        {"https://example.com/" + std::string(2100, 'a'), false},
        {"https://ex\xc3\xa4mple.com/", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WebPage::is_web_url(c.url), c.accepted) << c.url;
    }
}

TEST_F(NetDialogs, PageOpenerGetsTheAddressAsOneArgumentWithoutAShell)
{
    const std::string output = writableDir() + "opened.txt";
    const std::string planted = writableDir() + "planted";
    const std::string url = "https://example.com/?a=1;touch$IFS" + planted + "&b=$(touch$IFS" + planted + ")";
    ASSERT_TRUE(WebPage::is_web_url(url));
    ASSERT_TRUE(WebPage::open(url, fakeOpener(output)));
    EXPECT_EQ(waitForFile(output), url + "\n");
    EXPECT_FALSE(std::filesystem::exists(planted));
}

TEST_F(NetDialogs, PageOpenerRefusalsAndFailuresAreLogged)
{
    const std::string output = writableDir() + "opened.txt";
    EXPECT_FALSE(WebPage::open("file:///etc/passwd", fakeOpener(output)));
    EXPECT_TRUE(logged("web page refused: \"file:///etc/passwd\""));
    EXPECT_FALSE(WebPage::open("https://example.com/", writableDir() + "no-such-opener"));
    EXPECT_TRUE(logged("web page: cannot start"));
    EXPECT_FALSE(std::filesystem::exists(output)) << "a refused address never reaches the opener";
}

} // namespace
