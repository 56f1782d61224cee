/*
 * Defines the single PrintSettings object, which starts with the defaults declared in
 * PrintOptions.
 */
#include "shell/print/print_options.h"

PrintOptions PrintSettings;
