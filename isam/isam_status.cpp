/*
 * Sorts status codes into error classes: the listed codes are checked first, then two ranges, and
 * anything else is an error.
 */
#include "isam/isam_status.h"

namespace isam {

uint8_t IsamErrorClass(uint16_t code) {
  switch (code) {
    case 0:
      return ClassSuccess;
    case 9900:
    case 9903:
    case 10410:
      return ClassNotFound;
    case 10110:
    case 10305:
    case 10330:
    case 10332:
    case 10335:
    case 10355:
    case 10397:
    case 10399:
      return ClassBusy;
    default:
      break;
  }
  // Example: 10250 is not listed, so it falls in this range and counts as not found.
  if (code >= 10200 && code <= 10299) return ClassNotFound;
  if (code >= 10001 && code <= 10009) return ClassUndone;
  return ClassError;
}

}  // namespace isam
