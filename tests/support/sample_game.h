// A synthetic 300-move game on 19 x 19 for tests and benchmarks: an opening on the usual
// points, then close fights with captures of single stones and of groups, and ko fights in which
// a ko is taken back after an exchange elsewhere. Made with an independent rules model, which
// also gave the final position and the capture totals below.
#pragma once
#include <cstdint>

#include "core/record/kifu_sequence.h"

// Points of moves 1-300 as two letters each, column then row, 'a' = 0.
inline constexpr const char SampleGameMoves[] =
    "pddpqpddoqcfqjjcfqncpclboeqgogodrirjbscssjbfggslckdkaibkemakclajdocmekenblei"
    "cndmqefkglgkhkhlmqnsgjpgrhsirfehgfsgabreqfphbdpicjrgdlohdinibnjllnkpannllrer"
    "mngsmmlpjojnjqlolmjslkmllsgcfnmshdjegbirqblcldkbjdhcidibgdesfhfiefebhjfgcghh"
    "ikdhbjkkhmmkllmiojfookpoqiplshpnmermqmpponpqomrrpssrrpoaspsoroqqossnprorsalq"
    "nrraparbqafadajjedfrieliecigjflgfedfhgfjffeefdfcghhebijgkihfihkhjijhkjadnqii"
    "afaekgbeaghscebcachnaabbcbcheacdgafsnajmianblajbhbmcjakeflickamakcqsrssssqqr"
    "nkpmrqoorkqomopkpjksnjjrmhnhlhoidccanfbamgaanegmlengrlsmkdqkskljrjorsipsqcoc"
    "pbobrcnaqdprnpmfqlmdeqhapfofijhioggimhofkijkogkjkmofcomjoggpdjofmgog";
inline constexpr int SampleGameLength = 300;
inline constexpr int SampleGameBlackCaptures = 7;  // stones captured by black
inline constexpr int SampleGameWhiteCaptures = 24;  // stones captured by white
inline constexpr int SampleGameKoCaptures = 7;     // single-stone captures that took a ko
inline constexpr int SampleGameKoRetakes = 6;      // kos taken back after an exchange elsewhere

// The position after move 300 ('X' black, 'O' white), row 0 at the top.
inline constexpr const char SampleGameFinal[] =
    "OOOXXOXO....OOOXXOX\n"
    ".OX.O.XXOOOO.OOXXO.\n"
    ".O.XXOOOOOXOOOOXXX.\n"
    "O.OOXXXXXXXXO.OXX..\n"
    "OOX.OX.OXOOXXXX.XO.\n"
    "XOOOXXXO.X..OXOXXX.\n"
    "X.X..OXXOOXOXOOOOOO\n"
    "..OOOXXO.OO.XOOO.XX\n"
    "XX.XOOOOO.XOOOOOXXX\n"
    "OXXX.OXXXOOOOXXXXXX\n"
    "OOX.XOOXXOOXOXXOOXX\n"
    ".XXX.XXO.O.XOO.OXXO\n"
    "..OOX.OX.OXXX.XOXOO\n"
    "XXX.OX.O.O.XX.XO..O\n"
    "..XX.O...X.OX.OOOXO\n"
    "...O..O...OO.X.OXXX\n"
    "....XX...X.OXXXOOXX\n"
    "....OO..OO.X.XOOOOO\n"
    ".XO.OOOO.OOXOO.OO.O\n";

// Appends the game's moves to a sequence (numbers 1-300, black first).
inline void AppendSampleGame(CKifuSequence& sequence) {
    for (int n = 1; n <= SampleGameLength; ++n) {
        KifuEntry e{};
        e.kind = n % 2 ? KindBlack : KindWhite;
        e.moveNumber = static_cast<int16_t>(n);
        e.x = static_cast<uint8_t>(SampleGameMoves[2 * (n - 1)] - 'a');
        e.y = static_cast<uint8_t>(SampleGameMoves[2 * (n - 1) + 1] - 'a');
        e.textIndex = -1;
        sequence.AppendEntry(e);
    }
}
