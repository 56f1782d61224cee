/*
 * Holds one shared hook set; installing replaces every pointer, never merging.
 */
#include "shell/board/review_link.h"

namespace {
ReviewWindowHooks Hooks;
}

void SetReviewWindowHooks(const ReviewWindowHooks* hooks) { Hooks = hooks ? *hooks : ReviewWindowHooks{}; }

const ReviewWindowHooks& ReviewLink() { return Hooks; }
