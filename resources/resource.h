// Resource ids shared by the resource scripts and the code.
#pragma once

// Board pictures (bitmaps): the normal and the large picture style.
#define IDB_BOARD19 132
#define IDB_BOARD13 133
#define IDB_BOARD19_LARGE 188
#define IDB_BOARD13_LARGE 189

// Images with alpha, resources of type "PNG".
#define IDPNG_STONE_WHITE 140
#define IDPNG_STONE_BLACK 141
#define IDPNG_STONE_WHITE_LARGE 190
#define IDPNG_STONE_BLACK_LARGE 187
#define IDPNG_LAST_MOVE 171
#define IDPNG_LAST_MOVE_VARIATIONS 172
#define IDPNG_RECEIVED_MOVE 181
#define IDPNG_PRINT_STAR_POINT 158
#define IDPNG_PRINT_STONE_BLACK 160
#define IDPNG_PRINT_STONE_WHITE 161
