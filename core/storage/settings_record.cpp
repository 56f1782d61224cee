/*
 * Defines the one settings record that the header declares extern.
 */
#include "core/storage/settings_record.h"

SettingsRecord Settings;
