#pragma once

#include <optional>

// Limits one registered object may carry, and the quadrant the manager last computed for it.
struct TransformConfig
{
    std::optional<double> minScale;
    std::optional<double> minW;
    std::optional<double> minH;
    std::optional<double> maxScale;
    std::optional<double> maxW;
    std::optional<double> maxH;
    std::optional<int> prevQuad; // written by the manager
};
