// Saving the record a board shows as an SGF file chosen by the user (command "棋譜をSGF形式で
// 保存").
#pragma once

class CIgoBoard;

// Asks for the file (ChooseSgfSaveFile with the current game's name, starting in the board's
// lastFilePath) and writes the board's record with the current game's information there. A
// file that cannot be written is reported in the board's warning line. True when written;
// false when cancelled or failed.
bool SaveRecordAsSgf(CIgoBoard& board);
