// The mask row of scene 07P1 without the scene: the start and solved orders, where a drop
// lands, what the springs do during and after a drag, the three drags that solve the row, and
// the skip.

#include "game/scenes/MaskRow.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <ostream>
#include <string>

namespace {

using Order = std::array<std::string, TMaskRow::SLOTS>;

// The slots' own places as the layout hangs the masks.
const std::array<float, TMaskRow::SLOTS> kHomes = {110, 315, 545, 747, 921};

TMaskRow PlacedRow() {
    TMaskRow row;
    row.PlaceSlots(kHomes);
    return row;
}

// Steps the springs until every one has come to rest (or a minute of clock has passed).
void Settle(TMaskRow* row) {
    for (int i = 0; i < 600; ++i)
        row->Step(0.1f);
}

TEST(MaskRowTest, TheMasksHangInTheStartOrderAtRestOnTheirSlots) {
    const TMaskRow row = PlacedRow();
    EXPECT_EQ(row.Order(), (Order{"maska5", "maska1", "maska4", "maska2", "maska3"}));
    EXPECT_FALSE(row.IsSolved());
    EXPECT_FALSE(row.IsDragging());
    for (int k = 0; k < TMaskRow::SLOTS; ++k) {
        EXPECT_EQ(row.Slot(k).homeX, kHomes[size_t(k)]);
        EXPECT_EQ(row.Slot(k).spring.GetValue(), kHomes[size_t(k)]);
        EXPECT_EQ(row.Slot(k).spring.m_fTarget, kHomes[size_t(k)]);
        EXPECT_EQ(row.Slot(k).spring.m_fStiffness, 10.0f);
        EXPECT_FLOAT_EQ(row.Slot(k).spring.m_fDamping, 2 * std::sqrt(10.0f)) << "critically damped";
    }
}

// Where a drop lands: the mask held, the x it is let go at, the order after it and the slot
// the mask went to; the mask glides from x, the one it displaced from where it stood.
struct DropCase {
    const char* name;
    int mask;
    float x;
    Order order;
    int slot;
};
const DropCase kDrops[] = {
    {"OnAnotherSlotTheTwoSwap", 5, 921, {"maska3", "maska1", "maska4", "maska2", "maska5"}, 4},
    {"NearASlotIsOnIt", 1, 700, {"maska5", "maska2", "maska4", "maska1", "maska3"}, 3},
    {"HalfwayBetweenTwoSlotsGoesLeft", 4, 212.5f, {"maska4", "maska1", "maska5", "maska2", "maska3"}, 0},
    {"JustRightOfHalfwayGoesRight", 4, 213, {"maska5", "maska4", "maska1", "maska2", "maska3"}, 1},
    {"OnItsOwnSlotItGlidesBack", 1, 330, {"maska5", "maska1", "maska4", "maska2", "maska3"}, 1},
    {"FarOffTheRowTheEndSlot", 2, -400, {"maska2", "maska1", "maska4", "maska5", "maska3"}, 0},
    {"AMaskNoSlotHoldsOnlyEndsTheDrag", 6, 921, {"maska5", "maska1", "maska4", "maska2", "maska3"}, -1},
};

void PrintTo(const DropCase& drop, std::ostream* os) { *os << drop.name; }

class MaskRowDropTest : public ::testing::TestWithParam<DropCase> {};

TEST_P(MaskRowDropTest, LandsOnTheNearestSlot) {
    const DropCase& drop = GetParam();
    TMaskRow row = PlacedRow();
    const int from = row.SlotOf(TMaskRow::MaskName(drop.mask));
    row.StartDrag(drop.mask);
    EXPECT_TRUE(row.IsDragging());
    EXPECT_EQ(row.Drop(drop.x), drop.slot);
    EXPECT_FALSE(row.IsDragging()) << "the release always ends the drag";
    EXPECT_EQ(row.Order(), drop.order);
    for (int k = 0; k < TMaskRow::SLOTS; ++k)
        EXPECT_EQ(row.Slot(k).spring.m_fTarget, kHomes[size_t(k)]) << "a slot's place never moves, slot " << k;
    if (drop.slot < 0) {
        for (int k = 0; k < TMaskRow::SLOTS; ++k)
            EXPECT_EQ(row.Slot(k).spring.GetValue(), kHomes[size_t(k)]);
        return;
    }
    // The dropped mask starts from the drop point; the displaced one from its own slot.
    EXPECT_EQ(row.Slot(drop.slot).spring.GetValue(), drop.x);
    if (from != drop.slot) {
        EXPECT_EQ(row.Slot(from).spring.GetValue(), kHomes[size_t(drop.slot)]);
    }
    Settle(&row);
    for (int k = 0; k < TMaskRow::SLOTS; ++k)
        EXPECT_EQ(row.Slot(k).spring.GetValue(), kHomes[size_t(k)]) << "every mask at rest on its slot, slot " << k;
}

INSTANTIATE_TEST_SUITE_P(MaskRow, MaskRowDropTest, ::testing::ValuesIn(kDrops),
                         [](const ::testing::TestParamInfo<DropCase>& info) { return info.param.name; });

TEST(MaskRowTest, WhileAMaskIsHeldNoSpringMovesAndTheyGoOnAfterTheDrop) {
    TMaskRow row = PlacedRow();
    row.StartDrag(5);
    row.Drop(921);   // maska3, displaced, glides from 921 to slot 0
    row.Step(0.1f);
    const float maska3 = row.Slot(0).spring.GetValue();
    ASSERT_LT(maska3, 921.0f) << "maska3 is on its way to slot 0";
    ASSERT_GT(maska3, 110.0f);
    row.StartDrag(1);
    for (int i = 0; i < 20; ++i)
        row.Step(0.1f);
    EXPECT_EQ(row.Slot(0).spring.GetValue(), maska3) << "the others stand still while a mask is held";
    row.Drop(315);
    row.Step(0.1f);
    EXPECT_LT(row.Slot(0).spring.GetValue(), maska3) << "and go on once it is dropped";
}

TEST(MaskRowTest, OneStepNeverMovesTheSpringsByMoreThanATenthOfASecond) {
    TMaskRow slow = PlacedRow(), fast = PlacedRow();
    for (TMaskRow* row : {&slow, &fast}) {
        row->StartDrag(5);
        row->Drop(921);
    }
    slow.Step(0.1f);
    fast.Step(5.0f);
    for (int k = 0; k < TMaskRow::SLOTS; ++k)
        EXPECT_EQ(fast.Slot(k).spring.GetValue(), slow.Slot(k).spring.GetValue()) << "slot " << k;
}

TEST(MaskRowTest, ThreeDragsSolveTheRow) {
    TMaskRow row = PlacedRow();
    const std::pair<int, float> drags[] = {{5, 921}, {3, 315}, {4, 747}};
    for (const auto& drag : drags) {
        EXPECT_FALSE(row.IsSolved());
        row.StartDrag(drag.first);
        row.Drop(drag.second);
    }
    EXPECT_EQ(row.Order(), (Order{"maska1", "maska3", "maska2", "maska4", "maska5"}));
    EXPECT_TRUE(row.IsSolved());
}

TEST(MaskRowTest, TheSkipLaysTheSolvedOrderAndTheMasksGlideFromWhereTheyStood) {
    TMaskRow row = PlacedRow();
    row.StartDrag(2);
    row.Drop(120);   // maska2 into slot 0, starting from 120; maska5 from 110 to slot 3
    std::array<float, TMaskRow::SLOTS> before{};
    for (int k = 0; k < TMaskRow::SLOTS; ++k)
        before[size_t(k)] = row.Slot(k).spring.GetValue();
    row.Solve();
    EXPECT_EQ(row.Order(), (Order{"maska1", "maska3", "maska2", "maska4", "maska5"}));
    EXPECT_TRUE(row.IsSolved());
    for (int k = 0; k < TMaskRow::SLOTS; ++k) {
        EXPECT_EQ(row.Slot(k).spring.m_fTarget, TMaskRow::kSkipTargets[size_t(k)]);
        EXPECT_EQ(row.Slot(k).spring.GetValue(), before[size_t(k)]) << "slot " << k << " starts where it stood";
    }
    EXPECT_EQ(TMaskRow::kSkipTargets, (std::array<float, TMaskRow::SLOTS>{110, 315, 545, 747, 921}));
    Settle(&row);
    for (int k = 0; k < TMaskRow::SLOTS; ++k)
        EXPECT_EQ(row.Slot(k).spring.GetValue(), TMaskRow::kSkipTargets[size_t(k)]);
}

} // namespace
