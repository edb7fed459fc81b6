#pragma once
// The row of five masks on the seller's door (scene 07P1): five slots left to right, each with
// the mask widget it holds now and a spring whose value is the x at which that mask's centre is
// drawn and whose target is the slot's own place. The player drags one mask at a time and drops
// it; the slot nearest the drop takes it, and the mask that stood there goes to the slot the
// dragged one came from. No widget is touched here: the scene draws the row.

#include "engine/kvMath.h"

#include <array>
#include <string>

// One slot of the row.
struct TMaskSlot {
    float homeX = 0;       // the slot's own centre: the drop picks the slot by it
    DampedSpring spring;   // value: where the slot's mask is drawn; target: where it comes to rest
    std::string widget;    // the mask in the slot now, "maska1" to "maska5"
};

class TMaskRow {
public:
    static constexpr int SLOTS = 5;
    // The masks as they hang when the door is first seen, left to right.
    static const std::array<const char*, SLOTS> kStartOrder;
    // The order that opens the door.
    static const std::array<const char*, SLOTS> kSolvedOrder;
    // Where the skip sends the slots' springs.
    static const std::array<float, SLOTS> kSkipTargets;
    // The springs' stiffness once the row is placed (critically damped).
    static constexpr float STIFFNESS = 10;
    // The widget name of mask n ("maska" + n).
    static std::string MaskName(int mask);

    // The start order, springs at their defaults, no mask held.
    TMaskRow();

    // The slots' own places, left to right: every home x, and each spring at rest there
    // (stiffened). The names the slots hold are left as they are.
    void PlaceSlots(const std::array<float, SLOTS>& homeX);
    // The mask n (1 to 5) is picked up; 0 lets go of any.
    void StartDrag(int mask) { m_iDragged = mask; }
    int DraggedMask() const { return m_iDragged; }
    bool IsDragging() const { return m_iDragged != 0; }
    // The slot whose home x is nearest to x; a tie goes to the left one.
    int NearestSlot(float x) const;
    // The slot that holds the widget, -1 for none.
    int SlotOf(const std::string& widget) const;
    // The held mask is let go at x: its slot's spring starts from x, and that slot and the
    // nearest one swap masks and spring values, so the dropped mask glides from x to the
    // nearest slot and the one it displaced from where it stood to the slot left free. A mask
    // that names no slot changes nothing. The drag ends either way; the slot the mask went to,
    // or -1.
    int Drop(float x);
    // The springs move on by dt seconds, left to right; none moves while a mask is held.
    void Step(float dt);
    // The slots hold the solved order.
    bool IsSolved() const;
    // The skip: the slots take the solved order and the skip's targets, each spring going on
    // from where it stood.
    void Solve();

    const TMaskSlot& Slot(int k) const { return m_Slots[size_t(k)]; }
    TMaskSlot& Slot(int k) { return m_Slots[size_t(k)]; }
    // The masks left to right.
    std::array<std::string, SLOTS> Order() const;

private:
    std::array<TMaskSlot, SLOTS> m_Slots;
    int m_iDragged = 0;
};
