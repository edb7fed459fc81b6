#pragma once
// What the scenes use to aim a hint: a drawn (opaque) point on a widget's picture near its
// visible centre, and the question whether work is left in a neighbouring scene, asked
// along the scenes' exits without walking in circles.

#include <cstdint>
#include <vector>

class kvWidget;
class THiddenObjectGame;

// A pixel counts as drawn from this alpha on.
constexpr uint32_t HINT_OPAQUE_ALPHA = 0xB0;

// The drawn point nearest (x, y) on a picture of width x height pixels (0xAARRGGBB, row
// by row), searched in square rings of radius 1 to below ringLimit: each ring's columns
// left to right (upper pixel, then lower), then its rows top to bottom (left, then right).
// False, with x and y unchanged, when the start pixel is not drawn and no ring finds one.
// pixelsRead, when given, counts the pixels looked at (at most (2 x ringLimit)^2).
bool FindOpaquePoint(const uint32_t* pixels, int width, int height, int ringLimit, int* x, int* y,
                     long* pixelsRead = nullptr);

// Refines (x, y), in the widget's own pixels, to a drawn point of its picture near the
// centre of the part its layer's clip shows. A widget wholly clipped keeps the point passed;
// one without a picture gets its centre. The picture is read for this search only.
void FindHintPoint(kvWidget* widget, int* x, int* y);

// Asks the scene whether work is left there, on behalf of the scene whose LocationId is
// askingLocation (which the walk then never asks again). False for a null scene.
bool SceneHasPendingWork(int askingLocation, THiddenObjectGame* scene);

// The first steps of every scene's own HasPendingWork: false when the scene's location is
// already in visited (the walk has been here), else appends it and answers true.
bool VisitLocation(std::vector<int>* visited, int location);
