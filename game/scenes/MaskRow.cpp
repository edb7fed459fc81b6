// The mask row of scene 07P1: the nearest-slot drop, the springs and the win test.

#include "game/scenes/MaskRow.h"

#include <cmath>

const std::array<const char*, TMaskRow::SLOTS> TMaskRow::kStartOrder = {"maska5", "maska1", "maska4", "maska2",
                                                                        "maska3"};
const std::array<const char*, TMaskRow::SLOTS> TMaskRow::kSolvedOrder = {"maska1", "maska3", "maska2", "maska4",
                                                                         "maska5"};
// Pairs by index with kSolvedOrder: after a skip maska1 heads for 110, maska3 for 315.
const std::array<float, TMaskRow::SLOTS> TMaskRow::kSkipTargets = {110, 315, 545, 747, 921};

std::string TMaskRow::MaskName(int mask) { return "maska" + std::to_string(mask); }

// Every homeX starts at 0, so until the slots are placed NearestSlot ties throughout and answers
// 0.
TMaskRow::TMaskRow() {
    for (int k = 0; k < SLOTS; ++k)
        m_Slots[size_t(k)].widget = kStartOrder[size_t(k)];
}

void TMaskRow::PlaceSlots(const std::array<float, SLOTS>& homeX) {
    for (int k = 0; k < SLOTS; ++k) {
        TMaskSlot& slot = m_Slots[size_t(k)];
        slot.homeX = homeX[size_t(k)];
        slot.spring.SetStiffness(STIFFNESS);
        slot.spring.SetValue(slot.homeX);
        slot.spring.SetTarget(slot.homeX);
    }
}

int TMaskRow::NearestSlot(float x) const {
    int nearest = 0;
    for (int k = 1; k < SLOTS; ++k)
        if (std::fabs(m_Slots[size_t(k)].homeX - x) < std::fabs(m_Slots[size_t(nearest)].homeX - x))
            nearest = k;
    return nearest;
}

int TMaskRow::SlotOf(const std::string& widget) const {
    for (int k = 0; k < SLOTS; ++k)
        if (m_Slots[size_t(k)].widget == widget)
            return k;
    return -1;
}

int TMaskRow::Drop(float x) {
    const int from = IsDragging() ? SlotOf(MaskName(m_iDragged)) : -1;
    // Cleared after the lookup above has read it, but before the early return, so a failed drop
    // also ends the drag.
    m_iDragged = 0;
    if (from < 0)
        return -1;
    const int to = NearestSlot(x);
    TMaskSlot& a = m_Slots[size_t(from)];
    TMaskSlot& b = m_Slots[size_t(to)];
    // With homes 100, 300 and 500, a mask from slot 1 dropped at 480 goes to slot 2: slot 2's
    // spring then starts at 480 and slot 1's at 500. Targets stay put, so each glides to its own
    // slot. If from equals to, the swaps change nothing and the mask glides back from x.
    a.spring.SetValue(x);
    std::swap(a.widget, b.widget);
    const float value = a.spring.GetValue();
    a.spring.SetValue(b.spring.GetValue());
    b.spring.SetValue(value);
    return to;
}

void TMaskRow::Step(float dt) {
    // Time passed during a drag is discarded, not caught up later.
    if (IsDragging())
        return;
    for (TMaskSlot& slot : m_Slots)
        slot.spring.Step(dt);
}

// Compares names only, so it can be true while the springs are still gliding.
bool TMaskRow::IsSolved() const {
    for (int k = 0; k < SLOTS; ++k)
        if (m_Slots[size_t(k)].widget != kSolvedOrder[size_t(k)])
            return false;
    return true;
}

void TMaskRow::Solve() {
    for (int k = 0; k < SLOTS; ++k) {
        m_Slots[size_t(k)].widget = kSolvedOrder[size_t(k)];
        // homeX keeps its value, so NearestSlot still measures from the old places.
        m_Slots[size_t(k)].spring.SetTarget(kSkipTargets[size_t(k)]);
    }
}

std::array<std::string, TMaskRow::SLOTS> TMaskRow::Order() const {
    std::array<std::string, SLOTS> order;
    for (int k = 0; k < SLOTS; ++k)
        order[size_t(k)] = m_Slots[size_t(k)].widget;
    return order;
}
