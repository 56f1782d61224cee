// The layouts of the button boxes: per function mode, which controls of the box dialog show
// which command, with which image or caption and tooltip.
#pragma once
#include <cstdint>

// Kinds of a layout row.
enum ButtonKind : uint8_t {
    ButtonHidden = 0, ButtonImage = 1, ButtonCaption = 2, ButtonPlain = 3, ButtonLayoutEnd = 0xFF,
};

// One row of a layout table; a table ends with a row of kind ButtonLayoutEnd.
struct ButtonRow {
    uint8_t kind;
    uint8_t spare;
    uint16_t control;        // control id in the box dialog
    uint16_t command;        // command sent; 0 = the control id
    uint16_t resource;       // bitmap id (ButtonImage) or caption string id (ButtonCaption)
    uint16_t disabledImage;  // bitmap id shown while disabled; 0 = none
    uint16_t tooltip;        // tooltip string id; 0 = none
};

// The review board's layouts, which no function mode has.
constexpr int ReviewMainLayout = 512, ReviewSubLayout = 513;

// The main box's layout of mode (1, 2, 16, 32, 64, 256, 4096 or ReviewMainLayout); null for
// any other mode. Static tables.
const ButtonRow* MainButtonLayout(int mode);
// The sub box's layout of mode (the same for 1, 2, 16, 32, 64 and 256; 4096; ReviewSubLayout);
// null for any other mode.
const ButtonRow* SubButtonLayout(int mode);
