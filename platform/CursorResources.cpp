#include "platform/CursorResources.h"

namespace Sexy {

namespace {

const CursorResource kCursorResources[] = {
    {109, 15, 20, 32},   // exit forward
    {110, 16, 8, 32},    // exit back
    {111, 9, 0, 48},     // hand (the 48 x 48 picture; its 32 x 32 one has 4, 0)
    {112, 2, 2, 32},     // action
    {113, 21, 14, 32},   // exit left
    {114, 19, 10, 32},   // exit back and left
    {115, 20, 18, 32},   // exit forward and left
    {116, 9, 8, 32},     // zoom
    {117, 10, 14, 32},   // exit right
    {118, 12, 11, 32},   // exit back and right
    {119, 12, 18, 32},   // exit forward and right
};

} // namespace

const CursorResource* FindCursorResource(int id) {
    for (const CursorResource& resource : kCursorResources)
        if (resource.mId == id)
            return &resource;
    return nullptr;
}

std::string CursorPictureName(int id) { return "cursors\\" + std::to_string(id); }

} // namespace Sexy
