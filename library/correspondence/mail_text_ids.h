// String ids of the correspondence texts, questions and messages.
#pragma once

// This or the review kind fills the second place of the subject format, after the sender's first
// name; an entry with a note uses the note as subject instead.
constexpr int IDS_MAIL_KIND_NEXT_MOVE = 14005;
constexpr int IDS_MAIL_KIND_REVIEW = 14006;
constexpr int IDS_MAIL_SUBJECT_FORMAT = 14007;
// Also replaces the move text as body when the link would grow past MailLinkLimit.
constexpr int IDS_MAIL_PASTE_HERE = 14009;
constexpr int IDS_MAIL_OPEN_FAILED = 14010;
constexpr int IDS_MAIL_OPEN_CAPTION = 14011;
constexpr int IDS_MAIL_NO_RECIPIENT = 14012;
constexpr int IDS_MAIL_MAKE_CAPTION = 14013;
constexpr int IDS_MAIL_NO_CLIPBOARD_TEXT = 14020;
constexpr int IDS_MAIL_READ_CAPTION = 14021;
constexpr int IDS_MAIL_NO_HEADER = 14022;
constexpr int IDS_MAIL_LOAD_FAILED = 14023;
constexpr int IDS_MAIL_BAD_REVIEW = 14024;
constexpr int IDS_MAIL_TOO_MANY_BRANCHES = 14025;
constexpr int IDS_MAIL_BAD_NUMBER = 14026;
constexpr int IDS_MAIL_BAD_ORDER = 14027;
constexpr int IDS_MAIL_BAD_POINT = 14028;
constexpr int IDS_MAIL_BAD_COLUMN = 14029;
constexpr int IDS_MAIL_BAD_ROW = 14030;
constexpr int IDS_MAIL_POINT_DIFFERS = 14031;
constexpr int IDS_MAIL_OWN_LAST_MOVE = 14032;
// Takes the move number, less one in a handicap game: move 21 is shown as 20.
constexpr int IDS_MAIL_ALREADY_SENT = 11212;
constexpr int IDS_MAIL_LAST_NOT_OWN = 11213;
