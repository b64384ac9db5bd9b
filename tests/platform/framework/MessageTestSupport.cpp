/*
 * Gives the two counters shared by all CountedRecord objects their storage, starting at zero.
 */
#include "tests/platform/framework/MessageTestSupport.h"

std::atomic<int> CountedRecord::alive{0};
std::atomic<int> CountedRecord::freed{0};
