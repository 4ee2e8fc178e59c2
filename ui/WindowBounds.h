#pragma once

#include <optional>

// A window's outer bounds in screen pixels, as far as they are given: a value not given stays
// the window's own.
struct TWindowBounds
{
    std::optional<int> Left = std::nullopt;
    std::optional<int> Top = std::nullopt;
    std::optional<int> Width = std::nullopt;
    std::optional<int> Height = std::nullopt;

    bool HasPosition() const { return Left || Top; }
    bool HasSize() const { return Width || Height; }
};
