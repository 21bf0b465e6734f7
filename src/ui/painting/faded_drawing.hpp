#pragma once
// Draws faded: while one lives, everything added to the current window's draw list ends up with
// its opacity scaled, so disabled controls look disabled whatever colours they paint with.

namespace qvn {

class FadedDrawing {
public:
    explicit FadedDrawing(float opacity, bool active = true);
    ~FadedDrawing();
    FadedDrawing(const FadedDrawing&) = delete;
    FadedDrawing& operator=(const FadedDrawing&) = delete;

private:
    float opacity_;
    bool active_;
    int first_vertex_ = 0;
};

}  // namespace qvn
