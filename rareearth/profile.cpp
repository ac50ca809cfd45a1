/*
 * Fits one rare-earth diagram to an EGA and a CGA screen through two sets of geometry, edge
 * strings, labels and prompts.
 */
#include "rareearth/profile.h"

#include "graphics/reminders.h"

namespace tessera::rareearth {

// The heights depend on each other: baseline lies four decades below frame_top, 4 * 66 = 264, and
// the side edges step by the same 66. The first number of each label follows too: with character
// rows 14 lines high, 264 / 14 gives 18 whole rows, so "1" stands on row 19.
const DisplayProfile kEgaProfile{
    .name = "KVLANTHE",
    .reminder = reminders::kRareEarthEga,
    .output_screen = GraphicsMode::kEga,
    .plot_mode = GraphicsMode::kEga,
    .frame_top = 0,
    .decade = 66,
    .baseline = 264,
    .left_edge = "NL6;D66;",
    .right_edge = "NR6;U66;",
    .bottom_edge = "NU3;R30;",
    .marker_radius = 2,
    .decade_labels = {{"10000", 1, 7}, {"1000", 5, 8}, {"100", 10, 9}, {"10", 15, 10}, {"1", 19, 11},
                      {"0.1", 24, 10, false}},
    .source_prompt = "INPUT NEW CHONDRITE VALUES (C) OR PLOT MINERAL/MATRIX REE VALUES (M) ?(C/M)",
};

// The same four decades at 38 lines each give 4 * 38 = 152; with rows 8 lines high, 152 / 8 = 19
// puts "1" on row 20.
const DisplayProfile kCgaProfile{
    .name = "KVLANTHC",
    .reminder = reminders::kRareEarthCga,
    .output_screen = GraphicsMode::kText,
    .plot_mode = GraphicsMode::kCga,
    .frame_top = 0,
    .decade = 38,
    .baseline = 152,
    .left_edge = "NL6;D38;",
    .right_edge = "NR6;U38;",
    .bottom_edge = "NU3;R30;",
    .marker_radius = 3,
    .decade_labels = {{"10000", 1, 7}, {"1000", 5, 8}, {"100", 10, 9}, {"10", 15, 10}, {"1", 20, 11},
                      {"0.1", 24, 10, false}},
    .source_prompt = "INPUT NEW CHONDRITE VALUES (C) OR PLOT MINERAL/MATRIX REE VALUES (M)? (C/M)",
};

}  // namespace tessera::rareearth
