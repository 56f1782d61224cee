/*
 * Refuses a further game, quoting GameIdLimit - 1, that is 2000 - 1 = 1999, because id 0 is the
 * scratch game.
 */
#include "library/game_limit.h"

#include "core/common/message_box.h"
#include "core/common/string_table.h"

namespace {
constexpr int StringAddGameCaption = 18300, StringGroupFull = 18301;
}

void ShowGroupFullMessage() {
    ShowMessage(LoadStringObject(StringAddGameCaption).c_str(), LoadStringObject(StringGroupFull).c_str(),
                GameIdLimit - 1);
}
