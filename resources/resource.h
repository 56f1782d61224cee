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

// Application shell: icons, menus, accelerators, dialogs and their controls.
#define IDI_PROGRAM 107
#define IDI_PROGRAM_SMALL 118
#define IDM_MAIN 109
#define IDM_BOOK 110
#define IDM_POPUPS 150
#define IDA_MAIN 109
#define IDD_ABOUT 103
#define IDD_WINDOW_SIZE 291
#define IDC_VERSION_LINE 1178
#define IDC_SUPPORT_SITE 1003
#define IDC_INQUIRY_MAIL 1151
#define IDC_INQUIRY_NOTE 1180  // the line above the inquiry button
#define IDC_SIZE_640 1205
#define IDC_SIZE_704 1206
#define IDC_SIZE_768 1207
#define IDC_SIZE_832 1208
#define IDC_SIZE_896 1209
#define IDC_SIZE_960 1210

// Texts of the program's own module (never taken from a language library).
#define IDS_PROGRAM_TITLE 103
#define IDS_MAIN_WINDOW_CLASS 109

// Commands the main window handles itself.
#define IDM_ABOUT 114
#define IDM_EXIT 115
#define IDM_WINDOW_SIZE 717

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

// The board window and the host dialogs of its panels and button boxes.
#define IDD_BOARD_WINDOW 129
#define IDD_SIDE_PANEL 135
#define IDD_ELAPSED_TIME 289
#define IDD_COUNT_PANEL 162
#define IDD_SUB_BUTTONS 210
#define IDD_MAIN_BUTTONS 213
#define IDD_REVIEW_BUTTONS 706
#define IDD_REVIEW_WINDOW 151
#define IDC_BOARD_PICTURE 1000
#define IDC_COLUMN_LABELS 1006
#define IDC_ROW_LABELS 1007

// The count panel's controls; its buttons carry the board's command ids (32842-32845).
#define IDC_WHITE_NAME 1037
#define IDC_WHITE_CAPTURES 1038
#define IDC_BLACK_NAME 1039
#define IDC_BLACK_CAPTURES 1040
#define IDC_TURN_WHITE 1041
#define IDC_TURN_BLACK 1042
#define IDC_HANDICAP_TEXT 1043
// The side panel's own controls (the turn, name, capture and handicap ids above are shared).
#define IDC_COMMENT_VIEW 1008
#define IDC_RECORD_TREE 1011
#define IDC_BRANCH_VIEW 1055
#define IDC_MARK_VIEW 1056
#define IDC_PANEL_HELP 1173
// The elapsed-time dialog's hours, minutes and seconds.
#define IDC_ELAPSED_HOURS 1058
#define IDC_ELAPSED_MINUTES 1059
#define IDC_ELAPSED_SECONDS 1060
// Icons of the side panel: the turn buttons' stones and the help button.
#define IDI_PANEL_WHITE 139
#define IDI_PANEL_BLACK 140
#define IDI_PANEL_HELP 283
// Icons of the record tree's rows (139 and 140 above give its stones).
#define IDI_TREE_BRANCH 142
#define IDI_TREE_CROSS 165
#define IDI_TREE_LETTER 166
#define IDI_TREE_CIRCLE 167
#define IDI_TREE_SQUARE 168
#define IDI_TREE_TRIANGLE 169
#define IDC_COUNT_WHITE_SCORE 1064
#define IDC_COUNT_BLACK_SCORE 1065
#define IDC_COUNT_BOARD_DIFF 1066
#define IDC_COUNT_FRAME 1067
#define IDC_COUNT_RESULT 1068
#define IDC_COUNT_BLACK_STONE 1070
#define IDC_COUNT_WHITE_STONE 1071
#define IDC_COUNT_FALSE_EYE 1072
#define IDC_COUNT_RIGHT_OTHER 1073
#define IDC_COUNT_ALTERNATE 1079
#define IDC_COUNT_HELP 1162

// The story board's panels: the Go-book side panel with its text pane, contents tree and
// reference-board picture, the pattern-search panel and the Go-book play panel.
#define IDD_BOOK_SIDE_PANEL 134
#define IDD_SEARCH_PANEL 188
#define IDD_BOOK_PLAY_PANEL 292
#define IDC_BOOK_TEXT_PANE 1081
#define IDC_BOOK_CONTENTS 1082
#define IDC_BOOK_REFER_PICTURE 1179

// Print-format dialog (157).
#define IDD_PRINT_FORMAT 157
#define IDC_PRINT_SHOWN 1059
#define IDC_PRINT_MAIN_LINE 1060
#define IDC_PRINT_SIZE_LARGE 1063
#define IDC_PRINT_SIZE_MEDIUM 1064
#define IDC_PRINT_SIZE_SMALL 1065
#define IDC_PRINT_NUMBER_LARGE 1066
#define IDC_PRINT_NUMBER_MEDIUM 1067
#define IDC_PRINT_NUMBER_SMALL 1068
#define IDC_PRINT_DISTANCE 1070
#define IDC_PRINT_FIRST_NUMBER 1071
#define IDC_PRINT_NUMBERS 1072
#define IDC_PRINT_DISTANT_MOVES 1079
#define IDC_PRINT_DISTANCE_LABEL 1080
#define IDC_PRINT_FIRST_LABEL 1081
#define IDC_PRINT_HELP 1002

// Record import: the read-mode dialog (156) and the drop dialog (287).
#define IDD_IMPORT 156
#define IDC_IMPORT_HELP 1002
#define IDC_IMPORT_NAME 1013
#define IDC_IMPORT_FILE 1014
#define IDC_IMPORT_GROUP 1076
#define IDC_IMPORT_MERGE 1079
#define IDC_IMPORT_APPLY_ALL 1080
#define IDC_IMPORT_OVERWRITE 3
#define IDC_IMPORT_NEW 4
#define IDC_IMPORT_END 5
#define IDD_DROP_RECEIVE 287
#define IDC_DROP_AREA 1036

// Mail composing dialog.
#define IDD_MAIL_COMPOSE 140
#define IDC_MAIL_COPY_ADDRESS 2060
#define IDC_MAIL_COPY_SUBJECT 2061
#define IDC_MAIL_COPY_BODY 2062
#define IDC_MAIL_SAVE 2063
#define IDC_MAIL_AUTO 2069
#define IDC_MAIL_MANUAL_GROUP 2070

// The member dialogs: one member (145), the member list (147), the name choice (148).
#define IDD_MEMBER 145
#define IDD_MEMBER_LIST 147
#define IDD_MEMBER_NAME 148
#define IDC_MEMBER_MAKE_ALIAS 3
#define IDC_MEMBER_CLEAR_ALIAS 4
#define IDC_MEMBER_HELP 1002
#define IDC_MEMBER_BROWSE 1003
#define IDC_MEMBER_NAMES 1005
#define IDC_MEMBER_MAIL 1014
#define IDC_MEMBER_NAME 1023
#define IDC_MEMBER_DATE 1024
#define IDC_MEMBER_NUMBER 1026
#define IDC_MEMBER_LIST 1029
#define IDC_MEMBER_SELF 1032
#define IDC_MEMBER_OPPONENT 1033
#define IDC_MEMBER_GENERAL 1034
#define IDC_MEMBER_EDIT 712
#define IDC_MEMBER_DELETE 713
#define IDC_MEMBER_ADD 32795

// Handicap placement and record correction: the free-handicap panel (its counter and its end
// button, which carries the board's command id) and the record-correction dialog.
#define IDD_FREE_HANDICAP 255
#define IDC_HANDICAP_COUNTER 1163
#define IDC_END_FREE_HANDICAP 1148
#define IDD_KIFU_FIX 288
#define IDC_FIX_HINT 711
#define IDC_FIX_HELP 1002
#define IDC_FIX_ROTATE180 1003
#define IDC_FIX_FLIP_VERTICAL 1004
#define IDC_FIX_FLIP_HORIZONTAL 1005
#define IDC_FIX_ROTATE90 1006
#define IDC_FIX_HANDICAP 1020
#define IDC_FIX_DELETE_TWO 1151
#define IDC_FIX_INSERT_TWO 1152
#define IDC_FIX_UNDO 1171

// Help window (282) and help picture window (298).
#define IDD_HELP 282
#define IDD_HELP_IMAGE 298
#define IDC_HELP_BACK 5
#define IDC_HELP_FORWARD 1173
#define IDC_HELP_CONTENTS 4
#define IDC_HELP_PREVIOUS 3
#define IDC_HELP_NEXT 1167
#define IDC_HELP_HIDE 6
#define IDC_HELP_CLOSE 7
#define IDC_HELP_TREE 1171
#define IDC_HELP_TEXT 1036
#define IDC_HELP_LINK 1172
#define IDC_HELP_COMMAND1 1168
#define IDC_HELP_COMMAND2 1169
#define IDC_HELP_COMMAND3 1170
#define IDC_DIALOG_HELP 1002

// The comment (136), add-sequence (143) and mark (154) dialogs.
#define IDD_COMMENT_EDIT 136
#define IDD_ADD_SEQUENCE 143
#define IDD_MARK 154
#define IDC_COMMENT_TEXT 1010
#define IDC_COMMENT_MOVE 1036
#define IDC_KIND_PLAIN 1162
#define IDC_KIND_CORRECT 1163
#define IDC_KIND_FAILURE 1164
#define IDC_KIND_VARIATION 1165
#define IDC_RECORD_DIALOG_HELP 1002
#define IDC_ADD_DEFAULT 1045
#define IDC_ADD_PASS_BRANCH 32875
#define IDC_ENTER_REFERENCE 1079
#define IDC_MARK_CAPITALS 1025
#define IDC_MARK_SMALLS 1026
#define IDC_MARK_LABEL_TEXT 1036
#define IDC_MARK_TRIANGLE 1047
#define IDC_MARK_SQUARE 1048
#define IDC_MARK_CROSS 1049
#define IDC_MARK_LABEL 1050
#define IDC_MARK_CIRCLE 1051
#define IDC_MARK_POINT 1052
#define IDC_MARK_LETTER 1054
#define IDC_MARK_LABEL_SMALL 1079

// The game-result dialogs: the result list (185) and one result record (186).
#define IDD_RESULT_LIST 185
#define IDD_RESULT_RECORD 186
#define IDC_RESULT_HELP 1002
#define IDC_RESULT_GROUPS 1105
#define IDC_RESULT_NEW_GROUP 1036
#define IDC_RESULT_ADD_GROUP 1112
#define IDC_RESULT_DELETE_GROUP 1119
#define IDC_RESULT_LIST 1106
#define IDC_RESULT_PLAYER 1076
#define IDC_RESULT_WINS 1113
#define IDC_RESULT_LOSSES 1114
#define IDC_RESULT_JIGO 1115
#define IDC_RESULT_END_DATE 1107
#define IDC_RESULT_PLACE_TEXT 1108
#define IDC_RESULT_GROUP_TEXT 1109
#define IDC_RESULT_GAME_NAME 1013
#define IDC_RESULT_IMPRESSIONS 1111
#define IDC_RESULT_SHOW_GAME 1120
#define IDC_RESULT_ADD 1116
#define IDC_RESULT_EDIT 1117
#define IDC_RESULT_DELETE 1032
#define IDC_RESULT_EXPORT 1118
#define IDC_RESULT_CHOOSE 1005
#define IDC_RESULT_START 1023
#define IDC_RESULT_END 1024
#define IDC_RESULT_PLACE 1120
#define IDC_RESULT_BLACK 1016
#define IDC_RESULT_WHITE 1014
#define IDC_RESULT_HANDICAP 1020
#define IDC_RESULT_KOMI 1021
#define IDC_RESULT_WHITE_WINS 1034
#define IDC_RESULT_BLACK_WINS 1035
#define IDC_RESULT_JIGO_RESULT 1037
#define IDC_RESULT_RESIGN 1038
#define IDC_RESULT_COUNTED 1039
#define IDC_RESULT_MARGIN 1036
