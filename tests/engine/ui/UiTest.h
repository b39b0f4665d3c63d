/*
 * Gives the widget tests a running scene, a touch log and a renderer that stores what it is asked
 * to draw. A test derives from UiTest, puts nodes in the scene with show, then either sends
 * touches and reads a TouchLog, or passes a node to RecordingRenderer::drawTree and inspects the
 * recorded draws and clips.
 */
#pragma once

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Widget.h"
#include "tests/support/HeadlessTest.h"

#include <string>
#include <vector>

namespace eng::testing {

// A running empty scene with the UI fixtures (tests/fixtures/ui, .../layouts)
// on the search path.
class UiTest : public HeadlessTest {
protected:
    static constexpr const char* kFont = "ui/NotoMono-Regular.ttf";

    void SetUp() override
    {
        HeadlessTest::SetUp();
        Director::getInstance().getFileUtils().addSearchPath(fixturesDir(), true);
        scene_ = Scene::create();
        Director::getInstance().runWithScene(scene_);
        stepFrames(1);
    }

    Scene& scene() { return *scene_; }

    // The raw pointer lasts only as long as something owns the node. In show(makeButton()) the
    // caller's reference ends with the statement, so from then on the scene is what keeps the node
    // alive.
    template <typename T> T* show(const RefPtr<T>& node)
    {
        scene_->addChild(node);
        return node.get();
    }

private:
    RefPtr<Scene> scene_;
};

// Records every touch event a widget reports.
struct TouchLog {
    std::vector<Widget::TouchEventType> events;

    void attach(Widget& widget)
    {
        // The callback captures this log's address, so the log must not move or go away while the
        // widget can still report to it.
        widget.addTouchEventListener([this](Ref*, Widget::TouchEventType type) { events.push_back(type); });
    }
    [[nodiscard]] int count(Widget::TouchEventType type) const
    {
        int n = 0;
        for (auto e : events) {
            n += e == type ? 1 : 0;
        }
        return n;
    }
};

// Keeps what a frame drew instead of drawing it.
class RecordingRenderer : public Renderer {
public:
    struct Draw {
        const Texture* texture;
        std::vector<Vertex> vertices;
        int clipDepth;
    };
    std::vector<Draw> draws;
    std::vector<Rect> clips;
    int depth = 0;

    // Clips and depth carry over from frame to frame here; drawTree resets all three.
    void beginFrame(Color4B) override { draws.clear(); }
    void drawTriangles(const Texture* texture, std::span<const Vertex> vertices, std::span<const int>) override
    {
        // The vertices are copied because a span does not own them and the caller may reuse its
        // buffer after the call.
        draws.push_back({texture, {vertices.begin(), vertices.end()}, depth});
    }
    void pushClip(const Rect& rect) override
    {
        clips.push_back(rect);
        ++depth;
    }
    void popClip() override { --depth; }
    void endFrame() override {}
    bool saveScreenshot(const std::string&) override { return false; }

    // Draws one subtree as the scene would.
    void drawTree(Node& node)
    {
        draws.clear();
        clips.clear();
        depth = 0;
        node.visit(*this, AffineTransform::identity(), 255, Color3B::white());
    }
};

} // namespace eng::testing
