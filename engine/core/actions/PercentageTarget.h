#pragma once

namespace eng {

// A node that shows a percentage from 0 to 100 (a progress timer, a loading bar).
// ProgressTo and ProgressFromTo drive it; on any other node they do nothing.
class PercentageTarget {
public:
    virtual ~PercentageTarget() = default;
    virtual void setPercentage(float percentage) = 0;
    [[nodiscard]] virtual float getPercentage() const = 0;
};

} // namespace eng
