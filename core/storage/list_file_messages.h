// The messages the list readers show for a file of another version or a damaged file.
#pragma once

// Text of every damaged-file message.
extern const wchar_t DamagedDataText[];
// Shows the version message: caption string 11606, text string textId.
void ShowWrongVersion(int textId);
// Shows the damaged-file text under caption.
void ShowDamaged(const wchar_t* caption);
