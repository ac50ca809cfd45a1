/*
 * Lays out the same spider diagram for an EGA and a CGA screen, with one set of decade labels
 * serving both.
 */
#include "spider/profile.h"

#include "graphics/reminders.h"

namespace tessera::spider {

namespace {

// The same cells in both builds: each lines up with its decade's tick.
const std::vector<GridLabel> kDecadeLabels = {
    {"1000", 4, 8}, {"100", 9, 9}, {"10", 14, 10}, {"1", 19, 11}, {"0.1", 24, 10, false}};

}  // namespace

// The baseline lies three decades below the frame top: 50 + 3 * 70 = 260. D70 and U70 in the edge
// strings repeat the decade, so they change with it.
const DisplayProfile kEgaProfile{
    .name = "KVMULTEG",
    .reminder = reminders::kSpiderEga,
    .output_screen = GraphicsMode::kText,
    .plot_mode = GraphicsMode::kEga,
    .frame_top = 50,
    .decade = 70,
    .baseline = 260,
    .left_edge = "NL6;D70;",
    .right_edge = "NR6;U70;",
    .bottom_edge = "NU3;R25;",
    .marker_radius = 2,
    .decade_labels = kDecadeLabels,
};

// The same proportions with a decade of 40: 30 + 3 * 40 = 150.
const DisplayProfile kCgaProfile{
    .name = "KVMULTCG",
    .reminder = reminders::kSpiderCga,
    .output_screen = GraphicsMode::kText,
    .plot_mode = GraphicsMode::kCga,
    .frame_top = 30,
    .decade = 40,
    .baseline = 150,
    .left_edge = "NL6;D40;",
    .right_edge = "NR6;U40;",
    .bottom_edge = "NU3;R25;",
    .marker_radius = 3,
    .decade_labels = kDecadeLabels,
};

}  // namespace tessera::spider
