// Command "印刷...": the print-format dialog, the common print dialog and the document.
#include "shell/print/print_command.h"

#include <commdlg.h>

#include "core/common/app_globals.h"
#include "core/common/common_dialogs.h"
#include "core/common/message_box.h"
#include "core/common/string_table.h"
#include "core/storage/settings_record.h"
#include "shell/board/igo_board.h"
#include "shell/print/print_format_dialog.h"

namespace {

constexpr int StringPrintFailed = 17017, StringPrintCaption = 17018;
constexpr int AnyMemberType = 15;

// An empty sequence counts as ending just before its first move: with firstMove 51 and no entries
// the result is 50.
int LastMoveOf(const CKifuSequence* sequence) {
    if (!sequence) return 0;
    return sequence->entryCount > 0 ? sequence->lastMove : sequence->firstMove - 1;
}

// Returns false so that callers can pass it straight on. started tells whether StartDocW
// succeeded, as only then is there a document to abort.
bool Fail(HDC dc, bool started) {
    if (started) AbortDoc(dc);
    ShowMessage(LoadStringObject(StringPrintCaption).c_str(), L"%s", LoadStringObject(StringPrintFailed).c_str());
    return false;
}

}  // namespace

bool PrintDocumentOnDC(CIgoBoardBase& board, HDC dc, const PrintOptions& options, const PrintGameTexts& texts) {
    DOCINFOW info = {};
    info.cbSize = sizeof(info);
    info.lpszDocName = texts.name.c_str();
    if (!dc || StartDocW(dc, &info) <= 0) return Fail(dc, false);
    if (StartPage(dc) <= 0) return Fail(dc, true);
    PrintPage(board, dc, PrintableSize(dc), options, texts);
    if (EndPage(dc) <= 0) return Fail(dc, true);
    if (EndDoc(dc) <= 0) return Fail(dc, true);
    return true;
}

void CIgoBoard::Print() {
    PrintOptions& o = PrintSettings;
    // Both last moves are stored before the dialog opens, because its radio buttons copy one of
    // them into lastNumber.
    o.mainLast = LastMoveOf(mainSequence);
    o.shownLast = shownMove > 0 ? shownMove : lastMoveOfLine;
    o.lastNumber = o.printKind == 2 ? o.mainLast : o.shownLast;
    o.firstNumber = 1;
    // The board's own setting counts the first time; after that numbersChosen keeps what was
    // picked in the dialog.
    if (!o.numbersChosen) {
        o.printNumbers = showNumbers;
        o.numbersChosen = 1;
    }
    // Zero means no saved size, so the value in PrintSettings stays.
    if (Settings.printSize != 0) o.printScale = Settings.printSize;
    if (Settings.printNumberSize != 0) o.numberScale = Settings.printNumberSize;
    if (RunPrintFormatDialog(MainWindow) == 1) PrintDocument();
}

bool CIgoBoard::PrintDocument() {
    PRINTDLGW dialog = {};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = MainWindow;
    dialog.Flags = PD_RETURNDC | PD_NOSELECTION | PD_PAGENUMS | PD_DISABLEPRINTTOFILE;
    // The document has one page, so the range is held at 1 to 1.
    dialog.nFromPage = dialog.nToPage = dialog.nMinPage = dialog.nMaxPage = 1;
    if (!ShowPrintDialog(dialog)) return false;
    std::wstring white, black, result;
    if (gameEntry) {
        if (const MemberRecord* m = GetMember(gameEntry->whiteMember, AnyMemberType)) white = m->name;
        if (const MemberRecord* m = GetMember(gameEntry->blackMember, AnyMemberType)) black = m->name;
        if (gameEntry->winner != 0) result = library().FormatGameStatus(*this);
    }
    // The DC and the two memory blocks belong to the caller of the print dialog, so they are
    // released here, the blocks even when no DC came back.
    if (dialog.hDC) {
        PrintDocumentOnDC(*this, dialog.hDC, PrintSettings, MakePrintGameTexts(gameEntry, white, black, result));
        DeleteDC(dialog.hDC);
    }
    if (dialog.hDevMode) GlobalFree(dialog.hDevMode);
    if (dialog.hDevNames) GlobalFree(dialog.hDevNames);
    return true;
}
