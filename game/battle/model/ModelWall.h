#pragma once

// A city wall as the rules see it: its picture's box on the map and the unit it is.
struct ModelWall {
    int unit = -1; // index of the wall's unit
    int soldid = 0;
    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;
    // The width of the wall picture itself; a quarter of it counts as the wall's face.
    float content_w = 0;
};
