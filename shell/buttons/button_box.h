// The button boxes of a board: the main box (a bar of mode and action buttons left of the
// board) and the sub box (stepping and display buttons above the record tree). A box is a
// modeless child dialog whose buttons follow a layout table of the board's function mode; it
// gives each button its image or caption, its size, its enabled state from the board's command
// table and a tooltip, and turns clicks into commands for the board. UI thread only.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "shell/buttons/button_layouts.h"

class CIgoBoard;

// One button of the applied layout. Images are owned (deleted with the record).
struct ButtonRecord {
    uint8_t index = 0;
    uint8_t kind = ButtonHidden;
    uint16_t control = 0;
    uint16_t command = 0;
    uint16_t resource = 0;        // image id (ButtonImage) or caption string id (ButtonCaption)
    HBITMAP image = nullptr;
    std::wstring caption;
    HBITMAP disabledImage = nullptr;
    bool derivedDisabled = false;  // disabledImage made from image (the row names none)
    std::wstring tooltip;
    bool hasTooltip = false;
};

// State bits of a button.
constexpr uint8_t ButtonStateEnabled = 1, ButtonStateTicked = 4;

class CButtonBox {
public:
    explicit CButtonBox(CIgoBoard* owner) : board(owner) {}
    // Frees the buttons, clears the box's registry slot and destroys its window.
    virtual ~CButtonBox();
    CButtonBox(const CButtonBox&) = delete;
    CButtonBox& operator=(const CButtonBox&) = delete;

    // The box's answer to a message of its dialog; 0 here.
    virtual INT_PTR HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // Creates the box dialog dialogId (from the resource library) as a child of parent at
    // (x, 4) with its tooltip window, and registers the box. The box window, or null.
    HWND Create(HWND parent, int dialogId, int x);
    // Replaces the buttons with those of layout (static; ends with ButtonLayoutEnd).
    void SetButtons(const ButtonRow* layout);
    // Shows command's button enabled or disabled (with its disabled image when it has one)
    // and records the tick; nothing when its state bits already match.
    void SetButtonState(UINT command, bool ticked, bool enabled);
    // The command a control sends: its record's command, or the id itself without a record.
    UINT CommandOfControl(UINT control) const;
    // True when a button of the applied layout sends command and is not hidden.
    bool ShowsCommand(UINT command) const;
    // The record of the button that sends command, or null.
    const ButtonRecord* FindCommand(UINT command) const;
    // The record of the index'th button of the layout, or null.
    const ButtonRecord* Button(size_t index) const { return index < buttons.size() ? &buttons[index] : nullptr; }
    size_t ButtonCount() const { return buttons.size(); }
    uint8_t StateOf(size_t index) const { return index < states.size() ? states[index] : 0; }

    CIgoBoard* board = nullptr;
    HWND window = nullptr;
    HWND tooltipWindow = nullptr;
    HWND parent = nullptr;
    HWND host = nullptr;
    const ButtonRow* layout = nullptr;

private:
    friend void ReloadButtonImage(CButtonBox& box, UINT command, int imageId);
    void FreeButtons();
    void PlaceButton(size_t index);
    void AddTooltip(const ButtonRecord& record, HWND button);

    // Images a button showed before ReloadButtonImage gave it others, kept for their return (the
    // replay button goes back and forth at every replay): they come back with their handles,
    // and the button's kept looks with them. Deleted with the buttons.
    struct SpareImages {
        uint16_t command = 0, resource = 0;
        HBITMAP image = nullptr, disabledImage = nullptr;
        bool derivedDisabled = false;
    };
    std::vector<SpareImages> spares;
    std::vector<uint8_t> states;
    std::vector<ButtonRecord> buttons;
    int lastFound = -1;
    UINT toolInfoSize = 0;
};

// The main box: mode and action buttons; five of them open pop-up menus.
class CMainBottons : public CButtonBox {
public:
    using CButtonBox::CButtonBox;
    INT_PTR HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
};

// The sub box: stepping and display buttons, the game combo and the mode's label.
class CSubButtons : public CButtonBox {
public:
    using CButtonBox::CButtonBox;
    INT_PTR HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
};

// Gives command's image button the bitmap imageId (from the program's module) unless it shows
// that image already.
void ReloadButtonImage(CButtonBox& box, UINT command, int imageId);

// The procedure of every box dialog: passes each message to the registered box of the window.
INT_PTR CALLBACK ButtonBoxDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Builds board's two boxes inside its board window (dialog 213 or, on another board, 706 at
// x 4; dialog 210 at x 400) with the layouts of its mode.
void CreateButtonBoxes(CIgoBoard& board);
// Gives each box the layout of board's mode when it differs from the applied one (a mode
// without a layout keeps the buttons).
void SyncButtonLayouts(CIgoBoard& board);
// The sub box's replay button shows the state: image 230 for state 11 (ready to play), 229
// otherwise (playing, can pause).
void ShowReplayButtonState(CIgoBoard& board, UINT command, int state);
