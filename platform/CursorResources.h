#pragma once
// The program's cursor resources: the pointers the game shows when the player has switched
// its own drawn cursor off. Each is a picture of the game folder named by its resource
// number ("cursors\111", like the window icons) with the hot spot the resource gives it;
// 32512 is the system arrow and has no picture. Resource 111 (the hand) exists in two
// sizes; the 48 x 48 one serves, with its own hot spot 9, 0.

#include <string>

namespace Sexy {

// The resource number of the system arrow.
constexpr int kArrowCursorResource = 32512;

struct CursorResource {
    int mId;            // resource number
    int mHotX, mHotY;   // hot spot in the picture
    int mSize;          // the picture's width and height
};

// The resource with that number, or null (32512 and unknown numbers have none).
const CursorResource* FindCursorResource(int id);
// The picture of a cursor resource: "cursors\" followed by its number.
std::string CursorPictureName(int id);

} // namespace Sexy
