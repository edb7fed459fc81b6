#include "game/gameplay/scene/HintTargeting.h"

#include "engine/kvManager.h"
#include "engine/kvMath.h"
#include "engine/kvWidget.h"
#include "game/gameplay/scene/HiddenObjectGame.h"
#include "platform/Image.h"
#include "platform/ImageLoader.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {

// One pixel looked at, counted.
struct TPixelReader {
    const uint32_t* pixels;
    int width;
    long reads;
    bool IsDrawn(int x, int y) {
        ++reads;
        return (pixels[size_t(y) * size_t(width) + size_t(x)] >> 24) >= HINT_OPAQUE_ALPHA;
    }
};

bool Inside(int64_t width, int64_t height, int64_t x, int64_t y) { return x >= 0 && y >= 0 && x < width && y < height; }

// The start pixel, then the rings around it; (x, y) becomes the first drawn pixel. Columns
// and rows outside the picture are skipped without a look, and the walk ends once a ring
// lies wholly around the picture: no later ring can meet a pixel of it. 64-bit coordinates,
// since the start and the ring limit come from layout values.
bool SearchRings(TPixelReader* reader, int64_t width, int64_t height, int64_t ringLimit, int* x, int* y) {
    const int64_t x0 = *x, y0 = *y;
    auto found = [&](int64_t fx, int64_t fy) {
        *x = int(fx);
        *y = int(fy);
        return true;
    };
    if (Inside(width, height, x0, y0) && reader->IsDrawn(int(x0), int(y0)))
        return true;
    // Rings nearer than the picture's nearest pixel (in the larger of the two axis
    // distances) touch none of it.
    const int64_t dx = x0 < 0 ? -x0 : (x0 >= width ? x0 - width + 1 : 0);
    const int64_t dy = y0 < 0 ? -y0 : (y0 >= height ? y0 - height + 1 : 0);
    for (int64_t j = std::max(std::max(dx, dy), int64_t(1)); j < ringLimit; ++j) {
        if (x0 - j < 0 && x0 + j >= width && y0 - j < 0 && y0 + j >= height)
            break;
        // The top and bottom sides; a column whose upper pixel lies outside is left out.
        if (Inside(width, height, 0, y0 - j)) {
            for (int64_t c = std::max(x0 - j, int64_t(0)); c <= std::min(x0 + j, width - 1); ++c) {
                if (reader->IsDrawn(int(c), int(y0 - j)))
                    return found(c, y0 - j);
                if (Inside(width, height, c, y0 + j) && reader->IsDrawn(int(c), int(y0 + j)))
                    return found(c, y0 + j);
            }
        }
        // The left and right sides; a row whose left pixel lies outside is left out.
        if (Inside(width, height, x0 - j, 0)) {
            for (int64_t r = std::max(y0 - j, int64_t(0)); r <= std::min(y0 + j, height - 1); ++r) {
                if (reader->IsDrawn(int(x0 - j), int(r)))
                    return found(x0 - j, r);
                if (Inside(width, height, x0 + j, r) && reader->IsDrawn(int(x0 + j), int(r)))
                    return found(x0 + j, r);
            }
        }
    }
    return false;
}

} // namespace

bool FindOpaquePoint(const uint32_t* pixels, int width, int height, int ringLimit, int* x, int* y,
                     long* pixelsRead) {
    if (pixelsRead != nullptr)
        *pixelsRead = 0;
    if (pixels == nullptr || width <= 0 || height <= 0)
        return false;
    TPixelReader reader{pixels, width, 0};
    const bool found = SearchRings(&reader, width, height, ringLimit, x, y);
    if (pixelsRead != nullptr)
        *pixelsRead = reader.reads;
    return found;
}

void FindHintPoint(kvWidget* widget, int* x, int* y) {
    if (widget == nullptr)
        return;
    const int width = widget->GetWidth(), height = widget->GetHeight();
    const int left = TruncateToInt(widget->GetLeft()), top = TruncateToInt(widget->GetTop());
    int layer = widget->GetLayer();
    if (layer < 0 || layer >= KV_LAYER_COUNT)
        layer = KV_LAYER_COUNT - 1;
    const kvLayerRect clip = GetLayerRect(layer);
    const int clipLeft = std::max(left, clip.x), clipTop = std::max(top, clip.y);
    const int clipRight = std::min(left + width, clip.x + clip.w);
    const int clipBottom = std::min(top + height, clip.y + clip.h);
    if (clipRight <= clipLeft || clipBottom <= clipTop)
        return;

    const std::string imageName = widget->GetPropertyTextByName("Image");
    std::unique_ptr<Sexy::MemoryImage> image;
    if (!imageName.empty())
        image = Sexy::LoadImage(imageName);
    if (image == nullptr) {
        *x = width / 2;
        *y = height / 2;
        return;
    }
    int px = clipLeft - left + (clipRight - clipLeft) / 2;
    int py = clipTop - top + (clipBottom - clipTop) / 2;
    if (width >= 2 || height >= 2)
        FindOpaquePoint(image->GetBits(), image->GetWidth(), image->GetHeight(), std::max(width, height), &px, &py);
    *x = px;
    *y = py;
}

bool VisitLocation(std::vector<int>* visited, int location) {
    if (visited == nullptr)
        return true;
    if (std::find(visited->begin(), visited->end(), location) != visited->end())
        return false;
    visited->push_back(location);
    return true;
}

bool SceneHasPendingWork(int askingLocation, THiddenObjectGame* scene) {
    if (scene == nullptr)
        return false;
    std::vector<int> visited{askingLocation};
    return scene->HasPendingWork(&visited);
}
