// The board's command table: every WM_COMMAND id a board handles, with its handler. The
// dispatcher itself is CIgoBoard::OnCommand.
#pragma once
#include <windows.h>

#include <cstdint>

class CIgoBoard;

// What a handler did: Done ends with the common tail (command states refreshed, the pop-up
// menu's source and the idle count reset); DoneWithoutTail skips it.
enum class CommandResult { Done, DoneWithoutTail };
using CommandHandler = CommandResult (*)(CIgoBoard& board, HWND window, WPARAM wParam);

// The first and last id of the table.
constexpr UINT FirstTableCommand = 32770, LastTableCommand = 32982;

// The handler of a table id (32770-32982), or null when the id has none.
CommandHandler TableCommandHandler(UINT id);
// The handler of an id outside the table (the count panel, the side panel, the combo, the
// Go-book menu's orientation ids and the ids passed on to OnStoryCommand), or null.
CommandHandler SpecialCommandHandler(UINT id);
// The name of the handler an id is routed to ("StepBack", "PassToStory", ...), or null when
// the board does not handle the id.
const char* CommandHandlerName(UINT id);

// "Debug On" (32813) and "メニューとツールバーを全てEnableにする" (32905).
extern uint8_t DebugSwitch;
extern uint8_t EnableAllCommands;
