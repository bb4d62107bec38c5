/*
 * Keeps the single shared settings object, built on the first call.
 */
#include "convert/files/long_values.h"

LongValueSettings& long_value_settings() {
  static LongValueSettings settings;
  return settings;
}
