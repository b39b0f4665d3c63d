/*
 * Supplies the default quad drawing, which turns four corners into two triangles for
 * drawTriangles().
 */
#include "engine/render/Renderer.h"

namespace eng {

void Renderer::drawQuad(const Texture* texture, const Vec2 corners[4], Color4B color, const Rect& uv)
{
    const Vertex vertices[4] = {
        {corners[0], color, {uv.minX(), uv.maxY()}},
        {corners[1], color, {uv.maxX(), uv.maxY()}},
        {corners[2], color, {uv.maxX(), uv.minY()}},
        {corners[3], color, {uv.minX(), uv.minY()}},
    };
    // Both triangles share the diagonal from corner 0, bottom-left, to corner 2, top-right.
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    drawTriangles(texture, vertices, kIndices);
}

} // namespace eng
